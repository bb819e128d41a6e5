// The present folder's state shared between its files and its tests: not
// part of what the folder offers (its other headers say that).
#pragma once
#include "present/camangle.h"
#include "present/camera.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/hud.h"
#include "present/loadrep.h"
#include "present/matchstats.h"
#include "present/menu3d.h"
#include "present/myviewer.h"
#include "present/pausemenu.h"
#include "present/playermodel.h"
#include "present/pointer3d.h"
#include "present/present.h"
#include "present/radar.h"
#include "engine/recorder.h"
#include "present/savereplay.h"
#include "present/slider.h"
#include "present/soundopt3d.h"
#include "present/supershot.h"
#include "present/timebanner.h"
#include "present/write_3d_util.h"

// Behind camangle.h.
// The camera active when the screen opened.
extern int32_t CamAngleEntry;
extern int32_t CamAngleResults[1];
extern Menu3dScreen CamAngleMenu;

// Behind camera.h.
extern CameraControl CameraControls[MAXCAMERAS];
extern int32_t NCameras;
extern int32_t CamInputActive;
extern int32_t CamHoldViewLast;
extern CameraView CameraViews[MAXCAMERAS];
// The taken input channels: the keyboard that steers the camera (-1 none)
// and the further channels (joysticks).
extern int32_t CamPrimaryChannel;
extern const CameraBehaviour CameraBehaviours[8];

// Behind confirm3d.h.
// The option block as it was before the sound screen changed it.
extern GameOptionBlock Confirm3dRestoreBlock;
extern TextBox3D Confirm3dText;
extern Menu3dScreen Confirm3dScreen;

// Behind devsel.h.
extern DeviceEntry DevSelEntries[DEVSEL_ENTRIES];
// The entries as they were when the pause-menu screen opened (its Escape).
extern DeviceEntry DevSelSavedEntries[DEVSEL_ENTRIES];
extern OrderRow DevSelOrderRows[DEVSEL_ENTRIES];
// 1 while any order row is crowded: confirming is refused.
extern int32_t DevSelCrowded;
extern DevSelChannelInfo DevSelChannels[DEVSEL_MAX_CHANNELS];
// The mouse channel the scan found, -1 none.
extern int32_t DevSelMouseChannel;
extern ScreenRecord ScreenDevOrderPause;
extern int32_t DevSelSceneLoaded;
extern int32_t DevSelScene2Loaded;
extern TexAnimation* DevSelIconInst[DEVSEL_ENTRIES + 1];
extern TexAnimation* DevSelSignInst[DEVSEL_ENTRIES + 1];
// The first screen's row frames and its three columns (left, centre, right).
extern SceneFrame* DevSelDeviceFrames[DEVSEL_ENTRIES];
extern float DevSelColumnX[3];
// Where each cell of the order rows stands (x, y in screen units).
extern float DevSelOrderPos[DEVSEL_ENTRIES][DEVSEL_COLUMNS][2];
// 1 while the screen showing takes pushes.
extern int32_t DevSelInputActive;
extern TextBox3D DevSelText;
extern TextBox3D DevSel2Text;

// Behind hud.h.
extern SceneFrame* BannerFrame;
extern SceneFrame* BannerModel;
extern int32_t HudBarsLoaded;
// The bar frames "Power_Bar_01/02" and each one's x scale at load.
extern SceneFrame* SliderBarPower[2];
extern int32_t PowerBarsLoaded;
extern int32_t PowerBarMode;
// What each bar shows: its fraction and colour (0 or 1).
extern float PowerBarFraction[2];
extern int32_t PowerBarColour[2];
extern TextBox3D PowerBarLabels;

// Behind loadrep.h.
// The processing's result: entry 0 the camera button (-1 none, 0 previous,
// 1 next), entry 1 the tape command (2 reverse, 3 still, 4 play, 5 fast
// forward, 6 slow reverse, 7 slow forward, 8 rewind, 9 record, 10 leave;
// -1 none).
extern int32_t ReplayMenuResult[2];
// The registry index of the replay camera; the chosen camera (0-7: camera
// 1-8) and whether it waits to be applied.
extern int32_t ReplayCamera;
extern int32_t ReplayCameraCommand;
extern int32_t ReplayCameraPending;
extern ButtonState ReplayMenuStates[REPLAY_MENU_BUTTONS];
extern TextBox3D ReplayMenuText;
extern Menu3dScreen ReplayMenuScreen;
// The bar ("E0lev") and its full length (its x scale at load).
extern SceneFrame* ReplayBarFrame;
extern float ReplayBarLength;
// The caption characters ("Rep_Char.AGT"), loaded once per 3D device.
extern SceneFrame* ReplayCaptionModel;
extern int32_t ReplayCaptionLoaded;

// Behind matchstats.h.
// The values: the score (boxes 0 and 1), then side A's nine rows (2-10) and
// side B's (11-19); every box centred.
extern TextBox3D StatsValueBlock;
// Where each value box stands: its matrix, size class and whether placed.
extern BoxLayout3D StatsBoxTable[MAX_NUM_BOX_STRING];
// The labels: the title and the nine row names.
extern TextBox3D StatsLabelBlock;
extern int32_t MatchStatsLoaded;

