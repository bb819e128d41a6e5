// The 3D menu layer on the default data: 3D text laid on a screen's frames
// and drawn letter by letter, buttons that light, latch and click, the 3D
// pointer, and the pause menu with the blink timer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/convbuild_internal.h"
#include "frontend/options.h"
#include "input/Totinput.h"
#include "platform/inputscript.h"
#include "present/frames_model.h"
#include "present/hud.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/pausemenu.h"
#include "present/pausemenu_internal.h"
#include "present/present.h"
#include "present/radar.h"
#include "present/slider.h"
#include "present/timebanner.h"
#include "present/write_3d_util.h"
#include "present/write_3d_util_internal.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"
#include "ui2d/ui2d_internal.h"

namespace {

// Fixture for the 3D menu tests. Every test starts from a reset presentation, a loaded menu text
// table and a started scene. The teardown resets the presentation again and puts the game mode
// back to 0, because the pause menu test writes to the shared MatchStarted.
class Menu3dTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        PresentReset();
        LoadMenuTable(0, 1000);
        SceneStart();
    }
    void TearDown() override {
        PresentReset();
        MatchStarted.gameMode = 0;
        GintTest::TearDown();
    }
    // A model of flat named nodes, loaded.
    SceneFrame* LoadFrames(const char* file, std::initializer_list<FramesModelNode> nodes) {
        // A failed write is reported with EXPECT because ASSERT macros return void and cannot be
        // used in a function that returns a value. The file goes under ModelsDir, while the load
        // takes the bare name and runs between opening and closing the model library.
        EXPECT_TRUE(WriteFramesModel(std::string(ModelsDir) + file, nodes));
        ModelLibOpen();
        SceneFrame* root = ModelLoad(file);
        ModelLibClose();
        return root;
    }
};

TEST_F(Menu3dTest, BoxesAreLaidOnTheirScreensFrames) {
    // Expected positions are these node coordinates times 0.00625: Camera_07 at (-40, 20) gives
    // (-0.25, 0.125), and Rep_Slot_16 at (16, -32) gives (0.1, -0.2). Power_Flag_01 differs: its x
    // of 48 gives 0.3, but its y is expected at -0.6125, which is 1.0125 below 64 * 0.00625.
    SceneFrame* scene = LoadFrames("boxes_test.agt", {{"Title_Camera", 0, 80},
                                                      {"Camera_07", -40, 20},
                                                      {"Rep_Slot_16", 16, -32},
                                                      {"TitleSaveReplay", 0, 96},
                                                      {"Power_Flag_01", 48, 64}});
    // One scene serves all rows, so the screen kind alone decides which frame name a box looks
    // for. Box 0 is present for kind 11 and must be absent in the later kind 5 row, which shows
    // that a layout from an earlier build does not linger.
    const struct {
        int32_t kind, count, box;
        bool present;
        int32_t font;
        float x, y;
    } kBoxes[] = {
        {1, 7, 0, true, 0, 0, 0.5f},        {1, 7, 7, true, 1, -0.25f, 0.125f}, {1, 7, 6, false, 0, 0, 0},
        {11, 16, 16, true, 3, 0.1f, -0.2f}, {11, 16, 0, true, 0, 0, 0.6f},      {10, 1, 1, true, 2, 0.3f, -0.6125f},
        {5, 3, 0, false, 0, 0, 0},
    };
    for (const auto& b : kBoxes) {
        // The kind is a global that the build reads, so it has to be set first.
        Box3DScreenKind = b.kind;
        BuildBoxString3D(scene, b.count);
        const BoxLayout3D& l = BoxLayouts3D[b.box];
        EXPECT_EQ(l.Present, b.present ? 1 : 0) << b.kind << " " << b.box;
        if (!b.present) continue;
        EXPECT_EQ(l.Font, b.font) << b.kind << " " << b.box;
        EXPECT_NEAR(l.Matrix[12], b.x, 1e-6f) << b.kind << " " << b.box;
        EXPECT_NEAR(l.Matrix[13], b.y, 1e-6f) << b.kind << " " << b.box;
        EXPECT_FLOAT_EQ(l.Matrix[0], 0.00625f);
        EXPECT_FLOAT_EQ(l.Matrix[15], 1.0f);
    }
    const std::string log = Fatal([&] { BuildBoxString3D(scene, 40); });
    EXPECT_NE(log.find("Number_Box_String<MAX_NUM_BOX_STRING"), std::string::npos) << log;
    EXPECT_NE(log.find("Number max of box string"), std::string::npos) << log;
}

