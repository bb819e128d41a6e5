// The traced functions. Each TRACED line names the function's link name
// (the build wraps exactly those), its result and parameters, and the line
// written for a call. The link gives every call of a listed function to
// its __wrap_ twin below, which notes the call and calls __real_, the
// function itself.
#include "present/calltrace.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/screen.h"
#include "match/playermodel.h"
#include "platform/d3d.h"
#include "platform/win32.h"
#include "present/replaysteps.h"

namespace {

// True from a CallTrace's construction to its destruction. There is one flag and one list for the
// whole program, so keep a single trace alive at a time: a second would empty the first one's
// lines, and whichever ended first would stop both.
bool gOn = false;
// How many wrapped functions are running now. It is counted with tracing off too, so a trace begun
// inside a wrapped function does not take the calls nested in that function for outermost ones.
int gDepth = 0;
// Outlives the CallTrace that filled it; the next one to be constructed empties it.
std::vector<std::string> gLines;
// Keyed by the record's address, not its contents. Being a static inside a function, the map is
// built at first use, so a name can be given even while other files' globals are still being set
// up.
std::map<const ScreenRecord*, std::string>& ScreenNames() {
    static std::map<const ScreenRecord*, std::string> names;
    return names;
}

// One traced call: noted when it is the outermost one.
struct Call {
    // Decided once, on entry; later changes to gOn or gDepth do not alter it for this call.
    bool top;
    // The initialiser reads gDepth before the body raises it. If traced A calls traced B, A sees 0
    // and is noted, while B sees 1 and leaves no line.
    Call() : top(gOn && gDepth == 0) { ++gDepth; }
    // Runs when the __wrap_ function returns, after __real_ has finished, so the depth stays
    // raised for the whole of the real call. It also runs if an exception passes through, which
    // keeps the count balanced.
    ~Call() { --gDepth; }
};

// Called before __real_, so lines stand in the order the calls began and show the arguments as
// they were passed. The attribute makes the compiler check each TRACED format against its
// arguments.
__attribute__((format(printf, 1, 2))) void Note(const char* format, ...) {
    char line[160];
    va_list args;
    va_start(args, format);
    // Cuts a longer line to 159 characters and still ends it with a zero, which matters for the %s
    // lines, whose text can have any length.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gLines.push_back(line);
}

// The record is only looked up, never read, so any pointer will do, null included; one without a
// name gives "?". The text returned belongs to the map and holds until that screen is named again,
// long enough for Note to copy it.
const char* ScreenName(const ScreenRecord* s) {
    const auto it = ScreenNames().find(s);
    return it == ScreenNames().end() ? "?" : it->second.c_str();
}

}  // namespace

CallTrace::CallTrace() {
    // Emptied before gOn is set, so a trace starts without lines from the one before. Names given
    // to screens are kept.
    gLines.clear();
    gOn = true;
}
CallTrace::~CallTrace() { gOn = false; }
// This is the shared list itself, not a copy: it grows while the trace runs and is emptied by the
// next CallTrace, so copy it to keep it longer.
const std::vector<std::string>& CallTrace::Lines() const { return gLines; }
// Keeps the lines that begin with one of the names, in the order of the calls, not of the names.
std::vector<std::string> CallTrace::Only(const std::vector<std::string>& names) const {
    std::vector<std::string> kept;
    for (const std::string& line : gLines)
        for (const std::string& n : names)
            if (line.compare(0, n.size(), n) == 0 && (line.size() == n.size() || line[n.size()] == ' ')) {
                kept.push_back(line);
                // One match is enough: a line is kept once even if two names fit it, such as
                // "CamSelect" and "CamSelect 1".
                break;
            }
    return kept;
}
// The text is copied, so name need not outlive the call, but it must not be null. Naming a screen
// again replaces its name, and names carry over from one trace to the next.
void CallTrace::NameScreen(const ScreenRecord* screen, const char* name) { ScreenNames()[screen] = name; }

#define TRACED(sym, Ret, Params, Args, ...) \
    extern "C" Ret __real_##sym Params;     \
    extern "C" Ret __wrap_##sym Params {    \
        Call call;                          \
        if (call.top) Note(__VA_ARGS__);    \
        return __real_##sym Args;           \
    }

