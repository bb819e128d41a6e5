// The camera registry: a fixed table of camera behaviours, the active one,
// the switch that leaves the old camera and enters the new, and a saved view
// per camera so that a camera resumes where it was left.
#include <cstdio>
#include <cstring>

#include "engine/convrender.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "match/CControl_internal.h"
#include "match/cambehave_internal.h"
#include "match/camera.h"
#include "platform/win32.h"

CameraRegistryState CameraRegistry;
CameraInputState CamInput;

namespace {
constexpr float kCameraField = 0.82f;
constexpr float kFront = 50.0f, kBack = 60000.0f;

// An index outside the registered cameras is a caller's slip: it is
// reported and changes nothing.
bool Registered(int32_t camera, const char* what) {
    if (camera >= 1 && camera < CameraRegistry.NCameras) return true;
    char line[96];
    std::snprintf(line, sizeof line, "%s: no camera %d\n", what, int(camera));
    OutputDebugString(line);
    return false;
}

void LeaveCurrent() {
    if (CameraHost.Current >= 1 && CameraHost.Current < CameraRegistry.NCameras &&
        CameraRegistry.CameraControls[CameraHost.Current].Leave)
        CameraRegistry.CameraControls[CameraHost.Current].Leave();
}

void EnterCamera(int32_t camera, float* target) {
    CamApplyProjection(camera);
    if (CameraRegistry.CameraControls[camera].Enter) CameraRegistry.CameraControls[camera].Enter(target);
}
}  // namespace

void CamRegister(int32_t (*enter)(float*), int8_t (*step)(), void (*leave)(), void (*place)(float*), float field,
                 int32_t reserved) {
    if (CameraRegistry.NCameras >= MAXCAMERAS)
        FatalError("NCameras<MAXCAMERAS", "CControl", __LINE__, "Maximunm Number Of Camera Controls Exceeded", nullptr);
    CameraRegistry.CameraControls[CameraRegistry.NCameras] = {enter, step, leave, place, field * 0.5f, reserved};
    ++CameraRegistry.NCameras;
}

void CamRegisterAll() {
    CamInput.CamInputRequest = CamInput.CamInputActive = CamInput.CamHoldView = CamInput.CamHoldViewLast = 0;
    CameraRegistry.NCameras = 1;
    CameraHost.Current = -1;
    std::memset(CameraRegistry.CameraControls, 0, sizeof CameraRegistry.CameraControls);
    // A camera without a view of this match resumes nothing.
    std::memset(CameraRegistry.CameraViews, 0, sizeof CameraRegistry.CameraViews);
    for (const CameraBehaviour& b : CameraBehaviours) {
        CamRegister(b.Enter, b.Step, nullptr, b.Place, kCameraField, -1);
        if (!b.Place) continue;
        // Every camera but the free one starts with its default view of the
        // pitch centre.
        float centre[3] = {0.0f, 0.0f, 0.0f};
        CamPlace(CameraRegistry.NCameras - 1, centre);
        CamSaveView(CameraRegistry.NCameras - 1);
    }
}

void CamSelect(int32_t camera, float* target) {
    const int32_t index = camera < 0 ? -camera : camera;
    if (index == CameraHost.Current) return;
    if (!Registered(index, "CamSelect")) return;
    LeaveCurrent();
    CameraHost.Current = index;
    if (camera < 0 && CameraRegistry.CameraControls[index].Place) CameraRegistry.CameraControls[index].Place(target);
    EnterCamera(index, target);
}

void CamSwitch(int32_t camera, float* target) {
    if (!Registered(camera, "CamSwitch")) return;
    CameraView& v = CameraRegistry.CameraViews[camera];
    // A camera that never saved a view (the free camera) starts from the
    // view the engine has: an unsaved view has no direction.
    if (v.Saved) {
        float direction[3] = {v.Matrix[2], v.Matrix[6], v.Matrix[10]};
        CameraLookAt(v.Position, v.Params[0], v.Params[1], v.Params[2], direction);
    }
    if (camera != CameraHost.Current) {
        LeaveCurrent();
        CameraHost.Current = camera;
    }
    EnterCamera(camera, target);
}

void CamSaveView(int32_t camera) {
    if (camera < 0 || camera >= MAXCAMERAS) return;
    CameraView& v = CameraRegistry.CameraViews[camera];
    CameraGetState(v.Matrix, v.Position, &v.Params[0], &v.Params[1], &v.Params[2]);
    v.Saved = 1;
}

void CamPlace(int32_t camera, float* point) {
    if (!Registered(camera, "CamPlace")) return;
    if (CameraRegistry.CameraControls[camera].Place) CameraRegistry.CameraControls[camera].Place(point);
}

void CamApplyProjection(int32_t camera) {
    if (camera < 0 || camera >= MAXCAMERAS) return;
    const float h = CameraRegistry.CameraControls[camera].HalfField;
    if (h > 0.0f) ProjectionSet(kFront, kBack, TabSin(h) / TabCos(h));
}

int32_t CamStep() {
    if (CameraHost.Current < 1 || CameraHost.Current >= CameraRegistry.NCameras ||
        !CameraRegistry.CameraControls[CameraHost.Current].Step)
        return 0;
    return int32_t(CameraRegistry.CameraControls[CameraHost.Current].Step());
}

float CamHalfField() {
    if (CameraHost.Current < 0 || CameraHost.Current >= MAXCAMERAS) return 0.0f;
    return CameraRegistry.CameraControls[CameraHost.Current].HalfField;
}
