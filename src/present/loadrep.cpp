// The replay menu: tape-recorder buttons, a caption naming the replay camera,
// a progress bar, and the choice of the camera the replay is watched
// through.
#include "present/loadrep.h"

#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fatal.h"
#include "engine/recorder.h"
#include "match/camera.h"
#include "present/loadrep_internal.h"
#include "present/menu3d_internal.h"
#include "present/overlay_util.h"
#include "present/write_3d_util_internal.h"

// Runs the replay's button panel and decides which camera the replay is seen through. A choice of
// camera is stored as a command with a pending flag, and takes effect only when one of the apply
// functions hands it to CamSwitch. ReplayMenuReset notes the camera in use and restarts the goal
// replays' sequence, which ReplayMenuSetActive steps through. ReplayMenuLoad must come before
// ReplayMenuPoll, and the progress bar is left alone until a load has found its frame.
int32_t ReplayMenuResult[2] = {-1, -1};
// ReplayCamera counts cameras from 1, the command counts them from 0: command 3 stands for camera
// 4. Pending is nonzero while a command waits to be applied.
int32_t ReplayCamera = 0, ReplayCameraCommand = 0, ReplayCameraPending = 0;
ButtonState ReplayMenuStates[REPLAY_MENU_BUTTONS];
TextBox3D ReplayMenuText;
SceneFrame* ReplayBarFrame = nullptr;
float ReplayBarLength = 0.0f;
SceneFrame* ReplayCaptionModel = nullptr;
int32_t ReplayCaptionLoaded = 0;

