/*
 * Runs every account store call on one worker thread, which shares a single mutex with the calling
 * thread. load queues a job in a FIFO and save files the props in a map keyed by account id; both
 * wake the worker through `work`. The worker takes a queued load before any save, otherwise the
 * save that is due earliest, and calls the store with the mutex released. Results and notes pile
 * up until poll and takeNotes hand them over. flush stops new loads and makes every save due at
 * once, waiting on `progress`; finish sets quit and joins the worker.
 */
#include "server/account_keeper.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;

// 1, 2, 4, 8, 16 s, then 32 s for every further failure.
Clock::duration backOff(i32 tries) { return std::chrono::seconds(1LL << (std::min(tries, 6) - 1)); }

}  // namespace

// When thread creation throws, startError keeps the reason and worker stays unjoinable, so finish
// skips the join and started reports the failure.
AccountKeeper::AccountKeeper(std::shared_ptr<AccountStore> store) : store(std::move(store)) {
  try {
    worker = std::thread([this] { run(); });
  } catch (const std::system_error& e) {
    startError = e.what();
  }
}

AccountKeeper::~AccountKeeper() { finish(); }

// quit is set under the mutex so the worker cannot test it and then start waiting after the notify
// has passed; the join waits out any store call in progress.
void AccountKeeper::finish() {
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  work.notify_all();
  if (worker.joinable()) worker.join();
}

bool AccountKeeper::started(std::string& error) const {
  error = startError;
  return startError.empty();
}

void AccountKeeper::load(u64 serial, const std::string& id) {
  {
    std::lock_guard lock(mutex);
    // stopping is set only by flush, so every load after a flush is dropped and never answered by
    // poll.
    if (stopping) return;
    loads.push_back(Job{serial, id});
  }
  work.notify_all();
}

void AccountKeeper::save(const std::string& id, const AccountProps& props) {
  {
    std::lock_guard lock(mutex);
    Pending& p = pending[id];
    p.props = props;
    // A fresh version on every save lets runSave tell whether the props changed while it was
    // unlocked in the store call.
    p.version = ++saveCounter;
    if (p.tries == 0) p.due = Clock::now();  // a retrying account keeps its back-off
  }
  work.notify_all();
}

std::vector<AccountKeeper::Loaded> AccountKeeper::poll() {
  std::lock_guard lock(mutex);
  // Swaps in an empty vector under the lock, so each result is handed over exactly once.
  return std::exchange(loaded, {});
}

std::vector<std::string> AccountKeeper::takeNotes() {
  std::lock_guard lock(mutex);
  return std::exchange(notes, {});
}

size_t AccountKeeper::unsaved() const {
  std::lock_guard lock(mutex);
  return pending.size();
}

std::vector<std::string> AccountKeeper::unsavedAccounts() const {
  std::lock_guard lock(mutex);
  std::vector<std::string> ids;
  for (const auto& entry : pending) ids.push_back(entry.first);
  return ids;
}

// A negative `seconds` counts as zero. The wait ends early once pending is empty, and runSave
// notifies `progress` after every attempt. A save that fails in the window is given its back-off,
// so it may still be pending when this returns.
size_t AccountKeeper::flush(double seconds) {
  std::unique_lock lock(mutex);
  stopping = true;
  loads.clear();
  const Clock::time_point now = Clock::now();
  for (auto& entry : pending) entry.second.due = now;
  work.notify_all();
  const auto wait = std::chrono::duration<double>(std::max(seconds, 0.0));
  progress.wait_until(lock, now + std::chrono::duration_cast<Clock::duration>(wait),
                      [this] { return pending.empty(); });
  return pending.size();
}

void AccountKeeper::run() {
  std::unique_lock lock(mutex);
  while (!quit) {
    if (!loads.empty()) {
      runLoad(lock);
      continue;
    }
    if (pending.empty()) {
      work.wait(lock);
      continue;
    }
    // The earliest due; map order settles ties by id.
    auto next = pending.begin();
    for (auto it = pending.begin(); it != pending.end(); ++it)
      if (it->second.due < next->second.due) next = it;
    // save and load notify `work`, which wakes this wait early; the loop then picks again from the
    // current map.
    if (next->second.due > Clock::now()) {
      work.wait_until(lock, next->second.due);
      continue;
    }
    runSave(lock, next->first);
  }
}

// The store is called with the lock released, so save, poll and flush are not blocked by a slow
// website.
void AccountKeeper::runLoad(std::unique_lock<std::mutex>& lock) {
  Job job = std::move(loads.front());
  loads.pop_front();
  Loaded done;
  done.serial = job.serial;
  // Props still waiting to be saved are newer than the website's.
  if (auto it = pending.find(job.id); it != pending.end()) {
    done.status = AccountStore::Ok;
    done.props = it->second.props;
  } else {
    lock.unlock();
    done.status = store->load(job.id, done.props, done.error);
    // A failed load hands back the starter props, whatever the store left in done.props.
    if (done.status != AccountStore::Ok) done.props = AccountProps{kStarterBag, 0, 0, 0};
    lock.lock();
  }
  loaded.push_back(std::move(done));
}

// Props and version are copied under the lock, so a save() during the unlocked call cannot change
// what is sent.
void AccountKeeper::runSave(std::unique_lock<std::mutex>& lock, const std::string& key) {
  const std::string id = key;  // the entry may move while unlocked; copy its key
  const AccountProps props = pending[id].props;
  const u64 version = pending[id].version;
  std::string error;
  lock.unlock();
  const AccountStore::Result result = store->save(id, props, error);
  lock.lock();

  // Only this thread removes entries, so it is still there.
  Pending& p = pending[id];
  bool settle = true;
  // A missing account counts as settled: its entry is erased like a successful save unless newer
  // props arrived.
  if (result == AccountStore::NotFound) {
    notes.push_back("Account " + id + " is gone: its save was dropped");
  } else if (result == AccountStore::Failed) {
    p.tries += 1;
    if (p.tries == 1) notes.push_back("Could not save account " + id + ", trying again: " + error);
    p.due = Clock::now() + backOff(p.tries);
    settle = false;  // newer props wait for the back-off too
  } else if (p.tries > 0) {
    notes.push_back("Saved account " + id + " after " + std::to_string(p.tries + 1) + " tries");
  }
  if (settle) {
    // For example, version 5 was sent and a save() during the call raised it to 6: the entry
    // stays, due at once, with tries back at 0.
    if (p.version == version) {
      pending.erase(id);
    } else {
      p.tries = 0;  // newer props came in during the call: they go next
      p.due = Clock::now();
    }
  }
  // Wakes flush so it can check whether pending has emptied.
  progress.notify_all();
}

}  // namespace zor