// The 3D device, the scene and its lights.
TRACED(_Z11Graph3DInitP9WindowObj, int32_t, (WindowObj * w), (w), "Graph3DInit")
TRACED(_Z19Graph3DClearBuffersv, void, (), (), "Graph3DClearBuffers")
TRACED(_Z14Graph3DReleasev, void, (), (), "Graph3DRelease")
TRACED(_Z10SceneStartv, void, (), (), "SceneStart")
TRACED(_Z15SceneFreeToBasev, void, (), (), "SceneFreeToBase")
TRACED(_Z9SceneLoadPKc, void, (const char* n), (n), "SceneLoad %s", n)
TRACED(_Z15ShadowMatrixSetffff, void, (float a, float b, float c, float h), (a, b, c, h), "ShadowMatrixSet %.1f", h)
TRACED(_Z15AmbientLightSetiiii, void, (int32_t r, int32_t g, int32_t b, int32_t a), (r, g, b, a), "AmbientLightSet %d",
       a)
TRACED(_Z22DirectionalLightCreatefffffffPP14IDirect3DLight, void,
       (float r, float g, float b, float a, float x, float y, float z, IDirect3DLight** l), (r, g, b, a, x, y, z, l),
       "DirectionalLightCreate")
TRACED(_Z18LightAmbientAltSetiiii, void, (int32_t r, int32_t g, int32_t b, int32_t a), (r, g, b, a),
       "LightAmbientAltSet %d %d %d %d", r, g, b, a)
TRACED(_Z22LightDirectionalAltSetfffffff, void, (float r, float g, float b, float a, float x, float y, float z),
       (r, g, b, a, x, y, z), "LightDirectionalAltSet %.0f %.0f %.0f %.1f %.1f %.0f %.1f", r, g, b, a, x, y, z)
TRACED(_Z13ProjectionSetfff, void, (float n, float f, float s), (n, f, s), "ProjectionSet %.1f %.1f %.2f", n, f, s)
TRACED(_Z12LightFlagSetv, void, (), (), "LightFlagSet")
// Cameras and the recorder.
TRACED(_Z14CamRegisterAllv, void, (), (), "CamRegisterAll")
TRACED(_Z9CamSelectiPf, void, (int32_t c, float* t), (c, t), "CamSelect %d", c)
TRACED(_Z9CamSwitchiPf, void, (int32_t c, float* t), (c, t), "CamSwitch %d", c)
TRACED(_Z7CamStepv, int32_t, (), (), "CamStep")
TRACED(_Z7RecInitv, void, (), (), "RecInit")
TRACED(_Z8RecStartv, void, (), (), "RecStart")
TRACED(_Z7RecStopv, void, (), (), "RecStop")
TRACED(_Z16RecSetReplayModei, void, (int32_t m), (m), "RecSetReplayMode %d", m)
// Loading: the match's records, models, overlays, the slider.
TRACED(_Z13MatchPlayInitv, void, (), (), "MatchPlayInit")
TRACED(_Z12BControlInitv, void, (), (), "BControlInit")
TRACED(_Z12ModelLibOpenv, void, (), (), "ModelLibOpen")
TRACED(_Z13ModelLibClosev, void, (), (), "ModelLibClose")
TRACED(_Z14Menu3dResetAllv, void, (), (), "Menu3dResetAll")
TRACED(_Z18LoadingSliderStartv, void, (), (), "LoadingSliderStart")
TRACED(_Z16LoadingSliderSetf, void, (float f), (f), "LoadingSliderSet %.1f", f)
TRACED(_Z15PlayerModelLoadPKc, Visual*, (const char* f), (f), "PlayerModelLoad %s", f)
TRACED(_Z11HudBarsLoadv, void, (), (), "HudBarsLoad")
TRACED(_Z16DevSelResetFlagsv, void, (), (), "DevSelResetFlags")
TRACED(_Z14TimeBannerLoadv, void, (), (), "TimeBannerLoad")
TRACED(_Z9RadarLoadv, void, (), (), "RadarLoad")
TRACED(_Z15RadarSetVisiblei, void, (int32_t on), (on), "RadarSetVisible %d", on)
TRACED(_Z12PowerBarInitv, void, (), (), "PowerBarInit")
TRACED(_Z18PowerBarDrawLabelsv, void, (), (), "PowerBarDrawLabels")
TRACED(_Z14ReplayMenuLoadv, void, (), (), "ReplayMenuLoad")
// Sounds and music.
TRACED(_Z10SndScnLoadj, int, (uint32_t n), (n), "SndScnLoad %u", n)
TRACED(_Z12SndScnUnloadj, void, (uint32_t n), (n), "SndScnUnload %u", n)
TRACED(_Z9SndAttachPKc, int, (const char* c), (c), "SndAttach %s", c)
TRACED(_Z9SndDetachPKc, void, (const char* c), (c), "SndDetach %s", c)
TRACED(_Z15SndMasterFadeInj, void, (uint32_t ms), (ms), "SndMasterFadeIn %u", ms)
TRACED(_Z19SndMasterFadeCancelv, void, (), (), "SndMasterFadeCancel")
TRACED(_Z10SndStopAllv, void, (), (), "SndStopAll")
TRACED(_Z11CdPlayQueuejjjPKjj, int, (uint32_t m, uint32_t r, uint32_t i, const uint32_t* q, uint32_t c),
       (m, r, i, q, c), "CdPlayQueue")