namespace {
// This table and the two below are matched by index, so a button added or moved in one has to be
// added or moved in all three.
const char* const kLoadrepButtons[REPLAY_MENU_BUTTONS] = {"But_up",   "But_down", "But-frwd", "But_paus",
                                                          "But_play", "But_ffwd", "But_srwd", "But_sfwd",
                                                          "But_star", "But_rec",  "But_ejec"};
constexpr ButtonPicture kLoadrepPictures[REPLAY_MENU_BUTTONS] = {
    {"_cup", 2},   {"_cdown", 2}, {"_cfrwd", 2}, {"_cpaus", 2}, {"_cplay", 2}, {"_cffwd", 2},
    {"_csrwd", 2}, {"_csfwd", 2}, {"_cstar", 2}, {"_crec", 2},  {"_cejec", 2}};
constexpr ButtonKind kLoadrepKinds[REPLAY_MENU_BUTTONS] = {{1, 0}, {1, 0}, {2, 1}, {1, 1}, {2, 1}, {2, 1},
                                                           {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
constexpr int32_t kCaptionLayout = 2;
// Indices into the button tables, 3 for "But_paus" and 4 for "But_play"; they have to follow any
// change in the tables' order.
constexpr int32_t kStill = 3, kPlay = 4;
constexpr float kLoadrepScale = 0.00625f;
constexpr float kPanelDepth = 0.9090909f;
constexpr float kCaptionDepth = 0.8181818f;
// The goal replays' cameras: camera 4, then camera 6 twice, then the one
// the replay started with.
constexpr int32_t kSequence[3] = {3, 5, 5};
int32_t gCameraAtReset = 0;
// Steps 0 to 2 read kSequence, step 3 goes back to the camera noted at reset, and 4 means the
// sequence is over.
int32_t gSequence = 0;

// Camera 1 is named by item 68, cameras 2-8 by items 60-66.
void WriteCaption() {
    // Cleared before the range check, so a command outside 0-7 leaves an empty caption instead of
    // the previous camera's name.
    std::memset(ReplayMenuText.Text[0], 0, sizeof ReplayMenuText.Text[0]);
    if (ReplayCameraCommand < 0 || ReplayCameraCommand > 7) return;
    Box3DSetMenuText(&ReplayMenuText, 0, ReplayCameraCommand == 0 ? 68 : 59 + ReplayCameraCommand);
}

// The caption's text is written only when the camera is chosen; a load lays
// the box out again on the panel.
void LoadrepCaptions(SceneFrame* root) {
    ReplayMenuText.Align[0] = 0;
    ReplayMenuText.Count = 1;
    Box3DScreenKind = kCaptionLayout;
    BuildBoxString3D(root, 0);
}

// Leaves the camera in use as a pending command, so the next apply switches to that camera, not to
// an older choice.
void FollowCurrentCamera() {
    ReplayCameraCommand = CameraHost.Current - 1;
    ReplayCamera = CameraHost.Current;
    ReplayCameraPending = 1;
}

// Carries out a pending command once: command 5 switches to camera 6 and clears the flag. A
// command outside 0-7 is refused and stays pending. The result tells the caller whether a switch
// was made, and so whether the caption needs rewriting.
bool Apply() {
    if (!ReplayCameraPending || ReplayCameraCommand < 0 || ReplayCameraCommand > 7) return false;
    CamInput.CamInputRequest = 1;
    ReplayCamera = ReplayCameraCommand + 1;
    CamSwitch(ReplayCamera, CameraHost.Target);
    ReplayCameraPending = 0;
    return true;
}
}  // namespace

Menu3dScreen ReplayMenuScreen = {"replay_menu.AGT",
                                 REPLAY_MENU_BUTTONS,
                                 kLoadrepButtons,
                                 kLoadrepPictures,
                                 2,
                                 LoadrepCaptions,
                                 &ReplayMenuText,
                                 0,
                                 nullptr,
                                 {},
                                 {},
                                 ReplayMenuResult,
                                 nullptr};

void ReplayMenuLoad() {
    // Read before the load call, so that it tells whether the screen was already loaded on entry.
    const bool first = !ReplayMenuScreen.Loaded;
    Menu3dScreenLoad(&ReplayMenuScreen);
    SceneFrame* root = ReplayMenuScreen.Root;
    root->Local[3][2] = kPanelDepth;
    root->Local[3][3] = 1.0f;
    std::memset(ReplayMenuStates, 0, sizeof ReplayMenuStates);
    // Has to come before WriteCaption, which names the camera held in ReplayCameraCommand.
    FollowCurrentCamera();
    if (first) {
        WriteCaption();
        ReplayBarFrame = Menu3dFindFrame(root, "E0lev");
        SceneFrame* FrameStretch = ReplayBarFrame;
        if (!FrameStretch) FatalError("FrameStretch!=NULL", "loadrep", __LINE__, "model strectch not found", nullptr);
        // Taken on the first load only, while the frame still has the model's own scale. Later the
        // scale holds the last progress, and measuring it again at half way would halve the full
        // length.
        ReplayBarLength = FrameStretch->Local[0][0];
    }
    // A panel loaded again shows the whole bar's length, not the last
    // progress.
    ReplayBarFrame->Local[0][0] = ReplayBarLength;
}

int32_t ReplayMenuPoll() {
    Menu3dScreenDraw(&ReplayMenuScreen);
    return Menu3dProcessButtons(ReplayMenuResult, ReplayMenuStates, kLoadrepKinds);
}

void ReplayMenuApplyCommand() {
    if (Apply()) WriteCaption();
}

// Switches the camera but leaves the caption as last written, unlike ReplayMenuApplyCommand.
void ReplayMenuApplyCommandKey() { Apply(); }

// Each call with a nonzero argument queues the sequence's next camera: after a reset on camera 2,
// four calls queue cameras 4, 6, 6 and 2. Further calls set the pending flag but keep the command
// as it stands. A zero argument cancels the pending switch, sets the command back to the current
// camera and does not advance the sequence.
void ReplayMenuSetActive(int32_t on) {
    ReplayCameraPending = on;
    if (!on) {
        ReplayCameraCommand = CameraHost.Current - 1;
        return;
    }
    if (gSequence < 3) ReplayCameraCommand = kSequence[gSequence];
    else if (gSequence == 3) ReplayCameraCommand = gCameraAtReset - 1;
    if (gSequence <= 3) ++gSequence;
}

void ReplayMenuReset() {
    gCameraAtReset = CameraHost.Current;
    gSequence = 0;
    if (!ReplayCaptionLoaded) {
        // Set before the load, so a model that fails to load is not tried again until
        // ReplayMenuClear.
        ReplayCaptionLoaded = 1;
        ModelLibSession session;
        ReplayCaptionModel = ModelLoad("Rep_Char.AGT");
        if (ReplayCaptionModel) FrameSetOnScreen(ReplayCaptionModel, 0);
    }
    if (!ReplayCaptionModel) return;
    // The matrix is rebuilt whole on each reset: a uniform scale, no sideways offset and a fixed
    // depth.
    std::memset(ReplayCaptionModel->Local, 0, sizeof ReplayCaptionModel->Local);
    ReplayCaptionModel->Local[0][0] = ReplayCaptionModel->Local[1][1] = ReplayCaptionModel->Local[2][2] = kLoadrepScale;
    ReplayCaptionModel->Local[3][2] = kCaptionDepth;
    ReplayCaptionModel->Local[3][3] = 1.0f;
}

void ReplayMenuUpdateProgress() {
    if (!ReplayBarFrame) return;
    int32_t count = 0;
    const int32_t position = RecPosition(&count);
    // Position 30 of 120 frames gives a quarter of the bar. An empty recording shows a hundredth,
    // which also avoids dividing by zero.
    float fraction = count > 0 ? float(position) / float(count) : 0.01f;
    if (fraction > 1.0f) fraction = 1.0f;
    if (fraction < 0.0f) fraction = 0.0f;
    ReplayBarFrame->Local[0][0] = ReplayBarLength * fraction;
}

void ReplayCaptionDraw() {
    if (ReplayCaptionModel) RenderExtraAdd(ReplayCaptionModel);
}

int32_t ReplayRecorderFull() { return RecAtLastFrame(); }

void ReplayMenuSetStill() {
    ReplayMenuResult[1] = kStill;
    ButtonGroupRelease = kStill;
}

// Acts as a toggle: while play is the current result it changes to still, otherwise it starts
// play.
void ReplayMenuPlayOrHold() {
    if (ReplayMenuResult[1] == kPlay) {
        ReplayMenuSetStill();
        return;
    }
    // A tape that stands at its end (the still picture steps back and plays
    // the newest frame again) starts again from its oldest.
    int32_t count = 0;
    const int32_t at = RecPosition(&count);
    // With 120 frames, position 119 counts as the end. The count is tested first because with no
    // frames count - 1 is -1, which position 0 would already pass.
    if (RecAtLastFrame() || (count > 0 && at >= count - 1)) RecRewind();
    ReplayMenuResult[1] = kPlay;
    // This call does not go through Menu3dProcessButtons, so the button's state is set here along
    // with the result.
    ReplayMenuStates[kPlay].On = 1;
    ButtonGroupRelease = kPlay;
}

// Clearing the two loaded flags makes the next ReplayMenuLoad find and measure the bar again, and
// the next ReplayMenuReset load the caption model again. The old models are only forgotten, not
// released.
void ReplayMenuClear() {
    ReplayMenuResult[0] = ReplayMenuResult[1] = -1;
    ReplayCamera = ReplayCameraCommand = ReplayCameraPending = 0;
    std::memset(ReplayMenuStates, 0, sizeof ReplayMenuStates);
    std::memset(&ReplayMenuText, 0, sizeof ReplayMenuText);
    ReplayMenuScreen.Loaded = 0;
    ReplayMenuScreen.Root = nullptr;
    ReplayBarFrame = nullptr;
    ReplayBarLength = 0.0f;
    ReplayCaptionModel = nullptr;
    ReplayCaptionLoaded = 0;
    gCameraAtReset = gSequence = 0;
}
