// An account store that answers from a script and logs every call, for tests
// of what drives a store. A closed gate holds calls inside the store until it
// opens, to act while the keeper's worker is busy.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/account_store.h"

namespace zor::test {

struct StoreCall {
  bool save = false;
  std::string id;
  AccountProps props;
  std::chrono::steady_clock::time_point at;
};

struct StoreAnswer {
  AccountStore::Result result = AccountStore::Ok;
  std::string error;
  AccountProps props{kStarterBag, 0, 0, 0};  // what a load hands back
};

class ScriptedAccountStore final : public AccountStore {
 public:
  // Answers in order; once the script runs out, every call gets the standing
  // answer, or Ok when there is none (a load then leaves the props as the
  // caller preset them).
  void script(StoreAnswer a) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(a));
  }
  void answerAlways(StoreAnswer a) {
    std::lock_guard lock(mutex_);
    always_ = std::move(a);
  }
  void closeGate() {
    std::lock_guard lock(mutex_);
    gateOpen_ = false;
  }
  void openGate() {
    {
      std::lock_guard lock(mutex_);
      gateOpen_ = true;
    }
    changed_.notify_all();
  }

  std::vector<StoreCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // True once n calls have entered the store (held at the gate or not).
  bool waitForCalls(size_t n, double seconds = 10) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return calls_.size() >= n; });
  }
  // True once n calls have left the store.
  bool waitForFinished(size_t n, double seconds = 10) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return finished_ >= n; });
  }

  Result load(const std::string& id, AccountProps& out, std::string& error) override {
    std::optional<StoreAnswer> a = enter(StoreCall{false, id, out, {}});
    if (a) out = a->props;
    return leave(a, error);
  }

  Result save(const std::string& id, const AccountProps& props, std::string& error) override {
    return leave(enter(StoreCall{true, id, props, {}}), error);
  }

 private:
  // The next scripted answer, else the standing one, if any.
  std::optional<StoreAnswer> enter(StoreCall call) {
    std::unique_lock lock(mutex_);
    call.at = std::chrono::steady_clock::now();
    calls_.push_back(std::move(call));
    changed_.notify_all();
    changed_.wait(lock, [&] { return gateOpen_; });
    if (script_.empty()) return always_;
    StoreAnswer a = std::move(script_.front());
    script_.pop_front();
    return a;
  }

  Result leave(const std::optional<StoreAnswer>& a, std::string& error) {
    error = a ? a->error : std::string();
    {
      std::lock_guard lock(mutex_);
      ++finished_;
    }
    changed_.notify_all();
    return a ? a->result : Ok;
  }

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<StoreAnswer> script_;
  std::optional<StoreAnswer> always_;
  std::vector<StoreCall> calls_;
  size_t finished_ = 0;
  bool gateOpen_ = true;
};

}  // namespace zor::test
