/*
 * Tests the account keeper, which runs a store's loads and saves on a worker thread, against a
 * scripted store that logs each call and whose gate can hold a call inside the store. A test
 * queues loads or saves and uses the gate to fix which call is in flight. It then polls the
 * keeper's results and notes and checks the store's log for order, merging of saves, retry
 * back-off, flush bounds and shutdown. The worker runs on its own time, so results are gathered by
 * polling against a deadline rather than read at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scripted_account_store.h"
#include "server/account_keeper.h"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;
using test::ScriptedAccountStore;
using test::StoreAnswer;
using test::StoreCall;

// Starter bag with only the coins set; the tests tell one save from another by its coin count.
AccountProps withCoins(u32 coins) { return AccountProps{kStarterBag, coins, 0, 0}; }

// A Failed answer with the given error; its props are default ones and only a load would see them.
StoreAnswer failing(std::string error) { return StoreAnswer{AccountStore::Failed, std::move(error), {}}; }

// Seconds from a to b, negative when b is earlier; used for the gaps between logged store calls.
double secondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Polls until `done` holds; the keeper's worker gets there on its own time.
template <class F>
bool eventually(F done, double seconds = 20) {
  // The double-second bound must be cast to the clock's own duration, since it does not convert
  // implicitly to an integer tick count.
  const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds));
  // The condition is checked before any sleep, so one that already holds returns at once; the 1 ms
  // sleep keeps the poll from spinning a core.
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The notes so far, once there are n; a note is written in the same step as
// the back-off it reports.
std::vector<std::string> notesUntil(AccountKeeper& keeper, size_t n) {
  // takeNotes drains what it returns, so notes are gathered across polls; if the deadline passes
  // first, fewer than n come back and the caller's size check fails.
  std::vector<std::string> all;
  eventually([&] {
    for (std::string& note : keeper.takeNotes()) all.push_back(std::move(note));
    return all.size() >= n;
  });
  return all;
}

std::vector<AccountKeeper::Loaded> pollUntil(AccountKeeper& keeper, size_t n) {
  // Same as notesUntil, for load results, which poll also hands over only once.
  std::vector<AccountKeeper::Loaded> all;
  eventually([&] {
    for (AccountKeeper::Loaded& l : keeper.poll()) all.push_back(std::move(l));
    return all.size() >= n;
  });
  return all;
}

class AccountKeeperTest : public ::testing::Test {
 protected:
  // Shared, so the test keeps a handle on the store the keeper uses, to script it and read its
  // log.
  std::shared_ptr<ScriptedAccountStore> store = std::make_shared<ScriptedAccountStore>();
  // Held by pointer so a test can destroy the keeper part way through with reset.
  std::unique_ptr<AccountKeeper> keeper = std::make_unique<AccountKeeper>(store);

  bool allSaved() {
    return eventually([&] { return keeper->unsaved() == 0; });
  }
};

TEST_F(AccountKeeperTest, LoadsComeBackInOrderWithTheStoresVerdict) {
  std::string error;
  ASSERT_TRUE(keeper->started(error)) << error;
  // The three loads below take these answers in turn; only the first is Ok, so only its props may
  // reach a result.
  store->script(StoreAnswer{AccountStore::Ok, "", {BagItem{8, BagRarity::Rare}, 5, 6, 7}});
  store->script(StoreAnswer{AccountStore::NotFound, "", withCoins(99)});
  store->script(StoreAnswer{AccountStore::Failed, "the website answered 500", withCoins(77)});
  keeper->load(1, "10");
  keeper->load(2, "11");
  keeper->load(3, "12");

  const auto loaded = pollUntil(*keeper, 3);
  ASSERT_EQ(loaded.size(), 3u);
  // Each result carries the serial given to load, which is how order is checked.
  EXPECT_EQ(loaded[0].serial, 1u);
  EXPECT_EQ(loaded[0].status, AccountStore::Ok);
  EXPECT_EQ(loaded[0].props.bag, (BagItem{8, BagRarity::Rare}));
  EXPECT_EQ(loaded[0].props.cells, 7u);
  EXPECT_EQ(loaded[1].serial, 2u);
  EXPECT_EQ(loaded[1].status, AccountStore::NotFound);
  EXPECT_EQ(loaded[2].serial, 3u);
  EXPECT_EQ(loaded[2].status, AccountStore::Failed);
  EXPECT_EQ(loaded[2].error, "the website answered 500");
  // Only a load that succeeded hands over props.
  for (int i : {1, 2}) {
    EXPECT_EQ(loaded[i].props.bag, kStarterBag);
    EXPECT_EQ(loaded[i].props.coins, 0u);
  }
  // The store gets the starter preset and the ids in order.
  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(calls[i].save);
    EXPECT_EQ(calls[i].id, std::to_string(10 + i));
    EXPECT_EQ(calls[i].props.bag, kStarterBag);
  }
  // Load outcomes come back as results; no note is written for them.
  EXPECT_TRUE(keeper->takeNotes().empty());
}

TEST_F(AccountKeeperTest, APendingSaveAnswersALoadWithoutTheStore) {
  store->script(failing("down"));
  // The save fails and stays pending; waiting until the call has left the store makes the load
  // below arrive while that save is still unsaved.
  keeper->save("5", withCoins(300));
  ASSERT_TRUE(store->waitForFinished(1));
  // The pending props (300 coins) answer this load, so the store sees one call and the account
  // stays unsaved.
  keeper->load(9, "5");

  const auto loaded = pollUntil(*keeper, 1);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].serial, 9u);
  EXPECT_EQ(loaded[0].status, AccountStore::Ok);
  EXPECT_EQ(loaded[0].props.coins, 300u);
  EXPECT_EQ(store->calls().size(), 1u);
  EXPECT_EQ(keeper->unsaved(), 1u);
}

TEST_F(AccountKeeperTest, ASaveDuringACallOfItsAccountGoesRightAfter) {
  store->closeGate();
  // The closed gate holds this save inside the store, so the second save of account 1 comes while
  // the first is in flight and cannot be merged into it.
  keeper->save("1", withCoins(10));
  ASSERT_TRUE(store->waitForCalls(1));
  keeper->save("1", withCoins(11));
  store->openGate();
  ASSERT_TRUE(allSaved());

  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].props.coins, 10u);
  EXPECT_EQ(calls[1].props.coins, 11u);
  EXPECT_TRUE(keeper->takeNotes().empty());
}

TEST_F(AccountKeeperTest, SavesInARowCoalesceToTheNewest) {
  store->closeGate();
  // Account 9 holds the worker at the gate while both saves of account 2 queue; they merge, and
  // unsaved counts accounts, 9 and 2, giving 2.
  keeper->save("9", withCoins(90));
  ASSERT_TRUE(store->waitForCalls(1));
  keeper->save("2", withCoins(20));
  keeper->save("2", withCoins(21));
  EXPECT_EQ(keeper->unsaved(), 2u);
  store->openGate();
  ASSERT_TRUE(allSaved());

  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].id, "2");
  EXPECT_EQ(calls[1].props.coins, 21u);
}

TEST_F(AccountKeeperTest, LoadsGoBeforeSaves) {
  store->closeGate();
  keeper->save("1", withCoins(1));
  ASSERT_TRUE(store->waitForCalls(1));
  // With the worker held on save 1, the save of 2 is queued before the load of 3, yet the log
  // shows the load going second.
  keeper->save("2", withCoins(2));
  keeper->load(4, "3");
  store->openGate();
  ASSERT_TRUE(allSaved());
  // Takes the load's result, which the keeper produced while it drained its queue.
  ASSERT_EQ(pollUntil(*keeper, 1).size(), 1u);

  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_FALSE(calls[1].save);
  EXPECT_EQ(calls[1].id, "3");
  EXPECT_TRUE(calls[2].save);
  EXPECT_EQ(calls[2].id, "2");
}

TEST_F(AccountKeeperTest, FailedSavesRetryWithBackOffAndNoteTheRunsEnds) {
  // Three failures, then an empty script with no standing answer, so the fourth try is Ok: one
  // failure, then retries at 1, 2 and 4 s, four tries in all, about 7 s of test.
  store->script(failing("the website answered 502"));
  store->script(failing("the website answered 503"));
  store->script(failing("the website answered 504"));
  keeper->save("77", withCoins(1));
  ASSERT_TRUE(store->waitForFinished(1));
  // Newer props wait for the back-off, then go instead.
  keeper->save("77", withCoins(2));
  ASSERT_TRUE(allSaved());

  // Only the first failure of a run and the run's end are noted; the 503 and 504 failures are
  // silent.
  EXPECT_EQ(keeper->takeNotes(), (std::vector<std::string>{
                                     "Could not save account 77, trying again: the website answered 502",
                                     "Saved account 77 after 4 tries",
                                 }));
  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].props.coins, 1u);
  EXPECT_EQ(calls[1].props.coins, 2u);
  // Each gap must be at least the doubling back-off and under a second more.
  const double backOff[] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    const double gap = secondsBetween(calls[i].at, calls[i + 1].at);
    EXPECT_GE(gap, backOff[i]) << "retry " << i + 1;
    EXPECT_LT(gap, backOff[i] + 1.0) << "retry " << i + 1;
  }
}

TEST_F(AccountKeeperTest, AGoneAccountDropsItsSave) {
  // NotFound on a save is final: no retry, one call, and the account stops counting as unsaved.
  store->script(StoreAnswer{AccountStore::NotFound, "", {}});
  keeper->save("31", withCoins(5));
  ASSERT_TRUE(allSaved());
  EXPECT_EQ(keeper->takeNotes(), std::vector<std::string>{"Account 31 is gone: its save was dropped"});
  EXPECT_EQ(store->calls().size(), 1u);
}

TEST_F(AccountKeeperTest, FlushGivesUpOnFailingAccountsAtItsBound) {
  // Every call fails, so each save's first try ends in a note before the flush begins.
  store->answerAlways(failing("down"));
  keeper->save("1", withCoins(1));
  keeper->save("2", withCoins(2));
  EXPECT_EQ(notesUntil(*keeper, 2), (std::vector<std::string>{
                                        "Could not save account 1, trying again: down",
                                        "Could not save account 2, trying again: down",
                                    }));

  const Clock::time_point start = Clock::now();
  // The flush returns how many accounts are still unsaved, and with saves that keep failing it
  // runs out its whole 1.5 s bound.
  EXPECT_EQ(keeper->flush(1.5), 2u);
  EXPECT_GE(secondsBetween(start, Clock::now()), 1.5);
  // The flush made both due at once, back-off or not.
  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 4u);
  // Four calls in all: each account was retried once, both retries starting within a second of the
  // flush start.
  EXPECT_LT(secondsBetween(start, calls[3].at), 1.0);
  // Repeated failures of one run are silent.
  EXPECT_TRUE(keeper->takeNotes().empty());
  EXPECT_EQ(keeper->unsaved(), 2u);
}

TEST_F(AccountKeeperTest, FlushEndsOnceEverySaveIsThrough) {
  // With nothing pending, flush returns 0 without waiting.
  EXPECT_EQ(keeper->flush(30), 0u);  // nothing pending: at once

  store->script(failing("down"));
  keeper->save("8", withCoins(8));
  ASSERT_EQ(notesUntil(*keeper, 1).size(), 1u);
  const Clock::time_point start = Clock::now();
  // The flush retries the failed save at once; the empty script answers Ok, so it returns 0 well
  // before the 1 s back-off would end.
  EXPECT_EQ(keeper->flush(30), 0u);
  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_LT(secondsBetween(start, calls[1].at), 0.9);  // no waiting out the back-off
  EXPECT_EQ(keeper->takeNotes(), std::vector<std::string>{"Saved account 8 after 2 tries"});
}

TEST_F(AccountKeeperTest, LoadsAfterAFlushAreIgnored) {
  store->closeGate();
  keeper->save("1", withCoins(1));
  ASSERT_TRUE(store->waitForCalls(1));
  keeper->load(1, "100");  // queued behind the running save: dropped by the flush
  // The save held at the gate is still unsaved when the 0.2 s bound ends, so the flush returns 1.
  EXPECT_EQ(keeper->flush(0.2), 1u);
  keeper->load(2, "200");
  store->openGate();
  ASSERT_TRUE(allSaved());
  // Saves still go through after a flush; any load left would have gone first.
  keeper->save("2", withCoins(2));
  ASSERT_TRUE(allSaved());

  // Neither load reached the store, so there is no result and the log holds only the two saves.
  EXPECT_TRUE(keeper->poll().empty());
  const auto calls = store->calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].save && calls[1].save);
}

TEST_F(AccountKeeperTest, FinishingWaitsForTheCallInFlightAndLeavesTheRestUnsaved) {
  store->closeGate();
  // Save 2 enters the store and waits at the gate; save 1 queues behind it and both count as
  // unsaved.
  store->answerAlways(failing("the website did not answer in time"));
  keeper->save("2", withCoins(2));
  ASSERT_TRUE(store->waitForCalls(1));
  keeper->save("1", withCoins(1));
  EXPECT_EQ(keeper->flush(0.1), 2u);
  // Opens the gate 200 ms later; finish must block until then, because the call in flight has to
  // end first.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    store->openGate();
  });
  keeper->finish();
  // Zero wait: the call must already have left the store when finish returned.
  EXPECT_TRUE(store->waitForFinished(1, 0)) << "the call in flight ended first";
  opener.join();
  EXPECT_EQ(store->calls().size(), 1u) << "nothing starts once finished";
  // The expected order, 1 then 2, differs from the order in which the saves were made.
  EXPECT_EQ(keeper->unsavedAccounts(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(keeper->takeNotes(),
            std::vector<std::string>{"Could not save account 2, trying again: the website did not answer in time"});
  // The destructor runs after finish has already run.
  keeper.reset();  // finishing twice is harmless
}

TEST_F(AccountKeeperTest, DestroyingAWaitingKeeperIsPrompt) {
  store->answerAlways(failing("down"));
  keeper->save("1", withCoins(1));
  // The destructor must not wait out this back-off: it has to return within 0.5 s, with no second
  // call.
  ASSERT_EQ(notesUntil(*keeper, 1).size(), 1u);  // now waiting out a 1 s back-off
  const Clock::time_point start = Clock::now();
  keeper.reset();
  EXPECT_LT(secondsBetween(start, Clock::now()), 0.5);
  EXPECT_EQ(store->calls().size(), 1u);
}

TEST_F(AccountKeeperTest, DestroyingDuringAStoreCallWaitsForIt) {
  store->closeGate();
  keeper->save("1", withCoins(1));
  ASSERT_TRUE(store->waitForCalls(1));
  std::atomic<bool> gone{false};
  // reset blocks here while the save is held at the gate; 100 ms later the keeper must still
  // exist.
  std::thread destroyer([&] {
    keeper.reset();
    gone = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(gone);
  store->openGate();
  destroyer.join();
  // Once the destructor has returned, the call it waited for has left the store.
  EXPECT_TRUE(store->waitForFinished(1, 0));
}

}  // namespace
}  // namespace zor
