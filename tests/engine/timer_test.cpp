/*
 * Checks the frame time, limited to 100 ms, and the carries of the game clock. A driven clock
 * replaces the real one, so each reading is exact.
 */
#include <gtest/gtest.h>

#include "engine/timer.h"
#include "engine/timer_internal.h"
#include "platform/mmsystem.h"

TEST(FrameTimer, MeasuresClampsAndWraps) {
    struct Case {
        uint32_t last, now, expected;
    } cases[] = {
        {0, 5000, 100},     // the very first call
        {1000, 1250, 100},  // a stall is clamped
        {1000, 1100, 100},  // exactly the limit
        {1000, 1016, 16},
        {1000, 1000, 0},                  // twice in the same millisecond
        {0xFFFFFFF0u, 0x00000010u, 32},   // across the 32-bit wrap
        {0xFFFFFF00u, 0x00000100u, 100},  // across the wrap, still clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        TimerReset();
        PlatClockUseDriven(c.last, 0);
        // This first call only stores the starting time. The row with 0 skips it to measure from
        // the reset state.
        if (c.last) FrameTimeDelta();
        PlatClockSet(c.now);
        // Unsigned subtraction carries across the wrap: 0x10 - 0xFFFFFFF0 = 0x20, or 32.
        EXPECT_EQ(FrameTimeDelta(), c.expected);
        EXPECT_EQ(FrameTimeLast, c.now);
        EXPECT_EQ(TimeNow(), c.now);
    }
    PlatClockUseReal();
}

TEST(GameClock, CarriesIntoSecondsMinutesAndHours) {
    // One addition can carry several units: 254999 is 4 * 60000 + 14 * 1000 + 999. Past 23:59:59
    // the hours return to 0.
    struct Case {
        GameClock start;
        uint32_t add;
        GameClock end;
    } cases[] = {
        {{23, 59, 59, 950}, 100, {0, 0, 0, 50}}, {{0, 0, 59, 999}, 1, {0, 1, 0, 0}},
        {{0, 59, 59, 999}, 1, {1, 0, 0, 0}},     {{1, 2, 3, 4}, 0, {1, 2, 3, 4}},
        {{0, 0, 0, 0}, 254999, {0, 4, 14, 999}}, {{10, 30, 30, 500}, 3 * 60 * 1000, {10, 33, 30, 500}},
    };
    for (const Case& c : cases) {
        GameClock clock = c.start;
        ClockAddMs(&clock, c.add);
        EXPECT_EQ(clock.hours, c.end.hours);
        EXPECT_EQ(clock.minutes, c.end.minutes);
        EXPECT_EQ(clock.seconds, c.end.seconds);
        EXPECT_EQ(clock.milliseconds, c.end.milliseconds);
    }
}
