// The eight camera behaviours. All follow one target point with a smoothed
// look-at point and orbit it at a yaw, a pitch and a distance; each keeps the
// view inside the stadium its own way, records the look-at point for the
// replays and, during a replay, takes it back from the recording.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/recorder.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "input/Totinput.h"
#include "input/local_input.h"
#include "match/CControl_internal.h"
#include "match/cambehave_internal.h"
#include "match/camera.h"
#include "match/humanctl.h"

CameraState Cam;
int32_t CamPrimaryChannel = -1;
static int32_t CamListChannels[16];
static int32_t CamListCount = 0;

namespace {

// The pitch lines: the ends at x = +-625, the sides at z = +-437.5.
constexpr float kEnd = 625.0f, kSide = 437.5f;
constexpr float kEnterFront = 62.5f;
constexpr float kTurnPerMs = 0.0015707964f;  // a quarter turn a second
constexpr float kTiltPerMs = 0.0010471976f;  // a sixth of a turn a second
constexpr float kLowPitch = -0.45f, kHighPitch = -0.1963f;
constexpr int32_t kRecLookAt = 6;
constexpr uint8_t kKeyboard = 1, kMenuKeyboard = 2, kMouse = 3;
constexpr uint8_t kFire = 1, kSecond = 2, kTiltUp = 4, kTiltDown = 8;

RepeatSettingsT gSavedRepeat;
float gHoldYaw = 0, gHoldPitch = 0, gHoldDistance = 0;
float gNoTarget[3];

float* Target() { return Cam.Target ? Cam.Target : gNoTarget; }

// ---------------------------------------------------------------- enter and place

enum class From { View, Value, CornerYaw, CornerYawNeg };

struct Setup {
    int32_t zoom, tilt, turn;
    From yawFrom;
    float yaw;
    From pitchFrom;
    float pitch;
    float farLimit, nearLimit;
    float lowPitch, highPitch;
    float placePitch;
    From placeYawFrom;
    float placeYaw;
    float placeDistance;
    bool halfTan;
};

// By camera index; index 0 is unused.
const Setup kSetups[9] = {
    {},
    {1, 1, 1, From::View, 0, From::View, 0, -875.0f, -250.0f, -1.1787964f, -0.1963f, 0, From::Value, 0, 0, false},
    {1, 1, 0, From::View, 0, From::View, 0, -937.5f, -437.5f, kLowPitch, kHighPitch, -0.3536f, From::Value, 0.0f,
     -647.5f, true},
    {1, 1, 0, From::Value, MathPi, From::View, 0, -937.5f, -437.5f, kLowPitch, kHighPitch, -0.3536f, From::Value,
     MathPi, -647.5f, true},
    {1, 1, 0, From::Value, MathHalfPi, From::View, 0, -750.0f, -437.5f, kLowPitch, kHighPitch, -0.363f, From::Value,
     MathHalfPi, -551.25f, true},
    {1, 1, 0, From::Value, -MathHalfPi, From::View, 0, -750.0f, -437.5f, kLowPitch, kHighPitch, -0.363f, From::Value,
     -MathHalfPi, -551.25f, true},
    {1, 1, 0, From::CornerYaw, 1, From::View, 0, -937.5f, -437.5f, kLowPitch, kHighPitch, -0.3542f, From::CornerYaw, -1,
     -633.75f, true},
    {1, 1, 0, From::CornerYawNeg, 1, From::View, 0, -937.5f, -437.5f, kLowPitch, kHighPitch, -0.3542f,
     From::CornerYawNeg, -1, -633.75f, true},
    {1, 0, 0, From::Value, MathHalfPi, From::Value, -1.3707963f, -937.5f, -437.5f, 0.0f, 0.0f, -MathHalfPi, From::Value,
     MathHalfPi, -803.75f, false},
};

// The corner cameras' yaw looks from the corner (625, -437.5) along the
// diagonal; their default view is given with the far end's sign. For them
// the table's yaw values are the sign of the end.
float CornerYaw(float sign625) { return TabHeading(kSide, sign625 * kEnd); }

float YawOf(From from, float value) {
    switch (from) {
    case From::CornerYaw: return CornerYaw(value < 0 ? -1.0f : 1.0f);
    case From::CornerYawNeg: return -CornerYaw(value < 0 ? -1.0f : 1.0f);
    default: return value;
    }
}

void ComputeMargin() {
    const float hf = CamHalfField();
    Cam.Margin = -Cam.Distance * TabSin(hf) / TabCos(hf - std::fabs(Cam.Pitch)) * 0.6f;
}

int32_t CommonEnter(int32_t camera, float* target) {
    const Setup& s = kSetups[camera];
    Cam.Target = target;
    std::memcpy(Cam.LookAt, Target(), sizeof Cam.LookAt);
    std::memcpy(Cam.PrevTarget, Target(), sizeof Cam.PrevTarget);
    CameraGetState(Cam.EnterMatrix, Cam.EnterPosition, &Cam.EnterParams[0], &Cam.EnterParams[1], &Cam.EnterParams[2]);
    ProjectionGet(&Cam.Front, &Cam.Back, &Cam.Field);
    ProjectionSet(kEnterFront, Cam.Back, Cam.Field);
    const float* m = Cam.EnterMatrix;
    Cam.MayZoom = s.zoom;
    Cam.MayTilt = s.tilt;
    Cam.MayTurn = s.turn;
    Cam.Yaw = s.yawFrom == From::View ? -TabHeading(m[10], m[2]) : YawOf(s.yawFrom, s.yaw);
    Cam.Pitch = s.pitchFrom == From::View ? TabHeading(TabLength2D(m[10], m[2]), m[6]) : s.pitch;
    Cam.Distance = Cam.EnterParams[2];
    Cam.UsedDistance = Cam.Distance;
    Cam.FarLimit = s.farLimit;
    Cam.NearLimit = s.nearLimit;
    Cam.LowPitch = s.lowPitch;
    Cam.HighPitch = s.highPitch;
    // A new camera starts following at once.
    Cam.Frozen = Cam.PastEnd = 0;
    ComputeMargin();
    const float hf = CamHalfField();
    if (s.halfTan) Cam.HalfTan = TabSin(hf) / TabCos(hf);
    // Both corner cameras work in corner A's frame (corner B mirrored in x).
    const float yaw0 = CornerYaw(1.0f);
    Cam.CornerSn = -TabSin(yaw0);
    Cam.CornerCs = std::fabs(TabCos(yaw0));
    Cam.CornerLatZ = TabSin(yaw0);
    Cam.CornerDepth = std::fabs(2.0f * kEnd / TabSin(yaw0));
    return 0;
}

// The default view around a point. The active camera also takes back the
// angles and distance the user may change, so that the default shows.
void CommonPlace(int32_t camera, float* point) {
    const Setup& s = kSetups[camera];
    const float yaw = YawOf(s.placeYawFrom, s.placeYaw);
    CameraSetAngles(s.placePitch, yaw);
    CameraSetState(point, 0.0f, 0.0f, s.placeDistance);
    if (camera != CameraHost.Current) return;
    if (Cam.MayTurn) Cam.Yaw = yaw;
    if (Cam.MayTilt) Cam.Pitch = s.placePitch;
    if (Cam.MayZoom) Cam.Distance = s.placeDistance;
}

// ---------------------------------------------------------------- free-camera input

bool CamChannelValid(int32_t ch) { return TotInputCurrent && ch >= 0 && ch < TotInputChannelCount(); }

void TakeChannels() {
    CamInput.CamInputActive = 1;
    const int32_t n = TotInputChannelCount();
    TotInputSaveModes();
    CamPrimaryChannel = -1;
    CamListCount = 0;
    for (int32_t ch = 0; ch < n && vTotInpChn; ++ch) {
        if (vTotInpChn[ch].MachineId != RemoteMachineId()) continue;
        const uint8_t kind = vTotInpChn[ch].Kind;
        if (kind == kKeyboard) {
            TotInputEnable(ch, 1);
            CamPrimaryChannel = ch;
        } else if (kind == kMenuKeyboard) {
            TotInputEnable(ch, 1);
            TotInputSetChannelMode(ch, INPUT_MODE_GAME);
            MenuOwnerChannel = int8_t(ch);
        } else if (kind != kMouse) {
            TotInputEnable(ch, 1);
            TotInputSetChannelMode(ch, INPUT_MODE_GAME);
            if (CamListCount < int32_t(std::size(CamListChannels))) CamListChannels[CamListCount++] = ch;
        }
    }
    if (CamPrimaryChannel >= 0) {
        TotInputSetChannelMode(CamPrimaryChannel, INPUT_MODE_MENU);
        HumanCtl.HumanCtlKeyboardChannel = CamPrimaryChannel;
    }
    LocalInputGetRepeat(&gSavedRepeat);
    RepeatSettingsT quick = gSavedRepeat;
    quick.Mode = 1;
    quick.Delay = 0;
    LocalInputSetRepeat(&quick);
}

void GiveChannels() {
    CamInput.CamInputActive = 0;
    LocalInputSetRepeat(&gSavedRepeat);
    TotInputRestoreModes();
}

void HoldView() {
    if (CamInput.CamHoldView) {
        if (!CamInput.CamHoldViewLast) {
            gHoldYaw = Cam.Yaw;
            gHoldPitch = Cam.Pitch;
            gHoldDistance = Cam.Distance;
        }
        Cam.Yaw = gHoldYaw;
        Cam.Pitch = gHoldPitch;
        Cam.Distance = gHoldDistance;
    }
    CamInput.CamHoldViewLast = CamInput.CamHoldView;
}

void ReadInput() {
    ComputeMargin();
    const float t = FrameMs;
    int32_t x = 0, y = 0, held = 0;
    if (CamChannelValid(CamPrimaryChannel)) {
        x += TotInputCurrent[CamPrimaryChannel].X;
        y += TotInputCurrent[CamPrimaryChannel].Y;
    }
    for (int32_t i = 0; i < CamListCount; ++i) {
        if (!CamChannelValid(CamListChannels[i])) continue;
        const TotInputData& d = TotInputCurrent[CamListChannels[i]];
        x += d.X;
        y += d.Y;
        if (d.Action & kFire) ++held;
    }
    if (Cam.MayTurn) {
        if (x >= 1) Cam.Yaw -= t * kTurnPerMs;
        else if (x < 0) Cam.Yaw += t * kTurnPerMs;
    }
    int32_t v = -y;
    if (CamChannelValid(CamPrimaryChannel)) {
        const uint8_t a = TotInputCurrent[CamPrimaryChannel].Action;
        if (held >= 1) {
            if (a & kTiltDown) v -= 1;
            if (a & kTiltUp) v += 1;
        } else if (Cam.MayTilt) {
            if (a & kTiltDown) Cam.Pitch -= t * kTiltPerMs;
            if (a & kTiltUp) Cam.Pitch += t * kTiltPerMs;
        }
    }
    if (Cam.MayTilt && held >= 1) {
        if (v >= 1) Cam.Pitch += t * kTiltPerMs;
        else if (v < 0) Cam.Pitch -= t * kTiltPerMs;
    } else if (Cam.MayZoom) {
        if (v >= 1) Cam.Distance += t / 3.0f;
        else if (v < 0) Cam.Distance -= t / 3.0f;
    }
    // The pointer dragged on empty space turns and tilts; its second button
    // zooms.
    if (!CamChannelValid(CameraHost.PointerChannel)) return;
    const TotInputData& m = TotInputCurrent[CameraHost.PointerChannel];
    const float w = float(ScreenWidth > 0 ? ScreenWidth : 640), h = float(ScreenHeight > 0 ? ScreenHeight : 480);
    if ((m.Action & kFire) && CameraHost.PointerFree) {
        if (Cam.MayTilt) Cam.Pitch += t * kTiltPerMs * 3.0f / h * -(float(m.Y) - h * 0.5f);
        if (Cam.MayTurn) Cam.Yaw += t * -kTurnPerMs * 3.0f / w * (float(m.X) - w * 0.5f);
    } else if (Cam.MayZoom && (m.Action & kSecond)) {
        Cam.Distance += t / 3.0f * 4.0f / h * -(float(m.Y) - h * 0.5f);
    }
}

void Input() {
    if (CamInput.CamInputRequest && !CamInput.CamInputActive) TakeChannels();
    else if (!CamInput.CamInputRequest && CamInput.CamInputActive) GiveChannels();
    else if (!CamInput.CamInputRequest) HoldView();
    else ReadInput();
}

// ---------------------------------------------------------------- look-at, limits

void Smooth() {
    if (ReplayMode) {
        std::memcpy(Cam.LookAt, SceneCameraVector, sizeof Cam.LookAt);
        return;
    }
    if (!Cam.Frozen) {
        float* t = Target();
        const float h = Cam.Margin;
        if (t[1] > h) t[1] -= h;
        else t[1] = 0.0f;
        if (t[1] > 1.5f * h) t[1] = 1.5f * h;
        for (int k = 0; k < 3; ++k)
            Cam.LookAt[k] = Cam.LookAt[k] + (t[k] - Cam.PrevTarget[k]) * 0.4f - (Cam.LookAt[k] - t[k]) * 0.2f;
        std::memcpy(Cam.PrevTarget, t, sizeof Cam.PrevTarget);
    }
    RecWriteObject(Cam.LookAt, kRecLookAt);
}

void ClampPitch() {
    if (Cam.Pitch < Cam.LowPitch) Cam.Pitch = Cam.LowPitch;
    if (Cam.Pitch > Cam.HighPitch) Cam.Pitch = Cam.HighPitch;
}

void ClampDistance() {
    if (Cam.Distance < Cam.FarLimit) Cam.Distance = Cam.FarLimit;
    if (Cam.Distance > Cam.NearLimit) Cam.Distance = Cam.NearLimit;
}

// The camera stays within 1000 units of the pitch centre: its distance is
// shortened where the sphere would be left.
void SphereLimit(const float* r) {
    const float p[4] = {Cam.LookAt[0], Cam.LookAt[1], Cam.LookAt[2], 0.0f};
    float v[4];
    VectorTransform(p, r, v);
    const float room = 1000000.0f - v[0] * v[0] - v[1] * v[1];
    const float limit = -std::sqrt(room > 0.0f ? room : 0.0f) - v[2];
    Cam.UsedDistance = Cam.Distance < limit ? limit : Cam.Distance;
}

// g: how far the lower screen edge reaches in front of the look-at point.
float EdgeReach(float distance) {
    const float hf = CamHalfField(), a = std::fabs(Cam.Pitch);
    return TabCos(hf + a) / TabSin(hf + a) * TabSin(a) * distance;
}

// ---------------------------------------------------------------- side and end cameras

// A side or end camera: the axis it looks along (depth: z for the side
// cameras, x for the end ones), the side of the pitch it stands on, and the
// lines of both axes.
struct Stand {
    int32_t depth, lateral;
    float sign;       // +1: the camera stands beyond the positive line
    float depthLine;  // its own line (437.5 side cameras, 625 end cameras)
    float lateralLine;
    float insideYaw;
    float outer;     // the stadium's wall behind the camera's line
    bool rotationK;  // e from element 10 of the view rotation (side A)
};
constexpr Stand kSideA = {2, 0, -1.0f, kSide, kEnd, 0.0f, 500.0f, true};
constexpr Stand kSideB = {2, 0, 1.0f, kSide, kEnd, MathPi, 500.0f, false};
constexpr Stand kEndA = {0, 2, 1.0f, kEnd, kSide, MathHalfPi, 687.5f, false};
constexpr Stand kEndB = {0, 2, -1.0f, kEnd, kSide, -MathHalfPi, 687.5f, false};

// Past a line across the camera's view the camera turns toward the target
// from the corner on its own side; past its own line the look-at stops until
// the target is back inside; past the far line the target is only held in.
void StandTarget(const Stand& s) {
    float* t = Target();
    const float lat = t[s.lateral];
    if (lat > s.lateralLine || lat < -s.lateralLine) {
        const float edge = lat > s.lateralLine ? s.lateralLine : -s.lateralLine;
        if (!Cam.Frozen) {
            float ref[3] = {0.0f, 0.0f, 0.0f};
            ref[s.lateral] = edge;
            ref[s.depth] = s.sign * s.depthLine;
            Cam.Yaw = -TabHeading(t[2] - ref[2], t[0] - ref[0]);
        }
        t[s.lateral] = edge;
        Cam.PastEnd = 1;
    } else {
        Cam.Yaw = s.insideYaw;
    }
    const float d = t[s.depth];
    if (s.sign * d > s.depthLine) {
        t[s.depth] = s.sign * s.depthLine;
        if (!Cam.PastEnd) Cam.Frozen = 1;
    } else if (-s.sign * d > s.depthLine) {
        t[s.depth] = -s.sign * s.depthLine;
    } else {
        Cam.Frozen = Cam.PastEnd = 0;
    }
}

// Keeps the camera in front of the stadium's wall behind it and the view's
// sides inside the pitch once the camera stands beyond its line.
void StandAdjust(const Stand& s, const float* r, float* a) {
    const float d = Cam.UsedDistance;
    const float k = s.rotationK ? std::fabs(r[10]) : std::fabs(TabCos(Cam.Pitch));
    const float e = k * d, g = EdgeReach(d);
    const float lim = s.sign * (s.outer + e - g);
    if (s.sign * a[s.depth] > s.sign * lim) a[s.depth] = lim;
    const float c = a[s.depth] - s.sign * e;
    if (s.sign * c > s.depthLine) {
        const float w = (s.sign * c - s.depthLine) * Cam.HalfTan;
        if (a[s.lateral] - w < -s.lateralLine) a[s.lateral] = -s.lateralLine + w;
        else if (a[s.lateral] + w > s.lateralLine) a[s.lateral] = s.lateralLine - w;
    }
}

int8_t StandStep(const Stand& s) {
    Input();
    StandTarget(s);
    Smooth();
    ClampPitch();
    ClampDistance();
    const float* r = CameraSetAngles(Cam.Pitch, Cam.Yaw);
    SphereLimit(r);
    float a[3] = {Cam.LookAt[0], Cam.LookAt[1], Cam.LookAt[2]};
    StandAdjust(s, r, a);
    CameraSetState(a, 0.0f, 0.0f, Cam.UsedDistance);
    return 0;
}

// ---------------------------------------------------------------- corner cameras

// Corner B is corner A mirrored in x: its points are mirrored, worked on as
// corner A's and mirrored back.
void CornerTarget(bool mirror) {
    float* t = Target();
    float x = mirror ? -t[0] : t[0], z = t[2];
    if (z > kSide) x += (z - kSide) * 1.4285714f;
    if (x < -kEnd) z -= (-kEnd - x) * 0.7f;
    z = z > kSide ? kSide : z < -kSide ? -kSide : z;
    x = x > kEnd ? kEnd : x < -kEnd ? -kEnd : x;
    t[0] = mirror ? -x : x;
    t[2] = z;
}

void Move(float* a, float amount, float ax, float az) {
    a[0] += amount * ax;
    a[2] += amount * az;
}

void CornerAdjust(bool mirror, float* point) {
    float a[3] = {mirror ? -point[0] : point[0], point[1], point[2]};
    const float sn = Cam.CornerSn, cs = Cam.CornerCs, lz = Cam.CornerLatZ;
    const float c = std::fabs(TabCos(Cam.Pitch)) * Cam.Distance;
    const float g = EdgeReach(Cam.UsedDistance);
    // In front of the wall behind the corner.
    const float u = (g - c) * sn + 650.0f, v = (g - c) * cs - 462.5f;
    const float d = (a[0] - u) * sn + (a[2] - v) * cs;
    if (d < 0.0f) Move(a, -d, sn, cs);
    Cam.UsedDistance = Cam.Distance;
    // The view's sides within the pitch, from the corner (625, -437.5).
    auto lateral = [&] { return (a[0] - kEnd) * cs + (a[2] + kSide) * lz; };
    auto depth = [&] { return (a[0] - kEnd) * sn + (a[2] + kSide) * cs; };
    const float q = depth();
    if (q > 0.0f) {
        const float reach = c * Cam.HalfTan;
        const float r = (Cam.CornerDepth - q) * 0.7f, t = lateral() - (reach + 25.0f);
        if (r < t) Move(a, -(t - r), cs, lz);
        const float q2 = std::max(depth(), Cam.CornerDepth / 2.0f);
        const float n = -q2 * 0.7f, m = reach + lateral();
        if (m < n) Move(a, -(m - n), cs, lz);
    }
    point[0] = mirror ? -a[0] : a[0];
    point[1] = a[1];
    point[2] = a[2];
}

int8_t CornerStep(bool mirror) {
    Input();
    ClampDistance();
    CornerTarget(mirror);
    Smooth();
    ClampPitch();
    CameraSetAngles(Cam.Pitch, Cam.Yaw);
    float a[3] = {Cam.LookAt[0], Cam.LookAt[1], Cam.LookAt[2]};
    CornerAdjust(mirror, a);
    CameraSetState(a, 0.0f, 0.0f, Cam.Distance);
    return 0;
}

// ---------------------------------------------------------------- overhead camera

// The picture's edges stay within the stadium.
void OverheadTarget() {
    float* t = Target();
    const float hf = CamHalfField();
    const float tanHalf = TabSin(hf) / TabCos(hf);
    const float w = float(ScreenWidth > 0 ? ScreenWidth : 640), h = float(ScreenHeight > 0 ? ScreenHeight : 480);
    const float ez = -tanHalf * Cam.Distance, ex = h / w * -tanHalf * Cam.Distance;
    auto hold = [](float& p, float e, float wall) {
        if (p + e > wall) p -= p + e - wall;
        else if (p - e < -wall) p += -wall - (p - e);
    };
    hold(t[2], ez, 500.0f);
    hold(t[0], ex, 687.5f);
}

// ---------------------------------------------------------------- the callbacks

template <int32_t N>
int32_t EnterOf(float* target) {
    return CommonEnter(N, target);
}

template <int32_t N>
void PlaceOf(float* point) {
    CommonPlace(N, point);
}

template <const Stand& S>
int8_t StandStepOf() {
    return StandStep(S);
}

template <bool Mirror>
int8_t CornerStepOf() {
    return CornerStep(Mirror);
}

int8_t FreeStep() {
    Input();
    ClampPitch();
    ClampDistance();
    Smooth();
    SphereLimit(CameraSetAngles(Cam.Pitch, Cam.Yaw));
    CameraSetState(Cam.LookAt, 0.0f, 0.0f, Cam.UsedDistance);
    return 0;
}

int8_t OverheadStep() {
    Input();
    ClampDistance();
    OverheadTarget();
    Smooth();
    ProjectionSet(kEnterFront, Cam.Back, Cam.Field);
    CameraSetAngles(Cam.Pitch, Cam.Yaw);
    CameraSetState(Cam.LookAt, 0.0f, 0.0f, Cam.Distance);
    return 0;
}

}  // namespace

