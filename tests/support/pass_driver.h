// The game in its own main loop with a look after every pass, and input
// given the way a player gives it: keys and the mouse, timed in passes.
//
//   PassDriver d;
//   d.Run([&] { if (CurScreen == &PauseScreen) d.Click(320, 102); }, 3000);
//
// A key or the mouse button goes down on one pass and up a few passes later;
// the pointer reaches a point of the 640 x 480 screen through the top left
// corner. The 3D pictures are drawn only for the screenshot key
// (support/shot_frames.h): press it with Key.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/dinput.h"
#include "support/pass_probe.h"
#include "support/shot_frames.h"
#include "support/test_entry.h"

class PassDriver {
public:
    // Runs the game on a keyboard and a mouse with the driven clock's step;
    // each is called after every pass, once what fell due has run.
    int Run(const std::function<void()>& each, int32_t frames, int32_t stepMs = 40) {
        probe_.each = [this, each] {
            // What falls due runs after the list is updated: it may add more.
            std::vector<std::function<void()>> due;
            for (auto it = timed_.begin(); it != timed_.end();) {
                if (--it->first <= 0) {
                    due.push_back(std::move(it->second));
                    it = timed_.erase(it);
                } else {
                    ++it;
                }
            }
            for (auto& f : due) f();
            each();
        };
        PlatSetBackend(&probe_);
        ShotFrames pictures;
        pictures_ = &pictures;
        TestGameRun run;
        run.script = "0 devices keyboard mouse\n";
        run.frames = frames;
        run.stepMs = stepMs;
        std::string error;
        const int rc = TestEntryRunGame(run, &error);
        PlatSetBackend(nullptr);
        pictures_ = nullptr;
        EXPECT_GE(rc, 0) << error;
        return rc;
    }
    void After(int passes, std::function<void()> f) { timed_.push_back({passes, std::move(f)}); }
    void Key(uint8_t key) {
        PlatInputKey(key, true);
        if (key == ShotFrames::kShotKey && pictures_) pictures_->Draw(true);
        After(2, [this, key] {
            PlatInputKey(key, false);
            if (key == ShotFrames::kShotKey && pictures_) pictures_->Draw(false);
        });
    }
    void PointTo(int32_t x, int32_t y) {
        PlatInputMouseMove(-4000, -4000, 0);
        After(1, [x, y] { PlatInputMouseMove(x, y, 0); });
    }
    // Pointer to the point, then the button held for a few passes.
    void Click(int32_t x, int32_t y, int hold = 3) {
        PointTo(x, y);
        After(2, [] { PlatInputMouseButton(0, true); });
        After(2 + hold, [] { PlatInputMouseButton(0, false); });
    }

private:
    PassProbe probe_;
    ShotFrames* pictures_ = nullptr;
    std::vector<std::pair<int, std::function<void()>>> timed_;
};