TEST_F(Menu3dTest, TextIsDrawnInCapitalsFromItsAlignedStart) {
    // The advance per letter is 0.05 in font 1, 0.0375 in font 2 and 0.025 in font 3. Align 1
    // steps back half the text width: 3 letters of font 1 give -3 * 0.05 / 2 = -0.075. Align 2
    // steps back the full width, -0.15. Font 3 adds a small correction of its own to each
    // alignment, and align 7, which is none of the three, leaves the start where it was.
    const struct {
        int32_t font, align, n;
        float start;
    } kStarts[] = {{1, 1, 3, -0.075f}, {3, 1, 3, -0.025f},  {1, 1, 5, -0.125f}, {3, 1, 5, -0.05f},
                   {0, 0, 4, 0.0f},    {3, 0, 4, 0.015f},   {1, 2, 3, -0.15f},  {3, 2, 3, -0.0735f},
                   {2, 7, 3, 0.0f},    {2, 1, 3, -0.05625f}};
    for (const auto& s : kStarts)
        EXPECT_NEAR(Text3DStartX(0.0f, s.font, s.align, s.n), s.start, 1e-6f) << s.font << " " << s.align;

    ModelLibOpen();
    LoadAlphabet3D();
    ModelLibClose();
    Text3DInstances inst{};
    Text3DInstantiate(&inst);
    ASSERT_EQ(inst.Count, 5);
    SceneFrame* scene = LoadFrames("text_test.agt", {{"Title", 0, 0}, {"Row_01", 0, 0}, {"Row_02", 0, 0}});
    Box3DScreenKind = 0;
    BuildBoxString3D(scene, 3);
    TextBox3D boxes{};
    // Glyphs count from A = 1, with the digits following Z, so "0" is 27 and "3" is 30. All frames
    // stand at the origin, so lastX is the aligned start plus the advances before the last letter:
    // "ABC" centred ends at -0.075 + 2 * 0.05 = 0.025, and the title cut at 20 ends at 19 * 0.0625
    // = 1.1875.
    const struct {
        int32_t box;
        const char* text;
        int32_t align;
        int32_t font;
        int32_t lastGlyph;
        float lastX;
    } kTexts[] = {
        {1, "goal", 0, 1, 12, 0.15f},                                 // "L", three steps of 8 on
        {1, "ABC", 1, 1, 3, 0.025f},                                  // centred
        {0, "ABCDEFGHIJKLMNOPQRSTUVWXY", 0, 0, 20, 1.1875f},          // "T": cut at 20
        {2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678", 0, 1, 30, 1.45f},  // "3": cut at 30
    };
    for (const auto& t : kTexts) {
        boxes = TextBox3D{};
        std::snprintf(boxes.Text[t.box], sizeof boxes.Text[t.box], "%s", t.text);
        boxes.Align[t.box] = t.align;
        // The count must reach past the box under test; the boxes before it are empty and add no
        // letters.
        boxes.Count = t.box + 1;
        Text3DDrawBoxes(&boxes, &inst);
        // Letters of a font share one model that is set and moved for each letter, so after the
        // call it still holds the last letter drawn. That is what makes the cut visible here.
        EXPECT_EQ(inst.Inst[t.font]->CurFrame, t.lastGlyph) << t.text;
        EXPECT_NEAR(LetterModels3D[t.font]->Local[3][0], t.lastX, 1e-5f) << t.text;
    }
    // A lone blank, and a box whose frame is missing, draw nothing.
    TexAnimationSetFrame(inst.Inst[1], 9);
    boxes = TextBox3D{};
    std::snprintf(boxes.Text[1], sizeof boxes.Text[1], " ");
    std::snprintf(boxes.Text[3], sizeof boxes.Text[3], "X");
    // Four boxes bring box 3 into the drawn range, though the layout was built for three rows and
    // the scene has no Row_03.
    boxes.Count = 4;
    Text3DDrawBoxes(&boxes, &inst);
    EXPECT_EQ(inst.Inst[1]->CurFrame, 9);
}

// A button set of fake visuals picked by hand.
class ButtonsTest : public Menu3dTest {
protected:
    Visual visuals_[6]{};
    ButtonState states_[6]{};
    int32_t results_[3]{};
    // Wires the first n fakes into the global button table, without animations. The states are
    // left alone, so a test sets them itself.
    void Use(int32_t n) {
        Menu3dButtonCount = n;
        for (int32_t i = 0; i < n; ++i) Menu3dButtonVisuals[i] = &visuals_[i], Menu3dButtonAnims[i] = nullptr;
    }
    // One frame with the pointer held on button b (-1 none, -2 not held).
    int32_t Frame(int32_t b, const ButtonKind* kinds) {
        // Sets the pointer and pick globals directly, so button handling is tested without a mouse
        // or a scene. With -1 the pointer is held but hits nothing; with -2 it is not held at all.
        PointerHeld = b != -2;
        PickHit = b >= 0 ? &visuals_[b] : nullptr;
        return Menu3dProcessButtons(results_, states_, kinds);
    }
};

TEST_F(ButtonsTest, ClicksLatchLightAndSound) {
    // A latch switches off its adjacent run only; turning on sounds {2, 2}.
    const ButtonKind kinds[5] = {{2, 0}, {2, 0}, {2, 0}, {1, 1}, {2, 0}};
    Use(5);
    states_[0].On = states_[1].On = states_[4].On = 1;
    std::memset(Menu3dClicks, 0, sizeof Menu3dClicks);
    EXPECT_EQ(Frame(2, kinds), 0);
    // Buttons 0 and 1 adjoin the clicked button 2 in group 0. Button 3 belongs to group 1 and ends
    // the run, so button 4 stays on although it is in group 0 too.
    EXPECT_EQ(states_[0].On + states_[1].On, 0);
    EXPECT_EQ(states_[2].On, 1);
    EXPECT_EQ(states_[4].On, 1) << "same group further on";
    EXPECT_EQ(Menu3dClicks[2], 1);
    EXPECT_EQ(results_[0], 4) << "the later button of the group";
    EXPECT_EQ(results_[1], -1) << "nothing on in group 1";
    // A momentary is on only while held, with one sound per press.
    for (int32_t frame = 0; frame < 3; ++frame) {
        Frame(3, kinds);
        EXPECT_EQ(states_[3].On, 1);
        EXPECT_EQ(results_[1], 3);
    }
    // One sound came from the latch and one from the momentary, although the momentary was held
    // for three frames.
    EXPECT_EQ(Menu3dClicks[2], 2);
    EXPECT_EQ(Frame(-2, kinds), 1);
    EXPECT_EQ(states_[3].On, 0);
    EXPECT_EQ(results_[1], -1);
    // A frame without a pick changes nothing; a pick of no button neither.
    EXPECT_EQ(Frame(-1, kinds), 1);
    EXPECT_EQ(states_[2].On + states_[4].On, 2);
    // A forced group release keeps its button, switches off the rest of its
    // run and sounds {2, 1}; the pick of that frame is not taken.
    ButtonGroupRelease = 1;
    // Buttons on both sides of the kept button 1 are lit, so the release has something to switch
    // off in each direction.
    states_[0].On = states_[1].On = states_[2].On = 1;
    Frame(3, kinds);
    EXPECT_EQ(ButtonGroupRelease, -1);
    EXPECT_EQ(states_[1].On, 1);
    EXPECT_EQ(states_[0].On + states_[2].On, 0);
    EXPECT_EQ(states_[3].On, 0);
    EXPECT_EQ(states_[4].On, 1) << "same group further on";
    EXPECT_EQ(Menu3dClicks[1], 1);
    // A toggle turns on at its first click and turns off never by a click.
    const ButtonKind toggles[2] = {{0, 0}, {0, 0}};
    Use(2);
    states_[0] = states_[1] = ButtonState{};
    Frame(0, toggles);
    EXPECT_EQ(states_[0].On, 1);
    Frame(0, toggles);
    EXPECT_EQ(states_[0].On, 1);
    // The count was 2 before the toggles: the first click adds one, and the second, on a button
    // already on, adds none.
    EXPECT_EQ(Menu3dClicks[2], 3);
}

TEST_F(Menu3dTest, ThePointerFollowsTheMouseAndAsksForPicks) {
    std::string error;
    // The script decides which devices exist, so it must be parsed before the input system starts.
    ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse\n", error)) << error;
    InputInitParams params = {nullptr, nullptr, 640, 480};
    ASSERT_GT(TotInputInit(1, &params), 0);
    const int32_t mouse = PointerChannelAcquire(0);
    ASSERT_LT(mouse, TotInputChannelCount());
    EXPECT_EQ(vTotInpChn[mouse].Kind, 3);
    EXPECT_EQ(TotInputCurrent[mouse].Enabled, 1);
    ModelLibOpen();
    PointerLoad(mouse);
    ModelLibClose();
    ASSERT_NE(PointerModel, nullptr);
    EXPECT_FLOAT_EQ(PointerModel->Local[3][2], 0.0099f);
    const struct {
        // Both axes are divided by half the width, 320, and y is flipped: the bottom edge gives
        // (240 - 480) / 320 = -0.75. Using 240 for y would stretch the pointer's travel.
        int32_t x, y;
        float px, py;
    } kSpots[] = {{320, 240, 0, 0}, {640, 480, 1, -0.75f}, {0, 0, -1, 0.75f}};
    for (const auto& s : kSpots) {
        // Starts from the channel's current data so that fields other than position and action
        // keep their values.
        TotInputData d = TotInputCurrent[mouse];
        d.X = s.x, d.Y = s.y, d.Action = 0;
        TotInputSetData(mouse, &d);
        PointerPlace();
        EXPECT_FLOAT_EQ(PointerModel->Local[3][0], s.px);
        EXPECT_FLOAT_EQ(PointerModel->Local[3][1], s.py);
    }
    // A pick on the press's first frame, then only while it stays on a button.
    TotInputData d = TotInputCurrent[mouse];
    d.Action = 1;
    TotInputSetData(mouse, &d);
    PointerPlace();
    EXPECT_EQ(PickPending, 1);
    PointerPlace();
    EXPECT_EQ(PickPending, 0);
    PointerOnButton = 1;
    PointerPlace();
    EXPECT_EQ(PickPending, 1);
    // Pressed on empty space: free from the next frame on.
    PointerHeld = PointerHit = PointerOnButton = 0;
    // The button is still down, but the cleared flags make this count as a fresh press. Its first
    // frame asks for a pick, so the pointer is not free yet; once the pick finds no button, the
    // next frame frees it.
    PointerPlace();
    EXPECT_EQ(CameraHost.PointerFree, 0);
    EXPECT_EQ(Menu3dPickButton(), -1);
    PointerPlace();
    EXPECT_EQ(CameraHost.PointerFree, 1);
    // The channels and the script outlive the test, so they are released here to give the next
    // test its own set of devices.
    PointerChannelRelease(0);
    TotInputShutdown();
    PlatInputScriptClear();
}

TEST_F(Menu3dTest, WithoutAMouseNoPointerIsLoaded) {
    std::string error;
    ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard\n", error)) << error;
    InputInitParams params = {nullptr, nullptr, 640, 480};
    ASSERT_GT(TotInputInit(1, &params), 0);
    const int32_t none = PointerChannelAcquire(0);
    // An index equal to the channel count means that no channel was found; it must not be used to
    // index the channel table.
    EXPECT_EQ(none, TotInputChannelCount());
    PointerLoad(none);
    EXPECT_EQ(PointerLoaded, 0);
    EXPECT_EQ(CameraHost.PointerChannel, -1);
    // Placing must do nothing when no pointer was loaded, since PointerModel may not be there to
    // move.
    PointerPlace();
    TotInputShutdown();
    PlatInputScriptClear();
}

TEST_F(Menu3dTest, ButtonsAreFoundBelowTheirOwnScreenFirst) {
    SceneFrame* first = LoadFrames("first_test.agt", {{"BackS0", 0, 0}});
    SceneFrame* second = LoadFrames("second_test.agt", {{"BackS0", 0, 0}, {"Row_01", 0, 0}});
    // Both scenes hold a BackS0, and the global search returns the one loaded first. A screen
    // loaded later would therefore get another screen's button if it did not search below its own
    // root first.
    EXPECT_EQ(FrameFind("BackS0"), Menu3dFindFrame(first, "BackS0"));
    SceneFrame* own = Menu3dFindFrame(second, "BackS0");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, Menu3dFindFrame(first, "BackS0"));
    Visual* v[2] = {};
    const char* names[2] = {"BackS0", "Row_01"};
    Menu3dFindButtons(2, names, v, second);
    EXPECT_EQ(v[0], own->FirstVisual);
    // Finding a button also marks its visual as pickable, without which a pick could not hit it.
    EXPECT_TRUE(v[1]->Flags & VIS_PICKABLE);
    const char* missing[1] = {"Row_03"};
    const std::string log = Fatal([&] { Menu3dFindButtons(1, missing, v, second); });
    EXPECT_NE(log.find("Can Not Find Button: "), std::string::npos) << log;
    EXPECT_NE(log.find("Row_03"), std::string::npos) << log;
}

