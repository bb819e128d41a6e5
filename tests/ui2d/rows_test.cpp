// The control rows' hit test, hover and press machine, driven step by step.
#include "ui2d/ui2d_fixture.h"

#include "platform/mmsystem.h"
#include "ui2d/control_rows.h"
#include "ui2d/push_button.h"
#include "ui2d/push_hot.h"
#include "ui2d/selectable_area.h"
#include "ui2d/ui2d_internal.h"

namespace {

std::vector<std::string> gSounds;
void NoteSound(int32_t scene, int32_t sound) { gSounds.push_back(std::to_string(scene) + "/" + std::to_string(sound)); }

class Ui2DRows : public ::testing::Test {
protected:
    void SetUp() override {
        ControlRowsReset();
        PlatClockUseDriven(10000, 0);
        gSounds.clear();
        MenuSoundObserver = NoteSound;
        std::memset(rows_, 0, sizeof rows_);
        // Buttons without images: the machine's state shows in their steps.
        Button(0, 0, 1000, 100, 100);
        Button(1, 1, 1001, 200, 100);
        Button(2, 0, 1002, 300, 100);
        buttons_[2].enabled = 0;
        Button(3, 0, 1003, 110, 100);  // overlaps row 0
        hot_.active = 1;
        hot_.cx = 400, hot_.cy = 300, hot_.width = 100, hot_.height = 20;
        hot_.left = 350, hot_.top = 290, hot_.right = 450, hot_.bottom = 310;
        rows_[4] = ControlRow{&hot_, sounds_, 6, 1050, {}, {}};
        area_.active = 1;
        area_.left = 100, area_.top = 300, area_.right = 200, area_.bottom = 340;
        rows_[5] = ControlRow{&area_, sounds_, 8, 1051, {}, {}};
        rows_[6] = ControlRow{&buttons_[0], sounds_, 9, 1099, {}, {}};  // a kind outside the table
        MenuResetHover();
    }
    void TearDown() override {
        MenuSoundObserver = nullptr;
        ControlRowsReset();
        PlatClockUseReal();
    }
    void Button(int i, int kind, int code, int cx, int cy) {
        PushControl& b = buttons_[i];
        b.enabled = 1;
        b.rect = ScreenRect{cx, cy, 64, 64, cx - 32, cy - 32, cx + 32, cy + 32};
        rows_[i] = ControlRow{&b, sounds_, kind, code, {}, {}};
    }
    // One page frame with the pointer's hot spot at (hx, hy): hover, then
    // the press machine; answers the code.
    int32_t Frame(int hx, int hy, bool held, uint32_t ms = 20) {
        PlatClockAdvance(ms);
        MenuPointer pointer{hx - 5, hy - 8, 0, 0};
        HitRecord hit = MenuHitTest(&pointer, rows_, kRows);
        MenuTrackHover(&pointer, rows_, kRows, nullptr, nullptr);
        return MenuClickState(rows_, hit, held, SurfaceInt{}, nullptr);
    }
    static constexpr int kRows = 7;
    ControlRow rows_[kRows];
    PushControl buttons_[4]{};
    PushHot hot_{};
    AreaControl area_{};
    int32_t sounds_[3][2] = {{1, 4}, {1, 3}, {1, 1}};
};

TEST_F(Ui2DRows, HitsFollowShapesOrderAndState) {
    struct Case {
        int hx, hy;
        int row, code;
    } cases[] = {
        {100, 100, 0, 1000},                       // centre
        {105, 100, 0, 1000},                       // both buttons: the lower row wins
        {124, 100, 0, 1000},                       // 24 = 0.75 x 32 from row 0's centre
        {131, 100, 3, 1003},                       // outside row 0's circle, inside row 3's
        {70, 70, -1, 0},                           // the image's corner misses the circle
        {300, 100, -1, 0},                         // disabled
        {350, 310, 4, 1050},                       // a hot button's edges count
        {451, 300, -1, 0},   {150, 320, 5, 1051},  // an area
        {0, 0, -1, 0},
    };
    for (const Case& c : cases) {
        MenuPointer pointer{c.hx - 5, c.hy - 8, 0, 7};
        const HitRecord hit = MenuHitTest(&pointer, rows_, kRows);
        EXPECT_EQ(hit.row, c.row) << c.hx << "," << c.hy;
        EXPECT_EQ(hit.code, c.code) << c.hx << "," << c.hy;
        EXPECT_EQ(pointer.over, c.row >= 0 ? 1 : 0);
    }
    hot_.active = 0;
    area_.active = 0;
    MenuPointer pointer{345, 292, 0, 0};
    EXPECT_EQ(MenuHitTest(&pointer, rows_, kRows).row, -1);
}

TEST_F(Ui2DRows, ClicksHoverAndSounds) {
    // A click gives the code once, on release; entering plays {1, 3} once,
    // the release {1, 1}.
    EXPECT_EQ(Frame(100, 100, false), 0);
    EXPECT_EQ(buttons_[0].step, 2);  // hover
    EXPECT_EQ(Frame(100, 100, false), 0);
    EXPECT_EQ(gSounds, (std::vector<std::string>{"1/3"}));
    EXPECT_EQ(Frame(100, 100, true), 0);
    EXPECT_EQ(buttons_[0].step, 2);  // no target given: the hover image stays
    EXPECT_EQ(MenuPressActive, 1);
    EXPECT_EQ(Frame(100, 100, true), 0);
    EXPECT_EQ(Frame(100, 100, false), 1000);
    EXPECT_EQ(buttons_[0].step, 0);
    EXPECT_EQ(MenuPressActive, 0);
    EXPECT_EQ(gSounds, (std::vector<std::string>{"1/3", "1/1"}));
    EXPECT_EQ(Frame(100, 100, false), 0);
    EXPECT_EQ(buttons_[0].step, 2);  // lit again, without a second enter sound
    EXPECT_EQ(gSounds.size(), 2u);

    // Pressed on A, released on B: nothing, A dark once left.
    EXPECT_EQ(Frame(100, 100, true), 0);
    EXPECT_EQ(Frame(200, 100, true), 0);
    EXPECT_EQ(buttons_[0].step, 0);
    EXPECT_EQ(Frame(200, 100, false), 0);
    EXPECT_EQ(MenuPressActive, 0);

    // From empty space onto a control: nothing.
    Frame(0, 0, false);
    Frame(0, 0, false);
    EXPECT_EQ(Frame(0, 0, true), 0);
    EXPECT_EQ(Frame(100, 100, true), 0);
    EXPECT_EQ(Frame(100, 100, false), 0);

    // Straight from A onto B: A dark that frame, B lit the next.
    Frame(100, 100, false);
    Frame(100, 100, false);
    ASSERT_EQ(buttons_[0].step, 2);
    gSounds.clear();
    Frame(200, 100, false);
    EXPECT_EQ(buttons_[0].step, 0);
    EXPECT_EQ(buttons_[1].step, 0);
    Frame(200, 100, false);
    EXPECT_EQ(buttons_[1].step, 2);
    EXPECT_EQ(gSounds, (std::vector<std::string>{"1/3"}));

    // An area is hit but neither lights nor sounds; it still clicks.
    Frame(0, 0, false);
    gSounds.clear();
    Frame(150, 320, false);
    Frame(150, 320, false);
    EXPECT_TRUE(gSounds.empty());
    EXPECT_EQ(Frame(150, 320, true), 0);
    EXPECT_EQ(MenuPressActive, 1);
    EXPECT_EQ(Frame(150, 320, false), 1051);
}

TEST_F(Ui2DRows, AHeldRepeatingButtonGivesItsCodeEvery300Ms) {
    Frame(200, 100, false);
    std::vector<int> at;
    int t = 0;
    for (int frame = 0; frame < 50; ++frame) {  // 1000 ms at 20 ms a frame
        if (Frame(200, 100, true) == 1001) at.push_back(t);
        t += 20;
    }
    EXPECT_EQ(at, (std::vector<int>{300, 600, 900}));
    EXPECT_EQ(Frame(200, 100, false), 1001);
}

TEST_F(Ui2DRows, FreeingReleasesByKindAndLeavesOthers) {
    MenuFreeControls(rows_, kRows);
    for (int i : {0, 1, 2, 3, 4, 5}) {
        EXPECT_EQ(rows_[i].object, nullptr) << i;
        EXPECT_EQ(rows_[i].code, 0) << i;
    }
    EXPECT_EQ(rows_[6].object, &buttons_[0]);  // unknown kind: nothing freed
    EXPECT_EQ(rows_[6].code, 1099);
}

}  // namespace
