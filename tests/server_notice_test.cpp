/*
 * These tests cover the notice file, whose first line is a unix stop time and whose second line is
 * the message: how it is parsed, how its log lines and seconds left are worded and bounded, how
 * the watcher rereads it, and how the server's main loop uses it. parseNoticeFile and
 * noticeSecondsLeft are checked against tables of cases. checkNoticeFile is driven by a clock the
 * test sets, so each check lands a known number of seconds after the start. runUntilStopped runs
 * against LoopServer, which records each call as text so the order of notice, update, poll and
 * shutdown can be compared as one list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/names.h"
#include "server/entry.h"
#include "server/notice.h"
#include "server_files.h"

namespace zor {
namespace {

using Clock = std::chrono::steady_clock;
using test::TempFile;

// A fixed "now" makes the seconds exact: a stop at 1700000091 leaves 91.
constexpr i64 kNow = 1700000000;

TEST(NoticeFile, ParsesTheStopTimeAndTheMessage) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::string message;
    double seconds;
  };
  // The first line must be bare digits, at most 18 of them; trailing spaces before the line end
  // pass, but a leading space, a sign or a trailing tab fails. A stop already past still leaves 1
  // second. In the message, control and high bytes are dropped, a tab becomes a space and runs of
  // spaces fold into one, so the "message cleaned" case gives "tab here ok".
  const Case cases[] = {
      {"empty", "", true, "", 0},
      {"only blanks", "\n  \r\n\t\n", true, "", 0},
      {"no stop planned", "0\nServer restarts for an update tonight\n", true, "Server restarts for an update tonight", 0},
      {"stop ahead", "1700000091\nRestart\n", true, "Restart", 91},
      {"stop in the past", "1699999000\nRestart", true, "Restart", 1},
      {"stop without a message", "1700000091", true, "", 91},
      {"stop and an empty second line", "1700000091\n", true, "", 91},
      {"crlf", "0 \r\nBack soon\r\n", true, "Back soon", 0},
      {"later lines ignored", "0\nfirst\nsecond\n", true, "first", 0},
      {"message cleaned", "0\n\x01tab\there\x7f  \xff ok", true, "tab here ok", 0},
      {"leading zeros", "0000000000\nx", true, "x", 0},
      {"18 digits", "999999999999999999\nfar", true, "far", 999999999999999999.0 - kNow},
      {"19 digits", "1000000000000000000\nfar", false, "", 0},
      {"leading space", " 0\nx", false, "", 0},
      {"not a number", "12a\nx", false, "", 0},
      {"sign", "+5\nx", false, "", 0},
      {"only a message", "\nhello", false, "", 0},
      {"tab at the end", "0\t\nx", false, "", 0},
  };
  for (const Case& c : cases) {
    // Both outputs start out stale, so a case that leaves them untouched fails; outputs are
    // checked only when parsing succeeds.
    std::string message = "stale";
    double seconds = -7;
    EXPECT_EQ(parseNoticeFile(c.text, kNow, message, seconds), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(message, c.message) << c.name;
    EXPECT_EQ(seconds, c.seconds) << c.name;
  }
}

TEST(NoticeFile, MessageIsCutLikeEveryNotice) {
  const std::string longLine(300, 'x');
  std::string message;
  double seconds = 0;
  // A 300-character message is cut to 120, the same as sanitizeNotice does to any notice.
  ASSERT_TRUE(parseNoticeFile("0\n" + longLine, kNow, message, seconds));
  EXPECT_EQ(message, sanitizeNotice(longLine));
  EXPECT_EQ(message.size(), 120u);
}

TEST(NoticeFile, LogLineShowsTheMessageAndTheCountdownRoundedUp) {
  // A countdown of 0 adds no "shutting down" text, and fractions round up: 0.2 logs as 1 s and
  // 90.5 as 91 s. An empty message with a countdown shows as "(none)".
  EXPECT_EQ(noticeLogLine("", 0), "Notice cleared");
  EXPECT_EQ(noticeLogLine("Back soon", 0), "Notice: Back soon");
  EXPECT_EQ(noticeLogLine("Restart", 91), "Notice: Restart (shutting down in 91 s)");
  EXPECT_EQ(noticeLogLine("Restart", 1), "Notice: Restart (shutting down in 1 s)");
  EXPECT_EQ(noticeLogLine("Restart", 0.2), "Notice: Restart (shutting down in 1 s)");
  EXPECT_EQ(noticeLogLine("", 90.5), "Notice: (none) (shutting down in 91 s)");
  EXPECT_EQ(ignoredNoticeLogLine("/srv/notice"), "Ignoring /srv/notice: the first line is not a unix time");
}

TEST(NoticeFile, SecondsLeftShrinkToOneAndAreHeldToSixteenBits) {
  struct Case {
    double stop;
    double clock;
    u16 want;
  };
  // A negative stop means no stop planned, which gives 0. Otherwise the seconds are stop minus
  // clock rounded up, at least 1 and at most 65535. For example 91 at 0.5 gives 91, 70000 at 4464
  // gives 65536, held to 65535, and 0 at 0 gives 1.
  const Case cases[] = {
      {-1, 0, 0},          {-1, 500, 0},       {91, 0, 91},        {91, 0.5, 91},    {91, 1.0, 90},
      {100, 99.99, 1},     {100, 100, 1},      {100, 4000, 1},     {70000, 0, 65535}, {70000, 4464, 65535},
      {70000, 4466, 65534}, {0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(noticeSecondsLeft(c.stop, c.clock), c.want) << c.stop << " at " << c.clock;
  }
}

class NoticeWatchTest : public ::testing::Test {
 protected:
  void SetUp() override { watch.path = file.path; }

  void write(const std::string& bytes) { file.write(bytes); }

  // The notice is reset before each call, so a result reflects this check alone. The check time is
  // start plus atSeconds, which makes due times exact.
  NoticeCheck check(double atSeconds) {
    notice = Notice{"stale", -7};
    const Clock::time_point at =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(atSeconds));
    return checkNoticeFile(watch, at, kNow, notice);
  }

  // The file starts out missing.
  TempFile file{"", false};
  NoticeWatch watch;
  Notice notice;
  Clock::time_point start = Clock::now();
};

TEST_F(NoticeWatchTest, ReadsAtMostOnceASecondAndReportsOnlyChanges) {
  // The first check is due at once, and after each read the next is due a second later.
  watch.nextCheck = start;
  // Missing at start: nothing to say.
  EXPECT_EQ(check(0), NoticeCheck::Unchanged);
  write("1700000091\nRestart\n");
  EXPECT_EQ(check(0.5), NoticeCheck::Unchanged);  // not yet due
  EXPECT_EQ(check(1.0), NoticeCheck::Changed);
  EXPECT_EQ(notice.message, "Restart");
  EXPECT_EQ(notice.seconds, 91);
  // The same bytes written again change nothing.
  write("1700000091\nRestart\n");
  EXPECT_EQ(check(2.0), NoticeCheck::Unchanged);
  write("12a\nBroken\n");
  // The watcher compares the file's bytes, not only what they parse to. A bad file is reported as
  // Ignored once, and then stays Unchanged while its bytes stay the same.
  EXPECT_EQ(check(2.9), NoticeCheck::Unchanged);
  EXPECT_EQ(check(3.0), NoticeCheck::Ignored);
  EXPECT_EQ(check(4.0), NoticeCheck::Unchanged);  // still the same bad bytes
  file.remove();
  EXPECT_EQ(check(5.0), NoticeCheck::Changed);  // gone: cleared
  EXPECT_EQ(notice.message, "");
  EXPECT_EQ(notice.seconds, 0);
  write("\n \n");
  EXPECT_EQ(check(6.0), NoticeCheck::Changed);  // blank bytes differ from none, and clear again
  EXPECT_EQ(notice.message, "");
}

TEST_F(NoticeWatchTest, NoPathNeverReads) {
  write("0\nhello\n");
  // An empty path turns the watcher off, even though the file holds a valid notice.
  watch.path.clear();
  EXPECT_EQ(check(0), NoticeCheck::Unchanged);
  EXPECT_EQ(check(10), NoticeCheck::Unchanged);
}

// Records what the main loop asks of the game server; stops the loop after
// `passes` polls.
struct LoopServer {
  // Only poll uses stop, so it may stay null when the loop never polls.
  std::atomic<bool>* stop = nullptr;
  int passes = 1;
  size_t players = 0;
  std::vector<std::string> calls;
  std::vector<double> dts;
  std::function<void(int)> onPoll;

  void say(const std::string& line) const { const_cast<LoopServer*>(this)->calls.push_back("say " + line); }
  void setNotice(const std::string& message, double seconds) {
    calls.push_back("notice " + message + " " + std::to_string(static_cast<int>(seconds)));
  }
  void update(double dt) {
    calls.push_back("update");
    dts.push_back(dt);
  }
  size_t playerCount() const { return players; }
  // onPoll gets the number of updates so far. The loop is stopped once that number reaches passes.
  void poll(unsigned timeoutMs) {
    calls.push_back("poll " + std::to_string(timeoutMs));
    if (onPoll) onPoll(static_cast<int>(dts.size()));
    if (static_cast<int>(dts.size()) >= passes) stop->store(true);
  }
  // Only the first three characters of the grace are kept, so 1.0 records as "shutdown 1.0".
  void shutdown(double grace) { calls.push_back("shutdown " + std::to_string(grace).substr(0, 3)); }
};

TEST(MainLoop, AStopBeforeTheFirstPassOnlyShutsDown) {
  std::atomic<bool> stop{true};
  LoopServer server;
  NoticeWatch notice;
  // Since stop is already set, nothing is read, updated or polled; the loop only announces and
  // calls the shutdown.
  runUntilStopped(server, notice, stop);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"say Shutting down", "shutdown 1.0"}));
}

TEST(MainLoop, EachPassChecksTheNoticeThenUpdatesThenWaitsByPlayerCount) {
  const TempFile file("0\nWelcome\n");
  std::atomic<bool> stop{false};
  LoopServer server;
  server.stop = &stop;
  server.passes = 3;
  // The first pass reads the file; a rewrite within the second is not seen.
  server.onPoll = [&](int pass) {
    if (pass == 1) file.write("x\n");
    if (pass == 2) server.players = 1;
  };
  NoticeWatch notice{file.path, "", {}};
  runUntilStopped(server, notice, stop);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"notice Welcome 0", "update", "poll 50", "update", "poll 50",
                                                    "update", "poll 2", "say Shutting down", "shutdown 1.0"}));
  // Each dt passed to update stays in [0, 1).
  for (double dt : server.dts) {
    EXPECT_GE(dt, 0.0);
    EXPECT_LT(dt, 1.0);
  }
}

TEST(MainLoop, AFileThatStopsParsingIsNamedInTheLog) {
  // The leading space makes the first line invalid, and the log line naming the file comes before
  // any update.
  const TempFile file(" 5\nhello\n");
  std::atomic<bool> stop{false};
  LoopServer server;
  server.stop = &stop;
  NoticeWatch notice{file.path, "", {}};
  runUntilStopped(server, notice, stop);
  ASSERT_FALSE(server.calls.empty());
  EXPECT_EQ(server.calls[0], "say Ignoring " + file.path + ": the first line is not a unix time");
}

}  // namespace
}  // namespace zor