const CameraBehaviour CameraBehaviours[8] = {
    {EnterOf<1>, FreeStep, nullptr},
    {EnterOf<2>, StandStepOf<kSideA>, PlaceOf<2>},
    {EnterOf<3>, StandStepOf<kSideB>, PlaceOf<3>},
    {EnterOf<4>, StandStepOf<kEndA>, PlaceOf<4>},
    {EnterOf<5>, StandStepOf<kEndB>, PlaceOf<5>},
    {EnterOf<6>, CornerStepOf<false>, PlaceOf<6>},
    {EnterOf<7>, CornerStepOf<true>, PlaceOf<7>},
    {EnterOf<8>, OverheadStep, PlaceOf<8>},
};

void CameraReset() {
    std::memset(CameraRegistry.CameraControls, 0, sizeof CameraRegistry.CameraControls);
    std::memset(CameraRegistry.CameraViews, 0, sizeof CameraRegistry.CameraViews);
    CameraRegistry.NCameras = 1;
    CameraHost.Current = -1;
    CamInput.CamInputRequest = CamInput.CamInputActive = CamInput.CamHoldView = CamInput.CamHoldViewLast = 0;
    CameraHost.Target[0] = CameraHost.Target[1] = CameraHost.Target[2] = 0.0f;
    CameraHost.AimYaw = 0.0f;
    Cam = CameraState{};
    CamPrimaryChannel = -1;
    CamListCount = 0;
    gSavedRepeat = RepeatSettingsT{};
    gHoldYaw = gHoldPitch = gHoldDistance = 0.0f;
}