TEST_F(Menu3dTest, ThePauseMenuCaptionsItsRowsByTheGameMode) {
    const struct { int32_t mode, item; } kModes[] = {{2, 105}, {3, 104}, {4, 106}, {1, 57}, {5, 57}};
    for (const auto& m : kModes) {
        MatchStarted.gameMode = m.mode;
        // Item 0 is switched on before each build so that the check below proves the build
        // switches it off.
        PauseMenuSetItem(0, 1);
        PauseMenuBuild();
        char text[MENU_TEXT_BYTES];
        MenuText(m.item, 1000, text);
        // Box 8 carries the caption that depends on the mode; modes without an entry of their own
        // share item 57.
        EXPECT_STREQ(PauseMenuText.Text[8], text) << m.mode;
        EXPECT_EQ(PauseMenuItems[0], 0) << "off after every build";
        for (int32_t i = 1; i < 9; ++i) EXPECT_EQ(PauseMenuItems[i], 1);
    }
    EXPECT_EQ(PauseMenuText.Align[0], 1);
    EXPECT_EQ(Menu3dButtonCount, 9);
    EXPECT_EQ(PauseMenuResults[0], -1);
    for (int32_t i = 1; i <= 9; ++i) EXPECT_TRUE(BoxLayouts3D[i].Present) << i;
    // Row 3 stands at x -70 and y 70 - 18 * 2.
    EXPECT_NEAR(BoxLayouts3D[3].Matrix[12], -70 * 0.00625f, 1e-6f);
    EXPECT_NEAR(BoxLayouts3D[3].Matrix[13], 34 * 0.00625f, 1e-6f);
    for (int32_t bad : {-1, 9}) {
        // An index just outside either end must be ignored. Item 0 is not checked because the
        // build has already switched it off.
        PauseMenuSetItem(bad, 0);
        for (int32_t i = 1; i < 9; ++i) EXPECT_EQ(PauseMenuItems[i], 1);
    }
    // A pressed row counts when its item is enabled.
    PauseMenuResults[0] = 0;
    // A pressed row is not enough: row 0 is pressed but its item is off. The -1 further down means
    // no row is pressed and must not be used as an index.
    EXPECT_EQ(PauseMenuItemEnabled(), 0);
    PauseMenuResults[0] = 4;
    EXPECT_EQ(PauseMenuItemEnabled(), 1);
    PauseMenuResults[0] = -1;
    EXPECT_EQ(PauseMenuItemEnabled(), 0);
    // A caption longer than a box is cut at 30 characters.
    std::snprintf(MenuTextTable[49], MENU_TEXT_BYTES, "%s", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGH");
    PauseMenuBuild();
    EXPECT_EQ(std::strlen(PauseMenuText.Text[1]), 30u);
    // After the reset a new 3D device loads the scene, pointer and alphabet again.
    Menu3dResetAll();
    // Both flags must be clear, or the next build would go on using models that belonged to the
    // freed scene.
    EXPECT_EQ(PauseMenuScreen.Loaded + Alphabet3DLoaded, 0);
    SceneFreeToBase();
    SceneStart();
    PauseMenuBuild();
    EXPECT_EQ(PauseMenuScreen.Loaded + Alphabet3DLoaded, 2);
    // The global search finds the first Row_01 in the scene, so a match with the menu's own root
    // shows that no frame of the old scene is left ahead of it.
    EXPECT_EQ(FrameFind("Row_01"), Menu3dFindFrame(PauseMenuScreen.Root, "Row_01"));
}

}  // namespace