// Behind menu3d.h.
// The active button set: the buttons of the screen showing.
extern Visual* Menu3dButtonVisuals[MAX_MENU3D_BUTTONS];
extern TexAnimation* Menu3dButtonAnims[MAX_MENU3D_BUTTONS];
extern int32_t Menu3dButtonCount;
extern int32_t PointerLoaded;
extern SceneFrame* PointerModel;
extern int32_t PointerHeld;
extern int32_t PointerHit;
extern int32_t PointerOnButton;
extern int32_t PointerFree;
// A button whose run of its group is cleared at the next processing, -1 none.
extern int32_t ButtonGroupRelease;
// The button the pointer pressed on the screen showing, -1 none.
extern int32_t Menu3dPressedButton;
// The glyph instances every 3D screen and overlay writes with.
extern Text3DInstances Menu3dText;
// The click sounds played, by sound number (tests).
extern int32_t Menu3dClicks[3];
// The device signs the 3D screens share ("_csign", eight frames), made once
// per match.
extern TexAnimation* DevSelSignAnim;

// Behind myviewer.h.
// The screen the match pushes over itself when play is paused.
extern ScreenRecord PauseScreen;
// 1 while the viewer may hand over to another screen; 0 from an end request
// until the end fade is over.
extern int32_t ViewerRun;
// Escape was pressed in play (or the statistics ask for the pause menu).
extern int32_t EscapeLatch;
// The pause menu opens only while this is set.
extern int32_t PauseAllowed;
// A pending request for the statistics.
extern int32_t StatsRequest;
// The end-of-view fade: asked, and 0 none, 1 fading out, 2 done.
extern int32_t EndRequest, EndFadeStage;
extern int32_t RecordStartRequest, RecordingWanted;
extern int32_t ReplayOnGoalRequest, ReplayOnGoalPending;

// Behind pausemenu.h.
// 1 enabled, per row.
extern int32_t PauseMenuItems[PAUSE_MENU_ITEMS];
extern ButtonState PauseMenuStates[PAUSE_MENU_ITEMS];
extern TextBox3D PauseMenuText;
extern Menu3dScreen PauseMenuScreen;
extern BlinkTimerState BlinkTimer;

// Behind playermodel.h.
// The markers (on-screen, "ssign") and the ground signs under the players
// (scene objects reporting their screen position); their scene-object
// indices, -1 before the load.
extern SceneFrame* PlayerMarkerFrame[NUM_MARKERS];
extern int32_t PlayerSignObject[NUM_MARKERS];

// Behind pointer3d.h.
extern FreeViewState FreeView;
extern SceneFrame* PointerFrame;

// Behind present.h.
// "Present.AGT" and its captions: the title, the match's kind, its stage or
// matchday, and the two teams' names, all centred.
extern int32_t PresentLoaded;
extern TextBox3D PresentText;

// Behind radar.h.
extern SceneFrame* RadarRoot;
extern SceneFrame* ObjFrameToUse[RADAR_MARKERS];
// The root's matrix as placed at load, which every orientation starts from.
extern float RadarLoadedMatrix[16];
extern int32_t RadarLoaded;

// Behind savereplay.h.
extern SaveReplayEdit SaveReplayNaming;
// The keyboard channel the name is typed on, -1 none.
extern TextBox3D SaveReplayText;
extern Menu3dScreen SaveReplayScreen;
extern ScreenRecord ScreenSaveReplay;

// Behind slider.h.
extern SceneFrame* SliderModel;
extern SceneFrame* Slider3DFrameAnimation;
extern float SliderScaleAtLoad;
extern TextBox3D SliderCaption;
extern int32_t SliderLoaded;

// Behind soundopt3d.h.
extern TextBox3D SoundOpt3dText;
extern Menu3dScreen SoundOpt3dScreen;

// Behind supershot.h.
extern SuperShotRecord SuperShots[2];

// Behind timebanner.h.
extern TexAnimation* TimeBannerGlyphs[TIME_BANNER_CHARS];
// One character per box, in the order period, team A, team B, minutes,
// seconds (two each).
extern TextBox3D TimeBannerText;
extern int32_t TimeBannerLoaded;

// Behind write_3d_util.h.
extern BoxLayout3D BoxLayouts3D[MAX_NUM_BOX_STRING];
// The layout kind a screen sets before it builds its layout (the frames it
// names its boxes after).
extern int32_t Box3DScreenKind;
// The glyph tables "_oalfa", "_obeta", "_ogam" (40 frames each), the glyph
// map (the character at position n draws glyph n) and its count.
extern TexAnimation* GlyphTables3D[3];
extern char GlyphMapFile[GLYPH_MAP_ENTRIES];
extern int32_t GlyphMapCount;
extern int32_t Alphabet3DLoaded;
// The letter models of the five fonts ("TChar01.AGT", "Char01.AGT" ...
// "Char04.AGT"): one model per font draws every letter of that font.
extern SceneFrame* LetterModels3D[TEXT3D_FONTS];
