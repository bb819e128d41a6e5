/*
 * Checks the blink step by step as a string of visible (V) and hidden (H) results, one per
 * BlinkStep call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui2d/blink.h"
#include "ui2d/blink_internal.h"

namespace {

TEST(BlinkTimer, ShowsHidesAndRepeats) {
    // With 2 on and 1 off, the first visible run lasts 3 steps, later ones 4; hidden runs last 1.
    const struct {
        int32_t on, off;
        const char* steps;
    } kBlinks[] = {{2, 1, "VVVHVVVVHVVVVH"}, {0, 0, "VVVVVVVV"}, {1, 2, "VVHHVVVHHVVV"}};
    for (const auto& b : kBlinks) {
        BlinkStart(b.on, b.off);
        std::string seen;
        for (size_t i = 0; i < std::strlen(b.steps); ++i) seen += BlinkStep() ? 'V' : 'H';
        EXPECT_EQ(seen, b.steps) << b.on << " " << b.off;
    }
    BlinkStop();
    EXPECT_EQ(BlinkTimer.On + BlinkTimer.Off + BlinkTimer.Phase + BlinkTimer.Counter, 0);
}

}  // namespace
