// matchrun's record of the ball against the posed limbs, frame by frame: for
// each body whose limb boxes the ball's sphere overlaps within the frame (the
// ball and the limbs walked together from their places of the frame before,
// and the ball where it started against the limbs as posed for the frame),
// how deep the deepest limb lies in the ball on the way and at the frame's
// end, and how fast that limb's nearest point moved over the frame. It reads the limbs through bodycheck.h and
// shares no code with the game's body test; the rows are judged by a script
// of their own (tools/matchrun/check_limbs.py).
#pragma once
#include <cstdint>
#include <ostream>

class LimbRecorder {
public:
    explicit LimbRecorder(std::ostream& out);
    ~LimbRecorder();
    LimbRecorder(const LimbRecorder&) = delete;
    LimbRecorder& operator=(const LimbRecorder&) = delete;
    // After each frame: the rows of the bodies the ball lies in or touches.
    void Frame(int32_t frame);

private:
    struct Poses;
    std::ostream& out_;
    Poses* poses_;
};
