// The Direct3D objects: the Direct3D object, device profiles and
// enumeration, devices with their states, matrices and execute buffers,
// viewports, lights, materials and texture handles. The vertex pipeline is
// in d3d_exec.cpp.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/d3d_internal.h"

// Implements the Direct3D interfaces on top of plain core structs. The two versions of the device,
// viewport, material and texture interfaces are thin faces of one core, so both forward to the
// same static helpers and share one reference count. Cores link to each other with plain pointers
// (device to viewports and buffers, viewport to lights), and each final Release cuts those links
// before the memory goes. A program gets in through the DirectDraw query hooks, creates a device
// from a registered profile, adds a viewport with data, and draws between BeginScene and EndScene.
// The drawing itself is handed to the D3DRun functions.
const IID IID_IDirect3D2 = {0x6a3d0001, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
// These ids differ only in their first field, so a new one needs a value there that is not yet
// taken. The QueryInterface helpers compare the whole id.
const IID IID_IDirect3DDevice = {0x6a3d0002, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DDevice2 = {0x6a3d0003, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DViewport = {0x6a3d0004, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DViewport2 = {0x6a3d0005, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DMaterial = {0x6a3d0006, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DMaterial2 = {0x6a3d0007, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DLight = {0x6a3d0008, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DTexture = {0x6a3d0009, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DTexture2 = {0x6a3d000a, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const IID IID_IDirect3DExecuteBuffer = {0x6a3d000b, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
// The two device GUIDs name profiles, not interfaces: FindProfile looks them up when a device is
// created, and DeviceQuery does not answer to them.
const GUID IID_IDirect3DHALDevice = {0x6a3d0100, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};
const GUID IID_IDirect3DRGBDevice = {0x6a3d0101, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x33, 0x64}};

static int gD3DLive = 0;  // live Direct3D objects of every kind (D3DLiveObjects)
// The create functions raise the count once an object is complete, and the Release that reaches
// zero lowers it. Two interfaces on one core count as one object. The texture functions leave it
// alone, since a texture lives with its source.
int D3DLiveObjects() { return gD3DLive; }

namespace {

// ---------------------------------------------------------------- profiles

D3DDEVICEDESC CapableDesc() {
    // Zeroed first, so a capability that is not named below reads as absent.
    D3DDEVICEDESC d{};
    d.dwSize = sizeof(D3DDEVICEDESC);
    d.dwFlags = D3DDD_COLORMODEL | D3DDD_DEVCAPS | D3DDD_TRANSFORMCAPS | D3DDD_LIGHTINGCAPS | D3DDD_BCLIPPING |
                D3DDD_LINECAPS | D3DDD_TRICAPS | D3DDD_DEVICERENDERBITDEPTH | D3DDD_DEVICEZBUFFERBITDEPTH |
                D3DDD_MAXBUFFERSIZE | D3DDD_MAXVERTEXCOUNT;
    d.dcmColorModel = D3DCOLOR_RGB;
    d.dwDevCaps = D3DDEVCAPS_FLOATTLVERTEX | D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
                  D3DDEVCAPS_DRAWPRIMTLVERTEX;
    d.dtcTransformCaps = {sizeof(D3DTRANSFORMCAPS), 1};
    d.bClipping = 1;
    d.dlcLightingCaps = {sizeof(D3DLIGHTINGCAPS), 0x3, 1, 8};
    // One set of primitive capabilities is filled in and then copied to both lines and triangles,
    // so a change here affects both.
    D3DPRIMCAPS p{};
    p.dwSize = sizeof(D3DPRIMCAPS);
    p.dwRasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SUBPIXEL;
    p.dwZCmpCaps = 0xFF;
    p.dwSrcBlendCaps = D3DPBLENDCAPS_ZERO | D3DPBLENDCAPS_ONE | D3DPBLENDCAPS_SRCALPHA | D3DPBLENDCAPS_INVSRCALPHA |
                       D3DPBLENDCAPS_BOTHSRCALPHA;
    // Destination blending offers the same factors as source blending. The copy has to come after
    // the source value is complete.
    p.dwDestBlendCaps = p.dwSrcBlendCaps;
    p.dwAlphaCmpCaps = 0xFF;
    p.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB | D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_ALPHAFLATBLEND |
                    D3DPSHADECAPS_ALPHAFLATSTIPPLED | D3DPSHADECAPS_ALPHAGOURAUDBLEND |
                    D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED;
    p.dwTextureCaps =
        D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_TRANSPARENCY;
    p.dwTextureFilterCaps = D3DPTFILTERCAPS_NEAREST | D3DPTFILTERCAPS_LINEAR;
    p.dwTextureBlendCaps = D3DPTBLENDCAPS_DECAL | D3DPTBLENDCAPS_MODULATE | D3DPTBLENDCAPS_DECALALPHA |
                           D3DPTBLENDCAPS_MODULATEALPHA | D3DPTBLENDCAPS_COPY;
    p.dwTextureAddressCaps = 0x1;
    d.dpcLineCaps = p;
    d.dpcTriCaps = p;
    d.dwDeviceRenderBitDepth = DDBD_16;
    d.dwDeviceZBufferBitDepth = DDBD_16;
    d.dwMaxBufferSize = 0;
    // Indices are 16 bits wide in DrawIndexedPrimitive, so this count stays within what they can
    // address.
    d.dwMaxVertexCount = 65535;
    d.dwMinTextureWidth = d.dwMinTextureHeight = 1;
    d.dwMaxTextureWidth = d.dwMaxTextureHeight = 1024;
    return d;
}

// A description with only its size set: the structure is valid to read but claims no capability.
// Profiles use it for the side, hardware or emulation, that they do not offer.
D3DDEVICEDESC EmptyDesc() {
    D3DDEVICEDESC d{};
    d.dwSize = sizeof(D3DDEVICEDESC);
    return d;
}

// The list is built on first use, so it is ready even for code that runs during static
// initialization. It starts with the RGB profile alone; the hardware profile appears only if
// D3DSetDeviceProfiles puts it there.
std::vector<D3DDeviceProfile>& Profiles() {
    static std::vector<D3DDeviceProfile> list{D3DProfileRGB()};
    return list;
}

// Returns a pointer into the live list, which D3DSetDeviceProfiles invalidates, so copy what is
// needed at once as CreateDeviceCore does. If two profiles share a GUID, the first one wins.
const D3DDeviceProfile* FindProfile(REFGUID id) {
    for (const auto& p : Profiles())
        if (p.Guid == id) return &p;
    return nullptr;
}

// Handles of materials and textures are process-wide: one table each,
// handle = index + 1, a released object leaves an empty slot.
std::vector<D3DMaterialCore*>& MaterialTable() {
    // A function-local static, so the table exists before the first handle is asked for, whichever
    // source file asks first. The pointers are not owned: each core clears its own slot when it is
    // destroyed.
    static std::vector<D3DMaterialCore*> t;
    return t;
}
std::vector<D3DTextureCore*>& TextureTable() {
    static std::vector<D3DTextureCore*> t;
    return t;
}

// Zeroing gives the off-diagonal elements, so only the diagonal has to be set.
D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

}  // namespace

// The hardware profile fills the Hardware side and leaves Emulation empty; D3DProfileRGB does the
// reverse. A program that reads both descriptions can tell the two kinds of device apart by which
// side is filled.
D3DDeviceProfile D3DProfileHardware() {
    D3DDeviceProfile p{};
    p.Guid = IID_IDirect3DHALDevice;
    // The texts go into fixed fields of the profile, so a longer one must still fit there with its
    // terminating zero.
    std::strcpy(p.Description, "Hardware 3D device");
    std::strcpy(p.Name, "HAL");
    p.Hardware = CapableDesc();
    // Added to the common capabilities, not replacing them: the hardware device takes execute
    // buffers and textures from video memory as well as from system memory.
    p.Hardware.dwDevCaps |= D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY;
    p.Emulation = EmptyDesc();
    return p;
}

D3DDeviceProfile D3DProfileRGB() {
    D3DDeviceProfile p{};
    p.Guid = IID_IDirect3DRGBDevice;
    std::strcpy(p.Description, "RGB software emulation");
    std::strcpy(p.Name, "RGB Emulation");
    p.Hardware = EmptyDesc();
    p.Emulation = CapableDesc();
    return p;
}

// Replaces the whole list with copies of the given profiles. Devices that already exist are not
// affected, because they hold their own copies of both descriptions.
void D3DSetDeviceProfiles(const D3DDeviceProfile* profiles, int count) {
    auto& list = Profiles();
    list.clear();
    // A null pointer or a count of zero or less restores the default, so the list is never left
    // empty and enumeration has at least one device to offer.
    if (!profiles || count <= 0) {
        list.push_back(D3DProfileRGB());
        return;
    }
    list.assign(profiles, profiles + count);
}

// Returns null for handle 0, for a handle beyond the table and for one whose material was
// released. The handle is an index plus one: with three entries, handles 1 to 3 are in range and
// handle 3 reads t[2].
D3DMaterialCore* D3DMaterialByHandle(D3DMATERIALHANDLE handle) {
    auto& t = MaterialTable();
    if (handle == 0 || handle > t.size()) return nullptr;
    return t[handle - 1];
}

// Follows the same rules as D3DMaterialByHandle, on the texture table. SwapTextureHandles can make
// one handle name another texture, so look it up at each use instead of keeping the pointer.
D3DTextureCore* D3DTextureByHandle(D3DTEXTUREHANDLE handle) {
    auto& t = TextureTable();
    if (handle == 0 || handle > t.size()) return nullptr;
    return t[handle - 1];
}

// Finds the matrix in effect for one of the transform states 1 to 3. A live matrix handle bound to
// the state takes precedence; otherwise the matrix last given to SetTransform applies. With handle
// 3 bound, for example, the result is Matrices[2], so a later SetMatrix on that handle shows up
// without binding it again.
D3DMATRIX D3DTransformOf(const D3DDeviceCore& dev, uint32_t state) {
    // The per-state arrays are indexed directly by state, so a number outside the range must not
    // get past this line.
    if (state < 1 || state > 3) return Identity();
    uint32_t h = dev.TransformHandle[state];
    if (h != 0 && h <= dev.Matrices.size() && dev.MatrixLive[h - 1]) return dev.Matrices[h - 1];
    return dev.TransformOwn[state];
}

// Brings dev.Colour, dev.Z and dev.HasZ up to date with the target surface. On failure it returns
// false before anything is stored, so the earlier description stays in the device.
bool D3DRefreshTarget(D3DDeviceCore& dev) {
    // A device made by D3DCreateDeviceOnSurfaces has no DirectDraw target. Its memory was
    // described once at creation, and there is nothing to ask again.
    if (!dev.Target) return dev.Colour.Bits != nullptr;
    // The surfaces are described afresh each time: a restored surface or a
    // z-buffer attached later is picked up.
    RasterSurface c;
    if (dev.Target->GetRaster(c) != DD_OK || !c.Bits) return false;
    dev.Colour = c;
    // Cleared before the search, so a z-buffer that has been detached, or cannot be described now,
    // stops being used.
    dev.HasZ = false;
    DDSCAPS zcaps{DDSCAPS_ZBUFFER};
    IDirectDrawSurface* z = nullptr;
    if (dev.Target->GetAttachedSurface(&zcaps, &z) == DD_OK && z) {
        RasterSurface zr;
        // Only a 16-bit z-buffer with accessible memory is taken. With any other the device works
        // as if it had none, which is not an error.
        if (z->GetRaster(zr) == DD_OK && zr.Bits && zr.Format == RASTER_FMT_Z16) {
            dev.Z = zr;
            dev.HasZ = true;
        }
        // GetAttachedSurface hands out a reference, which has to be given back whether or not the
        // z-buffer was usable.
        z->Release();
    }
    return true;
}

// ---------------------------------------------------------------- Direct3D object

HRESULT Direct3DCreate(IDirectDraw2* owner, IDirect3D2** out) {
    if (!out) return D3D_INVALIDPARAMS;
    auto* d = new IDirect3D2();
    d->Owner = owner;
    ++gD3DLive;
    *out = d;
    return D3D_OK;
}

// Knows only its own interface id. The added reference belongs to the caller, who must balance it
// with a Release.
HRESULT IDirect3D2::QueryInterface(REFIID iid, void** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (iid == IID_IDirect3D2) {
        AddRef();
        *out = this;
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
uint32_t IDirect3D2::AddRef() { return ++Refs; }
uint32_t IDirect3D2::Release() {
    uint32_t r = --Refs;
    if (r == 0) {
        --gD3DLive;
        // Nothing may touch a member after this, which is why the count is returned from a local
        // variable.
        delete this;
    }
    return r;
}

// Offers each registered profile in list order until the callback cancels. Cancelling is a normal
// end, so the result is D3D_OK in that case too.
HRESULT IDirect3D2::EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context) {
    if (!callback) return D3D_INVALIDPARAMS;
    // The callback may change nothing of ours; it gets copies.
    std::vector<D3DDeviceProfile> list = Profiles();
    // The pointers given to the callback lead into the local list and die when this method
    // returns. A program that wants to keep a GUID or a description has to copy it.
    for (auto& p : list) {
        if (callback(&p.Guid, p.Description, p.Name, &p.Hardware, &p.Emulation, context) == D3DENUMRET_CANCEL) break;
    }
    return D3D_OK;
}

// Common path for both ways of making a device: on a DirectDraw surface (target set), or on memory
// described by the caller (target null, colour required, z optional). Once the out pointer has
// been checked it is cleared, so later failures leave the caller with null.
static HRESULT CreateDeviceCore(IDirect3D2* d3d, REFGUID device, IDirectDrawSurface* target, RasterSurface* colour,
                                RasterSurface* z, IDirect3DDevice2** out) {
    if (!out) return D3D_INVALIDPARAMS;
    *out = nullptr;
    if (!d3d) return D3D_INVALIDPARAMS;
    const D3DDeviceProfile* prof = FindProfile(device);
    if (!prof) return D3D_INVALIDPARAMS;
    auto* core = new D3DDeviceCore();
    // Both interface versions are embedded in the core and point back to it. These links must be
    // set before either interface is handed out, because every device method goes through Core.
    core->Dev2.Core = core;
    core->Dev1.Core = core;
    core->Hw = prof->Hardware;
    core->Hel = prof->Emulation;
    core->Target = target;
    if (target) {
        // The target has to be describable right now: a surface without accessible memory makes
        // creation fail.
        if (!D3DRefreshTarget(*core)) {
            // A plain delete is enough here, since the object has not been counted in gD3DLive and
            // no interface has left this function.
            delete core;
            return D3D_INVALIDPARAMS;
        }
    } else {
        if (!colour || !colour->Bits) {
            delete core;
            return D3D_INVALIDPARAMS;
        }
        core->Colour = *colour;
        if (z && z->Bits) {
            core->Z = *z;
            core->HasZ = true;
        }
    }
    // Transforms start as identity, so drawing before any SetTransform passes coordinates through
    // unchanged.
    for (auto& m : core->TransformOwn) m = Identity();
    // Starting values of the render states. States that are not listed keep the value the core was
    // constructed with.
    uint32_t* r = core->Render;
    r[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
    r[D3DRENDERSTATE_TEXTUREADDRESS] = 1;  // wrap: textures tile unless clamped
    // Depth testing starts on only if a usable z-buffer was found at creation. One that
    // D3DRefreshTarget picks up later does not change this state; the program has to switch it on
    // with SetRenderState.
    r[D3DRENDERSTATE_ZENABLE] = core->HasZ ? 1 : 0;
    r[D3DRENDERSTATE_FILLMODE] = 3;
    r[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    r[D3DRENDERSTATE_ZWRITEENABLE] = 1;
    r[D3DRENDERSTATE_TEXTUREMAG] = D3DFILTER_NEAREST;
    r[D3DRENDERSTATE_TEXTUREMIN] = D3DFILTER_NEAREST;
    // Source one and destination zero make blending a plain overwrite until the program chooses
    // other factors.
    r[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    r[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    r[D3DRENDERSTATE_TEXTUREMAPBLEND] = D3DTBLEND_MODULATE;
    r[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    r[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    r[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    r[D3DRENDERSTATE_SPECULARENABLE] = 1;
    core->Light[D3DLIGHTSTATE_COLORMODEL] = D3DCOLOR_RGB;
    // Counted last, after every failing path, so that the single decrement in DeviceRelease
    // balances it.
    ++gD3DLive;
    *out = &core->Dev2;
    return D3D_OK;
}

// The null check matters because CreateDeviceCore takes a null target to mean caller-supplied
// memory.
HRESULT IDirect3D2::CreateDevice(REFGUID device, IDirectDrawSurface* target, IDirect3DDevice2** out) {
    if (!target) return D3D_INVALIDPARAMS;
    return CreateDeviceCore(this, device, target, nullptr, nullptr, out);
}

// Makes a device without DirectDraw. The descriptions are copied, but the pixel memory they point
// to stays the caller's and must outlive the drawing.
HRESULT D3DCreateDeviceOnSurfaces(IDirect3D2* d3d, REFGUID device, RasterSurface* colour, RasterSurface* z,
                                  IDirect3DDevice2** out) {
    return CreateDeviceCore(d3d, device, nullptr, colour, z, out);
}

// The viewport starts on no device and without data. It needs AddViewport and SetViewport2 before
// Clear, Execute or TransformVertices will accept it.
HRESULT IDirect3D2::CreateViewport(IDirect3DViewport2** out, void*) {
    if (!out) return D3D_INVALIDPARAMS;
    auto* core = new D3DViewportCore();
    core->V2.Core = core;
    core->V1.Core = core;
    ++gD3DLive;
    *out = &core->V2;
    return D3D_OK;
}

HRESULT IDirect3D2::CreateLight(IDirect3DLight** out, void*) {
    if (!out) return D3D_INVALIDPARAMS;
    auto* l = new IDirect3DLight();
    ++gD3DLive;
    *out = l;
    return D3D_OK;
}

HRESULT IDirect3D2::CreateMaterial(IDirect3DMaterial2** out, void*) {
    if (!out) return D3D_INVALIDPARAMS;
    auto* core = new D3DMaterialCore();
    core->M2.Core = core;
    core->M1.Core = core;
    // The size is set at once so that GetMaterial returns a well-formed structure even before the
    // first SetMaterial.
    core->Desc.dwSize = sizeof(D3DMATERIAL);
    ++gD3DLive;
    *out = &core->M2;
    return D3D_OK;
}

// ---------------------------------------------------------------- device

static HRESULT DeviceQuery(D3DDeviceCore* c, REFIID iid, void** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (iid == IID_IDirect3DDevice) {
        ++c->Refs;
        *out = &c->Dev1;
        return D3D_OK;
    }
    if (iid == IID_IDirect3DDevice2) {
        ++c->Refs;
        *out = &c->Dev2;
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

static uint32_t DeviceRelease(D3DDeviceCore* c) {
    uint32_t r = --c->Refs;
    if (r == 0) {
        // Viewports and buffers may outlive the device. Without clearing their back pointers,
        // their own Release would later edit the lists of a deleted core.
        for (auto* vp : c->Viewports) vp->Device = nullptr;
        for (auto* b : c->Buffers) b->Device = nullptr;
        --gD3DLive;
        delete c;
    }
    return r;
}

static HRESULT DeviceCaps(D3DDeviceCore* c, D3DDEVICEDESC* hw, D3DDEVICEDESC* hel) {
    // Both descriptions are required; a caller interested in only one still has to pass room for
    // the other.
    if (!hw || !hel) return D3D_INVALIDPARAMS;
    *hw = c->Hw;
    *hel = c->Hel;
    return D3D_OK;
}

// Scenes do not nest: a second begin fails and leaves the open scene as it was. The flag is
// shared, so a scene begun on one interface version can be ended on the other.
static HRESULT DeviceBegin(D3DDeviceCore* c) {
    if (c->InScene) return D3DERR_SCENE_IN_SCENE;
    c->InScene = true;
    return D3D_OK;
}

static HRESULT DeviceEnd(D3DDeviceCore* c) {
    if (!c->InScene) return D3DERR_SCENE_NOT_IN_SCENE;
    c->InScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice2::QueryInterface(REFIID iid, void** out) { return DeviceQuery(Core, iid, out); }
uint32_t IDirect3DDevice2::AddRef() { return ++Core->Refs; }
uint32_t IDirect3DDevice2::Release() { return DeviceRelease(Core); }
HRESULT IDirect3DDevice2::GetCaps(D3DDEVICEDESC* hw, D3DDEVICEDESC* hel) { return DeviceCaps(Core, hw, hel); }
HRESULT IDirect3DDevice2::BeginScene() { return DeviceBegin(Core); }
HRESULT IDirect3DDevice2::EndScene() { return DeviceEnd(Core); }

// Links the viewport to this device without taking a reference. A viewport belongs to one device
// at a time: adding it again here succeeds with no effect, while one held by another device is
// refused until that device deletes it.
HRESULT IDirect3DDevice2::AddViewport(IDirect3DViewport2* viewport) {
    if (!viewport) return D3D_INVALIDPARAMS;
    D3DViewportCore* vp = viewport->Core;
    if (vp->Device && vp->Device != Core) return D3D_INVALIDPARAMS;
    if (vp->Device == Core) return D3D_OK;
    vp->Device = Core;
    // The list and the viewport's Device pointer must always change together, since release and
    // deletion on either side rely on both.
    Core->Viewports.push_back(vp);
    return D3D_OK;
}

HRESULT IDirect3DDevice2::DeleteViewport(IDirect3DViewport2* viewport) {
    if (!viewport) return D3D_INVALIDPARAMS;
    D3DViewportCore* vp = viewport->Core;
    auto it = std::find(Core->Viewports.begin(), Core->Viewports.end(), vp);
    if (it == Core->Viewports.end()) return D3D_INVALIDPARAMS;
    Core->Viewports.erase(it);
    vp->Device = nullptr;
    // The current viewport must be one of this device's own, so removing it leaves none selected.
    if (Core->Current == vp) Core->Current = nullptr;
    return D3D_OK;
}

// Only a viewport already added to this device can become current. No reference is taken;
// DeleteViewport and the viewport's final Release clear the pointer instead.
HRESULT IDirect3DDevice2::SetCurrentViewport(IDirect3DViewport2* viewport) {
    if (!viewport || viewport->Core->Device != Core) return D3D_INVALIDPARAMS;
    Core->Current = viewport->Core;
    return D3D_OK;
}

HRESULT IDirect3DDevice2::GetCurrentViewport(IDirect3DViewport2** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (!Core->Current) {
        *out = nullptr;
        return D3D_INVALIDPARAMS;
    }
    // The caller receives a counted reference and must release it, unlike the pointer kept in
    // Current.
    ++Core->Current->Refs;
    *out = &Core->Current->V2;
    return D3D_OK;
}

HRESULT IDirect3DDevice2::SetRenderState(uint32_t state, uint32_t value) {
    // State numbers index the array directly. Zero is not a state, and the upper test keeps the
    // index inside the table. The value itself is stored as given.
    if (state == 0 || state >= D3DRENDERSTATE_COUNT) return D3D_INVALIDPARAMS;
    Core->Render[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice2::GetRenderState(uint32_t state, uint32_t* value) {
    if (!value || state == 0 || state >= D3DRENDERSTATE_COUNT) return D3D_INVALIDPARAMS;
    *value = Core->Render[state];
    return D3D_OK;
}

HRESULT IDirect3DDevice2::SetLightState(uint32_t state, uint32_t value) {
    if (state == 0 || state >= D3DLIGHTSTATE_COUNT) return D3D_INVALIDPARAMS;
    Core->Light[state] = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice2::GetLightState(uint32_t state, uint32_t* value) {
    if (!value || state == 0 || state >= D3DLIGHTSTATE_COUNT) return D3D_INVALIDPARAMS;
    *value = Core->Light[state];
    return D3D_OK;
}

// Copies the matrix, so the caller may reuse its own at once.
HRESULT IDirect3DDevice2::SetTransform(uint32_t state, const D3DMATRIX* matrix) {
    if (!matrix || state < 1 || state > 3) return D3D_INVALIDPARAMS;
    // A bound handle would win in D3DTransformOf and hide the matrix stored on the next line, so
    // the binding is dropped.
    Core->TransformHandle[state] = 0;
    Core->TransformOwn[state] = *matrix;
    return D3D_OK;
}

HRESULT IDirect3DDevice2::GetTransform(uint32_t state, D3DMATRIX* matrix) {
    if (!matrix || state < 1 || state > 3) return D3D_INVALIDPARAMS;
    *matrix = D3DTransformOf(*Core, state);
    return D3D_OK;
}

HRESULT IDirect3DDevice2::SetClipStatus(const D3DSTATUS* status) {
    if (!status) return D3D_INVALIDPARAMS;
    Core->Status = *status;
    return D3D_OK;
}

HRESULT IDirect3DDevice2::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, const void* vertices,
                                               uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                               uint32_t flags) {
    // Drawing is accepted only between BeginScene and EndScene. The other arguments are passed on
    // to D3DRunIndexed as they are.
    if (!Core->InScene) return D3DERR_SCENE_NOT_IN_SCENE;
    return D3DRunIndexed(*Core, type, vertexType, vertices, vertexCount, indices, indexCount, flags);
}

HRESULT IDirect3DDevice::QueryInterface(REFIID iid, void** out) { return DeviceQuery(Core, iid, out); }
uint32_t IDirect3DDevice::AddRef() { return ++Core->Refs; }
uint32_t IDirect3DDevice::Release() { return DeviceRelease(Core); }
HRESULT IDirect3DDevice::GetCaps(D3DDEVICEDESC* hw, D3DDEVICEDESC* hel) { return DeviceCaps(Core, hw, hel); }
HRESULT IDirect3DDevice::BeginScene() { return DeviceBegin(Core); }
HRESULT IDirect3DDevice::EndScene() { return DeviceEnd(Core); }

// Hands out the first free slot, or appends one. Matrices and MatrixLive run in parallel and must
// grow together. With slots 1 to 3 in use and 2 deleted, the next call returns handle 2, and the
// one after that returns 4.
HRESULT IDirect3DDevice::CreateMatrix(D3DMATRIXHANDLE* out) {
    if (!out) return D3DERR_MATRIX_CREATE_FAILED;
    for (size_t i = 0; i < Core->MatrixLive.size(); ++i) {
        if (!Core->MatrixLive[i]) {
            Core->MatrixLive[i] = 1;
            // A reused slot still holds the deleted matrix, so it is reset to give every new
            // handle the same starting value.
            Core->Matrices[i] = Identity();
            *out = static_cast<D3DMATRIXHANDLE>(i + 1);
            return D3D_OK;
        }
    }
    Core->Matrices.push_back(Identity());
    Core->MatrixLive.push_back(1);
    *out = static_cast<D3DMATRIXHANDLE>(Core->Matrices.size());
    return D3D_OK;
}

// The order of the tests matters: zero and the upper bound have to be excluded before h - 1 may be
// used as an index.
static bool MatrixValid(const D3DDeviceCore* c, D3DMATRIXHANDLE h) {
    return h != 0 && h <= c->Matrices.size() && c->MatrixLive[h - 1];
}

HRESULT IDirect3DDevice::SetMatrix(D3DMATRIXHANDLE handle, const D3DMATRIX* matrix) {
    if (!matrix || !MatrixValid(Core, handle)) return D3DERR_MATRIX_SETDATA_FAILED;
    // Takes effect at once for every transform state bound to this handle, since D3DTransformOf
    // reads the slot each time.
    Core->Matrices[handle - 1] = *matrix;
    return D3D_OK;
}

HRESULT IDirect3DDevice::GetMatrix(D3DMATRIXHANDLE handle, D3DMATRIX* matrix) {
    if (!matrix || !MatrixValid(Core, handle)) return D3DERR_MATRIX_GETDATA_FAILED;
    *matrix = Core->Matrices[handle - 1];
    return D3D_OK;
}

HRESULT IDirect3DDevice::DeleteMatrix(D3DMATRIXHANDLE handle) {
    if (!MatrixValid(Core, handle)) return D3DERR_MATRIX_DESTROY_FAILED;
    Core->MatrixLive[handle - 1] = 0;
    // Unbinds the handle from all transform states, which then fall back to their own matrices.
    // Otherwise CreateMatrix could reuse the slot, and a state would silently follow an unrelated
    // new matrix.
    for (auto& h : Core->TransformHandle)
        if (h == handle) h = 0;
    return D3D_OK;
}

HRESULT IDirect3DDevice::CreateExecuteBuffer(D3DEXECUTEBUFFERDESC* desc, IDirect3DExecuteBuffer** out, void*) {
    if (!out) return D3DERR_EXECUTE_CREATE_FAILED;
    *out = nullptr;
    // An execute buffer holds at most 64K vertices of 32 bytes plus their
    // instructions; anything larger is a mistake of the caller.
    constexpr uint32_t kMaxBuffer = 16u << 20;
    // The size limit here is 16777216 bytes, while 65536 vertices of 32 bytes take 2097152, which
    // leaves plenty of room for instructions. Zero, or a size without its flag, is refused as
    // well.
    if (!desc || !(desc->dwFlags & D3DDEB_BUFSIZE) || desc->dwBufferSize == 0 || desc->dwBufferSize > kMaxBuffer)
        return D3DERR_EXECUTE_CREATE_FAILED;
    auto* b = new (std::nothrow) IDirect3DExecuteBuffer();
    if (!b) return D3DERR_EXECUTE_CREATE_FAILED;
    // The trailing parentheses zero the memory, so a buffer that is executed before being filled
    // does not hold random bytes.
    b->Data = new (std::nothrow) uint8_t[desc->dwBufferSize]();
    if (!b->Data) {
        delete b;
        return D3DERR_EXECUTE_CREATE_FAILED;
    }
    b->Size = desc->dwBufferSize;
    // The buffer is tied to the device that made it, and Execute and Pick compare this pointer.
    // The device's list lets DeviceRelease clear it again.
    b->Device = Core;
    Core->Buffers.push_back(b);
    ++gD3DLive;
    *out = b;
    return D3D_OK;
}

// Checks that buffer and viewport both belong to this device, that the buffer is unlocked, that a
// scene is open and that the viewport has data, then runs the instructions.
HRESULT IDirect3DDevice::Execute(IDirect3DExecuteBuffer* buffer, IDirect3DViewport* viewport, uint32_t flags) {
    bool clipped = !(flags & D3DEXECUTE_UNCLIPPED);
    // The general failure code depends on the mode that was asked for; a locked buffer and a
    // missing scene have codes of their own.
    HRESULT fail = clipped ? D3DERR_EXECUTE_CLIPPED_FAILED : D3DERR_EXECUTE_FAILED;
    if (!buffer || !viewport || buffer->Device != Core) return fail;
    if (buffer->Locked) return D3DERR_EXECUTE_LOCKED;
    if (!Core->InScene) return D3DERR_SCENE_NOT_IN_SCENE;
    D3DViewportCore* vp = viewport->Core;
    if (vp->Device != Core || !vp->HasData) return fail;
    return D3DRunExecute(*Core, *buffer, *vp, clipped, nullptr);
}

// Runs the buffer with a rectangle, which is what tells D3DRunExecute to pick. It always uses
// clipped mode and, unlike Execute, does not ask for an open scene.
HRESULT IDirect3DDevice::Pick(IDirect3DExecuteBuffer* buffer, IDirect3DViewport* viewport, uint32_t,
                              const D3DRECT* rect) {
    // Cleared before any check, so a pick that fails cannot leave the records of an earlier one to
    // be read.
    Core->Picks.clear();
    if (!buffer || !viewport || !rect || buffer->Device != Core) return D3DERR_EXECUTE_FAILED;
    if (buffer->Locked) return D3DERR_EXECUTE_LOCKED;
    D3DViewportCore* vp = viewport->Core;
    if (vp->Device != Core || !vp->HasData) return D3DERR_EXECUTE_FAILED;
    return D3DRunExecute(*Core, *buffer, *vp, true, rect);
}

// Meant to be called twice: first with null records to learn the number, then with room for them.
// On the second call count goes in as the capacity and comes out as the number copied. With 5
// records and a count of 3, three are copied and count stays 3.
HRESULT IDirect3DDevice::GetPickRecords(uint32_t* count, D3DPICKRECORD* records) {
    if (!count) return D3D_INVALIDPARAMS;
    auto n = static_cast<uint32_t>(Core->Picks.size());
    if (!records) {
        *count = n;
        return D3D_OK;
    }
    uint32_t m = std::min(*count, n);
    // Skipped for zero records, when the vector's data pointer may be null.
    if (m) std::memcpy(records, Core->Picks.data(), m * sizeof(D3DPICKRECORD));
    *count = m;
    return D3D_OK;
}

// ---------------------------------------------------------------- execute buffer

IDirect3DExecuteBuffer::~IDirect3DExecuteBuffer() { delete[] Data; }

HRESULT IDirect3DExecuteBuffer::QueryInterface(REFIID iid, void** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (iid == IID_IDirect3DExecuteBuffer) {
        AddRef();
        *out = this;
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
uint32_t IDirect3DExecuteBuffer::AddRef() { return ++Refs; }
uint32_t IDirect3DExecuteBuffer::Release() {
    uint32_t r = --Refs;
    if (r == 0) {
        // Device is null if the device was released first. Otherwise the entry must leave its
        // list, or DeviceRelease would write to a deleted buffer.
        if (Device) {
            auto& v = Device->Buffers;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        --gD3DLive;
        delete this;
    }
    return r;
}

// Gives direct access to the buffer's memory. While it is locked, Execute, Pick and a second Lock
// are refused, so the contents cannot be run half written.
HRESULT IDirect3DExecuteBuffer::Lock(D3DEXECUTEBUFFERDESC* desc) {
    if (!desc) return D3DERR_EXECUTE_LOCK_FAILED;
    if (Locked) return D3DERR_EXECUTE_LOCKED;
    Locked = true;
    // The caller's description is output only: every field set here is overwritten without being
    // read.
    desc->dwFlags = D3DDEB_BUFSIZE | D3DDEB_CAPS | D3DDEB_LPDATA;
    desc->dwCaps = D3DDEBCAPS_SYSTEMMEMORY;
    desc->dwBufferSize = Size;
    desc->lpData = Data;
    return D3D_OK;
}

HRESULT IDirect3DExecuteBuffer::Unlock() {
    if (!Locked) return D3DERR_EXECUTE_NOT_LOCKED;
    Locked = false;
    return D3D_OK;
}

HRESULT IDirect3DExecuteBuffer::SetExecuteData(const D3DEXECUTEDATA* data) {
    if (!data) return D3D_INVALIDPARAMS;
    // The ranges are checked again at every execute; here only what can be
    // told at once: both sections inside the buffer.
    uint64_t vEnd = uint64_t(data->dwVertexOffset) + uint64_t(data->dwVertexCount) * 32u;
    uint64_t iEnd = uint64_t(data->dwInstructionOffset) + data->dwInstructionLength;
    if (vEnd > Size || iEnd > Size) return D3DERR_EXECUTE_FAILED;
    ExecData = *data;
    // The stored size is the real one whatever the caller wrote, so GetExecuteData returns a
    // well-formed structure.
    ExecData.dwSize = sizeof(D3DEXECUTEDATA);
    return D3D_OK;
}

HRESULT IDirect3DExecuteBuffer::GetExecuteData(D3DEXECUTEDATA* data) {
    if (!data) return D3D_INVALIDPARAMS;
    *data = ExecData;
    return D3D_OK;
}

// ---------------------------------------------------------------- viewport

static uint32_t ViewportRelease(D3DViewportCore* c) {
    uint32_t r = --c->Refs;
    if (r == 0) {
        // The device holds this viewport in its list and perhaps as the current one. Both must go
        // before the core is deleted.
        if (c->Device) {
            auto& v = c->Device->Viewports;
            v.erase(std::remove(v.begin(), v.end(), c), v.end());
            if (c->Device->Current == c) c->Device->Current = nullptr;
        }
        // Lights are not owned and may live on. Clearing the pointer lets them be added to another
        // viewport and keeps their Release away from this core.
        for (auto* l : c->Lights) l->Viewport = nullptr;
        --gD3DLive;
        delete c;
    }
    return r;
}

// Works like DeviceQuery: both versions come from one core and share its count.
static HRESULT ViewportQuery(D3DViewportCore* c, REFIID iid, void** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (iid == IID_IDirect3DViewport) {
        ++c->Refs;
        *out = &c->V1;
        return D3D_OK;
    }
    if (iid == IID_IDirect3DViewport2) {
        ++c->Refs;
        *out = &c->V2;
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

static HRESULT ViewportClear(D3DViewportCore* c, uint32_t count, const D3DRECT* rects, uint32_t flags) {
    // Clearing needs a device to supply the surfaces and viewport data to supply the area.
    if (!c->Device || !c->HasData) return D3D_INVALIDPARAMS;
    // A count of zero with no rectangles is allowed and is passed on to D3DClearViewport.
    if (count && !rects) return D3D_INVALIDPARAMS;
    D3DClearViewport(*c->Device, *c, count, rects, flags);
    return D3D_OK;
}

// A light belongs to at most one viewport. Adding it again to the same one changes nothing, so it
// cannot be listed twice and count double; one held by another viewport must be deleted there
// first.
static HRESULT ViewportAddLight(D3DViewportCore* c, IDirect3DLight* light) {
    if (!light) return D3D_INVALIDPARAMS;
    if (light->Viewport == c) return D3D_OK;
    if (light->Viewport) return D3D_INVALIDPARAMS;
    light->Viewport = c;
    c->Lights.push_back(light);
    return D3D_OK;
}

static HRESULT ViewportDeleteLight(D3DViewportCore* c, IDirect3DLight* light) {
    if (!light || light->Viewport != c) return D3D_INVALIDPARAMS;
    c->Lights.erase(std::remove(c->Lights.begin(), c->Lights.end(), light), c->Lights.end());
    light->Viewport = nullptr;
    return D3D_OK;
}

static HRESULT ViewportTransform(D3DViewportCore* c, uint32_t count, D3DTRANSFORMDATA* data, uint32_t flags,
                                 uint32_t* offscreen) {
    // The device is needed because the transform matrices live there; the viewport adds only its
    // own scaling data.
    if (!data || !c->Device || !c->HasData) return D3D_INVALIDPARAMS;
    return D3DRunTransform(*c->Device, *c, count, *data, flags, offscreen);
}

HRESULT IDirect3DViewport2::QueryInterface(REFIID iid, void** out) { return ViewportQuery(Core, iid, out); }
uint32_t IDirect3DViewport2::AddRef() { return ++Core->Refs; }
uint32_t IDirect3DViewport2::Release() { return ViewportRelease(Core); }

HRESULT IDirect3DViewport2::SetViewport2(const D3DVIEWPORT2* data) {
    // The size field must match exactly, which catches a caller that passes another structure
    // version or an uninitialized one.
    if (!data || data->dwSize != sizeof(D3DVIEWPORT2)) return D3DERR_SETVIEWPORTDATA_FAILED;
    // A degenerate clip volume or screen rectangle would divide by zero in
    // every transform.
    if (data->dwWidth == 0 || data->dwHeight == 0 || data->dwWidth > 16384 || data->dwHeight > 16384 ||
        !(data->dvClipWidth > 0.0f) || !(data->dvClipHeight > 0.0f) || !(data->dvMaxZ > data->dvMinZ))
        return D3DERR_SETVIEWPORTDATA_FAILED;
    Core->Data = *data;
    // From here on Clear, Execute, Pick and TransformVertices accept this viewport. Nothing in
    // these methods resets the flag, and a rejected SetViewport2 keeps the earlier data.
    Core->HasData = true;
    return D3D_OK;
}

HRESULT IDirect3DViewport2::GetViewport2(D3DVIEWPORT2* data) {
    if (!data || !Core->HasData) return D3D_INVALIDPARAMS;
    *data = Core->Data;
    return D3D_OK;
}

HRESULT IDirect3DViewport2::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags) {
    return ViewportClear(Core, count, rects, flags);
}
HRESULT IDirect3DViewport2::AddLight(IDirect3DLight* light) { return ViewportAddLight(Core, light); }
HRESULT IDirect3DViewport2::DeleteLight(IDirect3DLight* light) { return ViewportDeleteLight(Core, light); }
HRESULT IDirect3DViewport2::TransformVertices(uint32_t count, D3DTRANSFORMDATA* data, uint32_t flags,
                                              uint32_t* offscreen) {
    return ViewportTransform(Core, count, data, flags, offscreen);
}

HRESULT IDirect3DViewport::QueryInterface(REFIID iid, void** out) { return ViewportQuery(Core, iid, out); }
uint32_t IDirect3DViewport::AddRef() { return ++Core->Refs; }
uint32_t IDirect3DViewport::Release() { return ViewportRelease(Core); }
HRESULT IDirect3DViewport::Clear(uint32_t count, const D3DRECT* rects, uint32_t flags) {
    return ViewportClear(Core, count, rects, flags);
}
HRESULT IDirect3DViewport::AddLight(IDirect3DLight* light) { return ViewportAddLight(Core, light); }
HRESULT IDirect3DViewport::DeleteLight(IDirect3DLight* light) { return ViewportDeleteLight(Core, light); }
HRESULT IDirect3DViewport::TransformVertices(uint32_t count, D3DTRANSFORMDATA* data, uint32_t flags,
                                             uint32_t* offscreen) {
    return ViewportTransform(Core, count, data, flags, offscreen);
}

// ---------------------------------------------------------------- light

HRESULT IDirect3DLight::QueryInterface(REFIID iid, void** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (iid == IID_IDirect3DLight) {
        AddRef();
        *out = this;
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
uint32_t IDirect3DLight::AddRef() { return ++Refs; }
uint32_t IDirect3DLight::Release() {
    uint32_t r = --Refs;
    if (r == 0) {
        // Viewport is null if the light was never added, was deleted from its viewport, or if the
        // viewport went first.
        if (Viewport) {
            auto& v = Viewport->Lights;
            v.erase(std::remove(v.begin(), v.end(), this), v.end());
        }
        --gD3DLive;
        delete this;
    }
    return r;
}

HRESULT IDirect3DLight::SetLight(const D3DLIGHT* light) {
    if (!light) return D3DERR_LIGHT_SET_FAILED;
    // The size field selects the structure version. An old caller's structure ends after
    // D3DLIGHT_SIZE_V1 bytes, so only that many may be read.
    if (light->dwSize == D3DLIGHT_SIZE_V1) {
        // First-version lights have no flags: they are always on.
        std::memcpy(&Desc, light, D3DLIGHT_SIZE_V1);
        Desc.dwFlags = D3DLIGHT_ACTIVE;
    } else if (light->dwSize == sizeof(D3DLIGHT2)) {
        Desc = *light;
    } else {
        return D3DERR_LIGHT_SET_FAILED;
    }
    if (Desc.dltType < D3DLIGHT_POINT || Desc.dltType > D3DLIGHT_PARALLELPOINT) return D3DERR_LIGHT_SET_FAILED;
    return D3D_OK;
}

HRESULT IDirect3DLight::GetLight(D3DLIGHT* light) {
    if (!light) return D3D_INVALIDPARAMS;
    // An old caller has room only for the shorter structure, so the copy stops where that one
    // ends.
    if (light->dwSize == D3DLIGHT_SIZE_V1) std::memcpy(light, &Desc, D3DLIGHT_SIZE_V1);
    else *light = Desc;
    return D3D_OK;
}

// ---------------------------------------------------------------- material

static uint32_t MaterialRelease(D3DMaterialCore* c) {
    uint32_t r = --c->Refs;
    if (r == 0) {
        // The slot is emptied but never given out again, since MaterialHandle only appends. An old
        // handle therefore finds null and not some other material.
        if (c->Handle) MaterialTable()[c->Handle - 1] = nullptr;
        --gD3DLive;
        delete c;
    }
    return r;
}

static HRESULT MaterialQuery(D3DMaterialCore* c, REFIID iid, void** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (iid == IID_IDirect3DMaterial) {
        ++c->Refs;
        *out = &c->M1;
        return D3D_OK;
    }
    if (iid == IID_IDirect3DMaterial2) {
        ++c->Refs;
        *out = &c->M2;
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

static HRESULT MaterialSet(D3DMaterialCore* c, const D3DMATERIAL* m) {
    // A wrong size is refused before anything is copied, so the previous material stays in force.
    if (!m || m->dwSize != sizeof(D3DMATERIAL)) return D3DERR_MATERIAL_SETDATA_FAILED;
    c->Desc = *m;
    return D3D_OK;
}

static HRESULT MaterialGet(D3DMaterialCore* c, D3DMATERIAL* m) {
    if (!m) return D3DERR_MATERIAL_GETDATA_FAILED;
    *m = c->Desc;
    return D3D_OK;
}

// Assigns the handle on first request and returns the same one from then on. The device is only
// checked for null: the table is shared, so one handle serves all devices. The first material ever
// asked gets handle 1.
static HRESULT MaterialHandle(D3DMaterialCore* c, const void* device, D3DMATERIALHANDLE* out) {
    if (!out || !device) return D3DERR_MATERIAL_GETDATA_FAILED;
    if (!c->Handle) {
        // Appending first makes the new table size equal to index plus one, which is the handle.
        MaterialTable().push_back(c);
        c->Handle = static_cast<D3DMATERIALHANDLE>(MaterialTable().size());
    }
    *out = c->Handle;
    return D3D_OK;
}

HRESULT IDirect3DMaterial2::QueryInterface(REFIID iid, void** out) { return MaterialQuery(Core, iid, out); }
uint32_t IDirect3DMaterial2::AddRef() { return ++Core->Refs; }
uint32_t IDirect3DMaterial2::Release() { return MaterialRelease(Core); }
HRESULT IDirect3DMaterial2::SetMaterial(const D3DMATERIAL* m) { return MaterialSet(Core, m); }
HRESULT IDirect3DMaterial2::GetMaterial(D3DMATERIAL* m) { return MaterialGet(Core, m); }
HRESULT IDirect3DMaterial2::GetHandle(IDirect3DDevice2* device, D3DMATERIALHANDLE* out) {
    return MaterialHandle(Core, device, out);
}
HRESULT IDirect3DMaterial::QueryInterface(REFIID iid, void** out) { return MaterialQuery(Core, iid, out); }
uint32_t IDirect3DMaterial::AddRef() { return ++Core->Refs; }
uint32_t IDirect3DMaterial::Release() { return MaterialRelease(Core); }
HRESULT IDirect3DMaterial::SetMaterial(const D3DMATERIAL* m) { return MaterialSet(Core, m); }
HRESULT IDirect3DMaterial::GetMaterial(D3DMATERIAL* m) { return MaterialGet(Core, m); }
HRESULT IDirect3DMaterial::GetHandle(IDirect3DDevice* device, D3DMATERIALHANDLE* out) {
    return MaterialHandle(Core, device, out);
}

// ---------------------------------------------------------------- texture

D3DTextureCore* D3DTextureCoreCreate(D3DTextureSource* source) {
    if (!source) return nullptr;
    auto* c = new D3DTextureCore();
    c->T1.Core = c;
    c->T2.Core = c;
    c->Source = source;
    return c;
}

void D3DTextureCoreDestroy(D3DTextureCore* core) {
    if (!core) return;
    // Empties the slot the core holds now. After a swap that is not the one it was first given,
    // but Handle is kept in step, so the right one is cleared.
    if (core->Handle) TextureTable()[core->Handle - 1] = nullptr;
    delete core;
}

IDirect3DTexture* D3DTextureInterface(D3DTextureCore* core) { return core ? &core->T1 : nullptr; }
IDirect3DTexture2* D3DTextureInterface2(D3DTextureCore* core) { return core ? &core->T2 : nullptr; }

// The reference is added to the source. A texture interface therefore keeps the underlying surface
// alive, and releasing either one counts toward the same total.
static HRESULT TextureQuery(D3DTextureCore* c, REFIID iid, void** out) {
    if (!out) return D3D_INVALIDPARAMS;
    if (iid == IID_IDirect3DTexture) {
        c->Source->AddRef();
        *out = &c->T1;
        return D3D_OK;
    }
    if (iid == IID_IDirect3DTexture2) {
        c->Source->AddRef();
        *out = &c->T2;
        return D3D_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Works like MaterialHandle, on the texture table: appended on first request, then stable until
// SwapTextureHandles exchanges it.
static HRESULT TextureHandle(D3DTextureCore* c, const void* device, D3DTEXTUREHANDLE* out) {
    if (!out || !device) return D3DERR_TEXTURE_GETSURF_FAILED;
    if (!c->Handle) {
        TextureTable().push_back(c);
        c->Handle = static_cast<D3DTEXTUREHANDLE>(TextureTable().size());
    }
    *out = c->Handle;
    return D3D_OK;
}

// Copies the pixels of src into c through the sources, so handles and interfaces stay as they are.
// Loading a texture into itself succeeds without copying.
static HRESULT TextureLoad(D3DTextureCore* c, D3DTextureCore* src) {
    if (!src) return D3DERR_TEXTURE_LOAD_FAILED;
    if (src == c) return D3D_OK;
    return c->Source->LoadFrom(*src->Source) ? D3D_OK : D3DERR_TEXTURE_LOAD_FAILED;
}

HRESULT IDirect3DTexture::QueryInterface(REFIID iid, void** out) { return TextureQuery(Core, iid, out); }
uint32_t IDirect3DTexture::AddRef() { return Core->Source->AddRef(); }
uint32_t IDirect3DTexture::Release() { return Core->Source->Release(); }
HRESULT IDirect3DTexture::GetHandle(IDirect3DDevice* device, D3DTEXTUREHANDLE* out) {
    return TextureHandle(Core, device, out);
}
HRESULT IDirect3DTexture::Load(IDirect3DTexture* source) { return TextureLoad(Core, source ? source->Core : nullptr); }
HRESULT IDirect3DTexture2::QueryInterface(REFIID iid, void** out) { return TextureQuery(Core, iid, out); }
uint32_t IDirect3DTexture2::AddRef() { return Core->Source->AddRef(); }
uint32_t IDirect3DTexture2::Release() { return Core->Source->Release(); }
HRESULT IDirect3DTexture2::GetHandle(IDirect3DDevice2* device, D3DTEXTUREHANDLE* out) {
    return TextureHandle(Core, device, out);
}
HRESULT IDirect3DTexture2::Load(IDirect3DTexture2* source) {
    return TextureLoad(Core, source ? source->Core : nullptr);
}

// Exchanges which texture each handle names, so states and buffers that refer to a handle draw the
// other texture without being changed. Both textures need a handle already.
static HRESULT TextureSwap(D3DTextureCore* a, D3DTextureCore* b) {
    if (!a || !b || !a->Handle || !b->Handle) return D3DERR_TEXTURE_SWAP_FAILED;
    auto& t = TextureTable();
    std::swap(a->Handle, b->Handle);
    // The table is rewritten from the swapped handles. If a had 2 and b had 5, then a now has 5
    // and goes to t[4], while b has 2 and goes to t[1].
    t[a->Handle - 1] = a;
    t[b->Handle - 1] = b;
    return D3D_OK;
}
HRESULT IDirect3DDevice::SwapTextureHandles(IDirect3DTexture* a, IDirect3DTexture* b) {
    return TextureSwap(a ? a->Core : nullptr, b ? b->Core : nullptr);
}
HRESULT IDirect3DDevice2::SwapTextureHandles(IDirect3DTexture2* a, IDirect3DTexture2* b) {
    return TextureSwap(a ? a->Core : nullptr, b ? b->Core : nullptr);
}
// Gives the second-version interface without adding a reference, so the caller must not release it
// unless it adds one itself.
IDirect3DTexture2* D3DTextureFromHandle(D3DTEXTUREHANDLE handle) {
    D3DTextureCore* c = D3DTextureByHandle(handle);
    return c ? &c->T2 : nullptr;
}

// ---------------------------------------------------------------- texture formats

static HRESULT OfferTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context) {
    if (!callback) return D3D_INVALIDPARAMS;
    struct Fmt {
        DWORD flags, bits, r, g, b, a;
    };
    // What the rasterizer draws from: palettized 8 and 4 bits, 16-bit RGB in
    // both layouts, and 16-bit with one or four alpha bits.
    const Fmt formats[] = {
        {DDPF_PALETTEINDEXED8 | DDPF_RGB, 8, 0, 0, 0, 0},
        {DDPF_PALETTEINDEXED4 | DDPF_RGB, 4, 0, 0, 0, 0},
        {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0},
        {DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F, 0},
        {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    };
    // Offers the formats in table order until the callback cancels; the result is D3D_OK either
    // way.
    for (const Fmt& f : formats) {
        // Built anew for each format, so whatever a callback writes into it does not reach the
        // next one. The callback must copy what it wants to keep.
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_PIXELFORMAT;
        d.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
        d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        d.ddpfPixelFormat.dwFlags = f.flags;
        d.ddpfPixelFormat.dwRGBBitCount = f.bits;
        d.ddpfPixelFormat.dwRBitMask = f.r;
        d.ddpfPixelFormat.dwGBitMask = f.g;
        d.ddpfPixelFormat.dwBBitMask = f.b;
        d.ddpfPixelFormat.dwRGBAlphaBitMask = f.a;
        if (callback(&d, context) == D3DENUMRET_CANCEL) break;
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice::EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context) {
    return OfferTextureFormats(callback, context);
}
HRESULT IDirect3DDevice2::EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context) {
    return OfferTextureFormats(callback, context);
}

// ---------------------------------------------------------------- hooks into DirectDraw

namespace {

// The texture side of a DirectDraw surface, kept in the surface's extension
// slot: the texture interfaces share the surface's reference count.
struct SurfaceTexture final : D3DTextureSource {
    // Not counted, because the surface owns this object through its extension slot; a reference
    // back would keep the surface alive forever.
    IDirectDrawSurface* Surface;
    // Made right after this object, since the core needs it as its source, and destroyed together
    // with it in DestroySurfaceTexture.
    D3DTextureCore* Core = nullptr;

    explicit SurfaceTexture(IDirectDrawSurface* s) : Surface(s) {}
    // Succeeds only if the surface has memory to read or write at this moment, so it is asked
    // again for each load.
    bool Describe(RasterSurface& out) override { return Surface->GetRaster(out) == DD_OK && out.Bits; }
    uint32_t AddRef() override { return Surface->AddRef(); }
    uint32_t Release() override { return Surface->Release(); }

    // Copies the pixels of another texture (scaled by nearest texel when the
    // sizes differ, as a squared texture needs) and its palette.
    bool LoadFrom(D3DTextureSource& other) override {
        RasterSurface dst, src;
        if (!Describe(dst) || !other.Describe(src)) return false;
        // No format conversion is done: both sides must match, and empty sizes are refused because
        // the scaling below divides by them.
        if (dst.Format != src.Format || dst.Format == RASTER_FMT_NONE || dst.Width <= 0 || dst.Height <= 0 ||
            src.Width <= 0 || src.Height <= 0)
            return false;
        // Null if the other source is not a DirectDraw surface. Its pixels can still be copied,
        // but there is no palette to fetch.
        auto* o = dynamic_cast<SurfaceTexture*>(&other);
        for (int32_t y = 0; y < dst.Height; ++y) {
            // Maps each destination row to a source row, rounding down. From 200 rows to 256, row
            // 255 gives 255 * 200 / 256 = 199, the last source row, so the index never runs past
            // the end. The product is taken in 64 bits.
            int32_t sy = int32_t(int64_t(y) * src.Height / dst.Height);
            const auto* srow = static_cast<const uint8_t*>(src.Bits) + int64_t(sy) * src.Pitch;
            auto* drow = static_cast<uint8_t*>(dst.Bits) + int64_t(y) * dst.Pitch;
            for (int32_t x = 0; x < dst.Width; ++x) {
                int32_t sx = int32_t(int64_t(x) * src.Width / dst.Width);
                switch (dst.Format) {
                case RASTER_FMT_PAL8: drow[x] = srow[sx]; break;
                case RASTER_FMT_PAL4: {
                    // Two pixels share a byte, the even one in the low four bits and the odd one
                    // in the high four. For sx = 5 this reads byte 2 and shifts it down by 4.
                    uint8_t v = (srow[sx / 2] >> ((sx & 1) ? 4 : 0)) & 0xF;
                    uint8_t& d = drow[x / 2];
                    // Only the half that belongs to this pixel is replaced; the neighbour in the
                    // same byte has to survive.
                    d = (x & 1) ? uint8_t((d & 0x0F) | (v << 4)) : uint8_t((d & 0xF0) | v);
                    break;
                }
                // The remaining formats are copied as two bytes per pixel, bit for bit, so any
                // alpha bits come along.
                default: std::memcpy(drow + x * 2, srow + sx * 2, 2); break;
                }
            }
        }
        if (o) {
            IDirectDrawPalette* sp = nullptr;
            IDirectDrawPalette* dp = nullptr;
            // Both surfaces need a palette for the colours to be copied. If either lacks one, the
            // load still succeeds with the pixels alone.
            if (o->Surface->GetPalette(&sp) == DD_OK && sp && Surface->GetPalette(&dp) == DD_OK && dp) {
                PALETTEENTRY e[256];
                // Limited to the smaller palette and to the size of the local array.
                DWORD n = std::min<DWORD>(std::min(sp->Size(), dp->Size()), 256);
                if (sp->GetEntries(0, 0, n, e) == DD_OK) dp->SetEntries(0, 0, n, e);
            }
            // GetPalette hands out references. They are returned separately, because the source
            // may have a palette when the destination has none.
            if (sp) sp->Release();
            if (dp) dp->Release();
        }
        return true;
    }
};

// Registered with the surface as the clean-up for its extension slot. The core goes first, which
// also empties its handle's slot, and then the object it used as its source.
void DestroySurfaceTexture(void* data) {
    auto* st = static_cast<SurfaceTexture*>(data);
    D3DTextureCoreDestroy(st->Core);
    delete st;
}

// Lets a DirectDraw object answer a query for Direct3D by creating a new object on each call. Any
// other id is declined.
HRESULT DDrawQuery(IDirectDraw2* ddraw, REFIID iid, void** out) {
    if (iid == IID_IDirect3D2) return Direct3DCreate(ddraw, reinterpret_cast<IDirect3D2**>(out));
    return E_NOINTERFACE;
}

// Gives a texture surface its texture interfaces. The texture side is made on the first query and
// kept in the extension slot, so later queries return the same core and with it the same handle.
HRESULT SurfaceQuery(IDirectDrawSurface* surface, REFIID iid, void** out) {
    if (!(iid == IID_IDirect3DTexture) && !(iid == IID_IDirect3DTexture2)) return E_NOINTERFACE;
    DDSCAPS caps{};
    // Surfaces that were not created as textures do not get the interface, even though their
    // pixels could be read.
    if (surface->GetCaps(&caps) != DD_OK || !(caps.dwCaps & DDSCAPS_TEXTURE)) return E_NOINTERFACE;
    auto* st = static_cast<SurfaceTexture*>(surface->GetExtension());
    if (!st) {
        st = new SurfaceTexture(surface);
        st->Core = D3DTextureCoreCreate(st);
        surface->SetExtension(st, DestroySurfaceTexture);
    }
    // This reference belongs to the caller; releasing the texture interface gives it back to the
    // surface.
    surface->AddRef();
    if (iid == IID_IDirect3DTexture) *out = D3DTextureInterface(st->Core);
    else *out = D3DTextureInterface2(st->Core);
    return D3D_OK;
}

}  // namespace

// Connects both queries to DirectDraw through function pointers, so the DirectDraw side needs no
// direct call into this code. Calling it again just sets the same two hooks.
void D3DInstallHooks() {
    DDSetDirectDrawQueryHook(DDrawQuery);
    DDSetSurfaceQueryHook(SurfaceQuery);
}

// Any program that uses Direct3D links this file (the identifiers live
// here), so the hooks are in place before the first query.
static const bool gHooksInstalled = (D3DInstallHooks(), true);