// The line-up and the match's modules.
TRACED(_Z12BallMoteInitv, void, (), (), "BallMoteInit")
TRACED(_Z14TeamSlotAssignaa, void, (int8_t s, int8_t f), (s, f), "TeamSlotAssign %d %d", s, f)
TRACED(_Z19PlayerModelSetValueii, void, (int32_t s, int32_t f), (s, f), "PlayerModelSetValue %d %d", s, f)
TRACED(_Z18ScenePlayerSetAnimii, void, (int32_t s, int32_t on), (s, on), "ScenePlayerSetAnim %d %d", s, on)
TRACED(_Z16MatchModulesInitv, void, (), (), "MatchModulesInit")
TRACED(_Z16MatchModulesExitv, void, (), (), "MatchModulesExit")
TRACED(_Z21InputReadAllForViewerv, void, (), (), "InputReadAllForViewer")
TRACED(_Z20HumanCtlReadChannelsv, void, (), (), "HumanCtlReadChannels")
TRACED(_Z6AiInitv, void, (), (), "AiInit")
TRACED(_Z6AiExitv, void, (), (), "AiExit")
// Timing, fades and the frame-rate log.
TRACED(_Z8FpsResetv, void, (), (), "FpsReset")
TRACED(_Z8FpsCountv, void, (), (), "FpsCount")
TRACED(_Z11FpsLogWritev, void, (), (), "FpsLogWrite")
TRACED(_Z14FrameTimeDeltav, uint32_t, (), (), "FrameTimeDelta")
TRACED(_Z11FadeInStartf, void, (float ms), (ms), "FadeInStart %.0f", ms)
TRACED(_Z12FadeOutStartf, void, (float ms), (ms), "FadeOutStart %.0f", ms)
TRACED(_Z10FadeInDonev, int32_t, (), (), "FadeInDone")
TRACED(_Z11FadeOutDonev, int32_t, (), (), "FadeOutDone")
// The match frame.
TRACED(_Z10ScreenPushP12ScreenRecord, void, (ScreenRecord * s), (s), "ScreenPush %s", ScreenName(s))
TRACED(_Z13HudBannerDonev, bool, (), (), "HudBannerDone")
TRACED(_Z13HudBannerDrawv, void, (), (), "HudBannerDraw")
TRACED(_Z12RadarVisiblev, int32_t, (), (), "RadarVisible")
TRACED(_Z19SceneMenuFrameBeginv, void, (), (), "SceneMenuFrameBegin")
TRACED(_Z20InputMenuBackPressedv, int32_t, (), (), "InputMenuBackPressed")
TRACED(_Z12HumanCtlTickv, int32_t, (), (), "HumanCtlTick")
TRACED(_Z19PowerBarSetLabelsOni, void, (int32_t on), (on), "PowerBarSetLabelsOn %d", on)
TRACED(_Z15SceneRenderRootv, void, (), (), "SceneRenderRoot")
TRACED(_Z14MatchPlayFramev, void, (), (), "MatchPlayFrame")
TRACED(_Z11AnimStepAllv, void, (), (), "AnimStepAll")
TRACED(_Z13BControlFramev, void, (), (), "BControlFrame")
TRACED(_Z10MatchFramev, void, (), (), "MatchFrame")
TRACED(_Z21PointerChannelReleasei, void, (int32_t m), (m), "PointerChannelRelease %d", m)
TRACED(_Z16TimeBannerUpdatev, void, (), (), "TimeBannerUpdate")
TRACED(_Z9RadarDrawv, void, (), (), "RadarDraw")
TRACED(_Z12PowerBarDrawv, void, (), (), "PowerBarDraw")
TRACED(_Z16SceneRecordFramev, void, (), (), "SceneRecordFrame")
TRACED(_Z17OutputDebugStringPKc, void, (const char* t), (t), "OutputDebugString %s", t)
TRACED(_Z14ReplayDispatchR11ReplaySteps, void, (ReplaySteps & s), (s), "ReplayDispatch")
