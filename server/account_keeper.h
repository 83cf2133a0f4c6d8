// Runs the account store on a worker thread of its own, so the game server's
// main thread never waits for the website: loads queue up per joining client,
// saves coalesce per account (newest props win) and failed saves retry with a
// growing back-off until the keeper goes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/account_store.h"

namespace zor {

class AccountKeeper {
 public:
  struct Job {
    u64 serial = 0;
    std::string id;
  };

  struct Pending {
    AccountProps props;
    u64 version = 0;
    i32 tries = 0;
    std::chrono::steady_clock::time_point due;
  };

  struct Loaded {
    u64 serial = 0;
    AccountStore::Result status = AccountStore::Failed;
    AccountProps props{kStarterBag, 0, 0, 0};  // only filled by a load that succeeded
    std::string error;
  };

  explicit AccountKeeper(std::shared_ptr<AccountStore> store);
  ~AccountKeeper();
  AccountKeeper(const AccountKeeper&) = delete;
  AccountKeeper& operator=(const AccountKeeper&) = delete;

  // False when the worker thread could not be created; `error` says why. The
  // server must not start then.
  bool started(std::string& error) const;

  // Ignored after a flush.
  void load(u64 serial, const std::string& id);
  void save(const std::string& id, const AccountProps& props);
  std::vector<Loaded> poll();
  std::vector<std::string> takeNotes();
  size_t unsaved() const;
  // Drops queued loads and gives every pending save up to `seconds` to reach
  // the website; returns how many are still pending then.
  size_t flush(double seconds);
  // Ends the worker once the store call it may be in has returned (the
  // store's own deadline bounds that); saves handed over later are never
  // sent. The destructor does it too.
  void finish();
  // The accounts whose newest props have not reached the website, in id order.
  std::vector<std::string> unsavedAccounts() const;

 private:
  void run();
  void runLoad(std::unique_lock<std::mutex>& lock);
  void runSave(std::unique_lock<std::mutex>& lock, const std::string& id);

  std::shared_ptr<AccountStore> store;
  mutable std::mutex mutex;
  std::condition_variable work;
  std::condition_variable progress;
  std::deque<Job> loads;
  std::map<std::string, Pending> pending;
  std::vector<Loaded> loaded;
  std::vector<std::string> notes;
  u64 saveCounter = 0;
  bool stopping = false;
  bool quit = false;
  std::string startError;  // set once by the constructor
  std::thread worker;
};

}  // namespace zor
