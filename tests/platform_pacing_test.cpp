#include <gtest/gtest.h>

#include "platform/sys.h"

namespace {

TEST(FramePacing, PeriodIsWholeNanosecondsAndOffBelowOne) {
  EXPECT_EQ(sys::framePeriod(60), 16666666u);
  EXPECT_EQ(sys::framePeriod(144), 6944444u);  // 1e9 / 144 = 6944444.4
  EXPECT_EQ(sys::framePeriod(1), 1000000000u);
  EXPECT_EQ(sys::framePeriod(0), 0u);
  EXPECT_EQ(sys::framePeriod(-30), 0u);
}

TEST(FramePacing, SleepsOnlyWithMoreThanATenthOfThePeriodLeft) {
  const unsigned long long period = 16666666, last = 5000000000ull;
  struct Case {
    unsigned long long worked;  // ns since the previous frame start
    unsigned long long sleep;
  };
  const Case cases[] = {
      {10000000, 6666666},  // sleeps until 16.67 ms after the previous start
      {0, 16666666},
      {14999999, 1666667},
      {15000000, 0},  // 90% of the period (15000000 ns) has passed
      {15500000, 0},
      {16666666, 0},
      {40000000, 0},  // a long frame never sleeps
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::frameDelay(last + c.worked, last, period), c.sleep) << c.worked;
  }
}

TEST(FramePacing, NoSleepWithoutAPreviousFrameOrAPeriod) {
  EXPECT_EQ(sys::frameDelay(1000, 0, 16666666), 0u);
  EXPECT_EQ(sys::frameDelay(1000, 900, 0), 0u);
}

}  // namespace
