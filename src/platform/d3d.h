// Our Direct3D immediate-mode layer, geometry half: the Direct3D object that
// the DirectDraw object hands out, device enumeration over configurable
// device profiles, devices, viewports, lights, materials, matrices, texture
// handles, render and light states, execute buffers with their instruction
// stream, vertex transform, lighting, clipping and picking. Finished
// triangles leave through the rasterizer sink (raster.h).
//
// Records that the engine writes into execute buffers or reads back by
// offset are byte-exact (fixed-width fields, no pointers); records that
// carry pointers take the host's layout and the caller sets dwSize from
// sizeof.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/raster.h"
#include "platform/win32.h"

// ---------------------------------------------------------------------------
// Identifiers

// Interface identifiers of the Direct3D objects (our own values).
extern const IID IID_IDirect3D2;
extern const IID IID_IDirect3DDevice;
extern const IID IID_IDirect3DDevice2;
extern const IID IID_IDirect3DViewport;
extern const IID IID_IDirect3DViewport2;
extern const IID IID_IDirect3DMaterial;
extern const IID IID_IDirect3DMaterial2;
extern const IID IID_IDirect3DLight;
extern const IID IID_IDirect3DTexture;
extern const IID IID_IDirect3DTexture2;
extern const IID IID_IDirect3DExecuteBuffer;
// Device identifiers of the built-in profiles.
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DRGBDevice;

// ---------------------------------------------------------------------------
// Result codes

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT MakeD3DErr(uint32_t code) { return static_cast<HRESULT>(0x88760000u | code); }
constexpr HRESULT D3DERR_BADMAJORVERSION = MakeD3DErr(700);
constexpr HRESULT D3DERR_BADMINORVERSION = MakeD3DErr(701);
constexpr HRESULT D3DERR_EXECUTE_CREATE_FAILED = MakeD3DErr(710);
constexpr HRESULT D3DERR_EXECUTE_DESTROY_FAILED = MakeD3DErr(711);
constexpr HRESULT D3DERR_EXECUTE_LOCK_FAILED = MakeD3DErr(712);
constexpr HRESULT D3DERR_EXECUTE_UNLOCK_FAILED = MakeD3DErr(713);
constexpr HRESULT D3DERR_EXECUTE_LOCKED = MakeD3DErr(714);
constexpr HRESULT D3DERR_EXECUTE_NOT_LOCKED = MakeD3DErr(715);
constexpr HRESULT D3DERR_EXECUTE_FAILED = MakeD3DErr(716);
constexpr HRESULT D3DERR_EXECUTE_CLIPPED_FAILED = MakeD3DErr(717);
constexpr HRESULT D3DERR_TEXTURE_NO_SUPPORT = MakeD3DErr(720);
constexpr HRESULT D3DERR_TEXTURE_CREATE_FAILED = MakeD3DErr(721);
constexpr HRESULT D3DERR_TEXTURE_DESTROY_FAILED = MakeD3DErr(722);
constexpr HRESULT D3DERR_TEXTURE_LOCK_FAILED = MakeD3DErr(723);
constexpr HRESULT D3DERR_TEXTURE_UNLOCK_FAILED = MakeD3DErr(724);
constexpr HRESULT D3DERR_TEXTURE_LOAD_FAILED = MakeD3DErr(725);
constexpr HRESULT D3DERR_TEXTURE_SWAP_FAILED = MakeD3DErr(726);
constexpr HRESULT D3DERR_TEXTURE_LOCKED = MakeD3DErr(727);
constexpr HRESULT D3DERR_TEXTURE_NOT_LOCKED = MakeD3DErr(728);
constexpr HRESULT D3DERR_TEXTURE_GETSURF_FAILED = MakeD3DErr(729);
constexpr HRESULT D3DERR_MATRIX_CREATE_FAILED = MakeD3DErr(730);
constexpr HRESULT D3DERR_MATRIX_DESTROY_FAILED = MakeD3DErr(731);
constexpr HRESULT D3DERR_MATRIX_SETDATA_FAILED = MakeD3DErr(732);
constexpr HRESULT D3DERR_MATRIX_GETDATA_FAILED = MakeD3DErr(733);
constexpr HRESULT D3DERR_SETVIEWPORTDATA_FAILED = MakeD3DErr(734);
constexpr HRESULT D3DERR_MATERIAL_CREATE_FAILED = MakeD3DErr(740);
constexpr HRESULT D3DERR_MATERIAL_DESTROY_FAILED = MakeD3DErr(741);
constexpr HRESULT D3DERR_MATERIAL_SETDATA_FAILED = MakeD3DErr(742);
constexpr HRESULT D3DERR_MATERIAL_GETDATA_FAILED = MakeD3DErr(743);
constexpr HRESULT D3DERR_LIGHT_SET_FAILED = MakeD3DErr(750);
constexpr HRESULT D3DERR_SCENE_IN_SCENE = MakeD3DErr(760);
constexpr HRESULT D3DERR_SCENE_NOT_IN_SCENE = MakeD3DErr(761);
constexpr HRESULT D3DERR_SCENE_BEGIN_FAILED = MakeD3DErr(762);
constexpr HRESULT D3DERR_SCENE_END_FAILED = MakeD3DErr(763);
// Invalid arguments (null pointers, unknown identifiers): the DirectDraw
// layer's invalid-parameters code.
constexpr HRESULT D3D_INVALIDPARAMS = DDERR_INVALIDPARAMS;
static_assert(D3DERR_EXECUTE_FAILED == static_cast<HRESULT>(0x887602CCu));
static_assert(D3DERR_SCENE_END_FAILED == static_cast<HRESULT>(0x887602FBu));

// ---------------------------------------------------------------------------
// Scalar types and byte-exact records

using D3DVALUE = float;
using D3DCOLOR = uint32_t;
using D3DCOLORMODEL = uint32_t;
using D3DMATRIXHANDLE = uint32_t;
using D3DMATERIALHANDLE = uint32_t;
using D3DTEXTUREHANDLE = uint32_t;

constexpr D3DCOLORMODEL D3DCOLOR_MONO = 1;
constexpr D3DCOLORMODEL D3DCOLOR_RGB = 2;

struct D3DVECTOR {
    D3DVALUE x, y, z;
};
struct D3DCOLORVALUE {
    D3DVALUE r, g, b, a;
};
struct D3DRECT {
    int32_t x1, y1, x2, y2;
};

// Row-major, used with row vectors: v' = v x M, translation in the 4th row.
struct D3DMATRIX {
    D3DVALUE _11, _12, _13, _14;
    D3DVALUE _21, _22, _23, _24;
    D3DVALUE _31, _32, _33, _34;
    D3DVALUE _41, _42, _43, _44;
};
static_assert(sizeof(D3DMATRIX) == 64);

struct D3DINSTRUCTION {
    uint8_t bOpcode;
    uint8_t bSize;    // bytes of one data record that follows
    uint16_t wCount;  // number of data records that follow
};
static_assert(sizeof(D3DINSTRUCTION) == 4);

struct D3DVERTEX {
    D3DVALUE x, y, z, nx, ny, nz, tu, tv;
};
struct D3DLVERTEX {
    D3DVALUE x, y, z;
    uint32_t dwReserved;
    D3DCOLOR color, specular;
    D3DVALUE tu, tv;
};
struct D3DTLVERTEX {
    D3DVALUE sx, sy, sz, rhw;
    D3DCOLOR color, specular;
    D3DVALUE tu, tv;
};
static_assert(sizeof(D3DVERTEX) == 32 && sizeof(D3DLVERTEX) == 32 && sizeof(D3DTLVERTEX) == 32);
static_assert(offsetof(D3DVERTEX, nx) == 12 && offsetof(D3DVERTEX, tu) == 24);
static_assert(offsetof(D3DLVERTEX, color) == 16 && offsetof(D3DLVERTEX, specular) == 20);
static_assert(offsetof(D3DTLVERTEX, rhw) == 12 && offsetof(D3DTLVERTEX, color) == 16);

// A homogeneous (clip-space) vertex with its clip flags.
struct D3DHVERTEX {
    uint32_t dwFlags;
    D3DVALUE hx, hy, hz;
};
static_assert(sizeof(D3DHVERTEX) == 16);

struct D3DTRIANGLE {
    uint16_t v1, v2, v3;
    uint16_t wFlags;  // D3DTRIFLAG_*
};
static_assert(sizeof(D3DTRIANGLE) == 8 && offsetof(D3DTRIANGLE, wFlags) == 6);

struct D3DMATRIXLOAD {
    D3DMATRIXHANDLE hDestMatrix, hSrcMatrix;
};
struct D3DMATRIXMULTIPLY {
    D3DMATRIXHANDLE hDestMatrix, hSrcMatrix1, hSrcMatrix2;
};
static_assert(sizeof(D3DMATRIXLOAD) == 8 && sizeof(D3DMATRIXMULTIPLY) == 12);

// One state change: a transform, light or render state and its value.
struct D3DSTATE {
    uint32_t dwState;
    union {
        uint32_t dwArg;
        D3DVALUE dvArg;
    };
};
static_assert(sizeof(D3DSTATE) == 8);

struct D3DPROCESSVERTICES {
    uint32_t dwFlags;  // D3DPROCESSVERTICES_*
    uint16_t wStart, wDest;
    uint32_t dwCount;
    uint32_t dwReserved;
};
static_assert(sizeof(D3DPROCESSVERTICES) == 16 && offsetof(D3DPROCESSVERTICES, dwCount) == 8);

struct D3DBRANCH {
    uint32_t dwMask, dwValue;
    int32_t bNegate;
    uint32_t dwOffset;  // bytes forward from the start of the branch instruction; 0 = exit
};
static_assert(sizeof(D3DBRANCH) == 16);

struct D3DSTATUS {
    uint32_t dwFlags;   // D3DSETSTATUS_* (what a SETSTATUS instruction sets)
    uint32_t dwStatus;  // clip union in the low 12 bits, clip intersection << 12
    D3DRECT drExtent;
};
static_assert(sizeof(D3DSTATUS) == 24);

struct D3DEXECUTEDATA {
    uint32_t dwSize;
    uint32_t dwVertexOffset;
    uint32_t dwVertexCount;
    uint32_t dwInstructionOffset;
    uint32_t dwInstructionLength;
    uint32_t dwHVertexOffset;
    D3DSTATUS dsStatus;
};
static_assert(sizeof(D3DEXECUTEDATA) == 48 && offsetof(D3DEXECUTEDATA, dsStatus) == 24);

struct D3DPICKRECORD {
    uint8_t bOpcode;
    uint8_t bPad;
    uint32_t dwOffset;  // of the triangle hit, from the start of the instruction section
    D3DVALUE dvZ;       // transformed z at the pick point
};
static_assert(sizeof(D3DPICKRECORD) == 12 && offsetof(D3DPICKRECORD, dwOffset) == 4 &&
              offsetof(D3DPICKRECORD, dvZ) == 8);

constexpr uint32_t D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3, D3DLIGHT_PARALLELPOINT = 4;
constexpr uint32_t D3DLIGHT_ACTIVE = 1;

// The first 76 bytes are the first-version light; dwFlags follows in the
// second version.
struct D3DLIGHT2 {
    uint32_t dwSize;
    uint32_t dltType;
    D3DCOLORVALUE dcvColor;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    D3DVALUE dvRange, dvFalloff;
    D3DVALUE dvAttenuation0, dvAttenuation1, dvAttenuation2;
    D3DVALUE dvTheta, dvPhi;
    uint32_t dwFlags;
};
static_assert(sizeof(D3DLIGHT2) == 80 && offsetof(D3DLIGHT2, dvDirection) == 36 && offsetof(D3DLIGHT2, dwFlags) == 76);
using D3DLIGHT = D3DLIGHT2;
constexpr uint32_t D3DLIGHT_SIZE_V1 = 76;

struct D3DMATERIAL {
    uint32_t dwSize;
    D3DCOLORVALUE diffuse, ambient, specular, emissive;
    D3DVALUE power;
    D3DTEXTUREHANDLE hTexture;
    uint32_t dwRampSize;
};
static_assert(sizeof(D3DMATERIAL) == 80 && offsetof(D3DMATERIAL, emissive) == 52 && offsetof(D3DMATERIAL, power) == 68);

struct D3DVIEWPORT2 {
    uint32_t dwSize;
    uint32_t dwX, dwY, dwWidth, dwHeight;  // pixels
    D3DVALUE dvClipX, dvClipY;             // left and top of the clip volume
    D3DVALUE dvClipWidth, dvClipHeight;
    D3DVALUE dvMinZ, dvMaxZ;
};
static_assert(sizeof(D3DVIEWPORT2) == 44);

// ---------------------------------------------------------------------------
// Device description (byte-exact: enumeration hands it out by value)

struct D3DTRANSFORMCAPS {
    uint32_t dwSize, dwCaps;
};
struct D3DLIGHTINGCAPS {
    uint32_t dwSize, dwCaps, dwLightingModel, dwNumLights;
};
struct D3DPRIMCAPS {
    uint32_t dwSize;
    uint32_t dwMiscCaps;
    uint32_t dwRasterCaps;
    uint32_t dwZCmpCaps;
    uint32_t dwSrcBlendCaps;
    uint32_t dwDestBlendCaps;
    uint32_t dwAlphaCmpCaps;
    uint32_t dwShadeCaps;
    uint32_t dwTextureCaps;
    uint32_t dwTextureFilterCaps;
    uint32_t dwTextureBlendCaps;
    uint32_t dwTextureAddressCaps;
    uint32_t dwStippleWidth, dwStippleHeight;
};
static_assert(sizeof(D3DPRIMCAPS) == 56);

struct D3DDEVICEDESC {
    uint32_t dwSize;
    uint32_t dwFlags;  // D3DDD_*: which fields are valid
    D3DCOLORMODEL dcmColorModel;
    uint32_t dwDevCaps;
    D3DTRANSFORMCAPS dtcTransformCaps;
    int32_t bClipping;
    D3DLIGHTINGCAPS dlcLightingCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    uint32_t dwDeviceRenderBitDepth;  // DDBD_* bits
    uint32_t dwDeviceZBufferBitDepth;
    uint32_t dwMaxBufferSize;
    uint32_t dwMaxVertexCount;
    uint32_t dwMinTextureWidth, dwMinTextureHeight;
    uint32_t dwMaxTextureWidth, dwMaxTextureHeight;
    uint32_t dwMinStippleWidth, dwMaxStippleWidth;
    uint32_t dwMinStippleHeight, dwMaxStippleHeight;
};
static_assert(sizeof(D3DDEVICEDESC) == 204);
static_assert(offsetof(D3DDEVICEDESC, dcmColorModel) == 8 && offsetof(D3DDEVICEDESC, dpcLineCaps) == 44 &&
              offsetof(D3DDEVICEDESC, dpcTriCaps) == 100 && offsetof(D3DDEVICEDESC, dwDeviceZBufferBitDepth) == 160);

constexpr uint32_t D3DDD_COLORMODEL = 0x1, D3DDD_DEVCAPS = 0x2, D3DDD_TRANSFORMCAPS = 0x4, D3DDD_LIGHTINGCAPS = 0x8,
                   D3DDD_BCLIPPING = 0x10, D3DDD_LINECAPS = 0x20, D3DDD_TRICAPS = 0x40,
                   D3DDD_DEVICERENDERBITDEPTH = 0x80, D3DDD_DEVICEZBUFFERBITDEPTH = 0x100, D3DDD_MAXBUFFERSIZE = 0x200,
                   D3DDD_MAXVERTEXCOUNT = 0x400;

constexpr uint32_t D3DDEVCAPS_FLOATTLVERTEX = 0x1, D3DDEVCAPS_EXECUTESYSTEMMEMORY = 0x10,
                   D3DDEVCAPS_EXECUTEVIDEOMEMORY = 0x20, D3DDEVCAPS_TEXTURESYSTEMMEMORY = 0x100,
                   D3DDEVCAPS_TEXTUREVIDEOMEMORY = 0x200, D3DDEVCAPS_DRAWPRIMTLVERTEX = 0x400,
                   D3DDEVCAPS_CANRENDERAFTERFLIP = 0x800;

// Raster caps.
constexpr uint32_t D3DPRASTERCAPS_DITHER = 0x1, D3DPRASTERCAPS_ZTEST = 0x10, D3DPRASTERCAPS_SUBPIXEL = 0x20,
                   D3DPRASTERCAPS_SUBPIXELX = 0x40, D3DPRASTERCAPS_STIPPLE = 0x200,
                   D3DPRASTERCAPS_ANTIALIASSORTDEPENDENT = 0x400, D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT = 0x800;
// Compare caps (depth and alpha).
constexpr uint32_t D3DPCMPCAPS_NEVER = 0x1, D3DPCMPCAPS_LESS = 0x2, D3DPCMPCAPS_EQUAL = 0x4,
                   D3DPCMPCAPS_LESSEQUAL = 0x8, D3DPCMPCAPS_GREATER = 0x10, D3DPCMPCAPS_NOTEQUAL = 0x20,
                   D3DPCMPCAPS_GREATEREQUAL = 0x40, D3DPCMPCAPS_ALWAYS = 0x80;
// Blend caps (source and destination).
constexpr uint32_t D3DPBLENDCAPS_ZERO = 0x1, D3DPBLENDCAPS_ONE = 0x2, D3DPBLENDCAPS_SRCALPHA = 0x10,
                   D3DPBLENDCAPS_INVSRCALPHA = 0x20, D3DPBLENDCAPS_BOTHSRCALPHA = 0x800;
// Shade caps.
constexpr uint32_t D3DPSHADECAPS_COLORFLATRGB = 0x2, D3DPSHADECAPS_COLORGOURAUDRGB = 0x8,
                   D3DPSHADECAPS_ALPHAFLATBLEND = 0x1000, D3DPSHADECAPS_ALPHAFLATSTIPPLED = 0x2000,
                   D3DPSHADECAPS_ALPHAGOURAUDBLEND = 0x4000, D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED = 0x8000;
// Texture caps.
constexpr uint32_t D3DPTEXTURECAPS_PERSPECTIVE = 0x1, D3DPTEXTURECAPS_POW2 = 0x2, D3DPTEXTURECAPS_ALPHA = 0x4,
                   D3DPTEXTURECAPS_TRANSPARENCY = 0x8, D3DPTEXTURECAPS_SQUAREONLY = 0x20;
// Texture filter caps.
constexpr uint32_t D3DPTFILTERCAPS_NEAREST = 0x1, D3DPTFILTERCAPS_LINEAR = 0x2;
// Texture blend caps.
constexpr uint32_t D3DPTBLENDCAPS_DECAL = 0x1, D3DPTBLENDCAPS_MODULATE = 0x2, D3DPTBLENDCAPS_DECALALPHA = 0x4,
                   D3DPTBLENDCAPS_MODULATEALPHA = 0x8, D3DPTBLENDCAPS_COPY = 0x40;

// ---------------------------------------------------------------------------
// Instructions and their constants

enum : uint8_t {
    D3DOP_POINT = 1,
    D3DOP_LINE = 2,
    D3DOP_TRIANGLE = 3,
    D3DOP_MATRIXLOAD = 4,
    D3DOP_MATRIXMULTIPLY = 5,
    D3DOP_STATETRANSFORM = 6,
    D3DOP_STATELIGHT = 7,
    D3DOP_STATERENDER = 8,
    D3DOP_PROCESSVERTICES = 9,
    D3DOP_TEXTURELOAD = 10,
    D3DOP_EXIT = 11,
    D3DOP_BRANCHFORWARD = 12,
    D3DOP_SPAN = 13,
    D3DOP_SETSTATUS = 14,
};

constexpr uint32_t D3DPROCESSVERTICES_TRANSFORMLIGHT = 0, D3DPROCESSVERTICES_TRANSFORM = 1, D3DPROCESSVERTICES_COPY = 2,
                   D3DPROCESSVERTICES_OPMASK = 7, D3DPROCESSVERTICES_UPDATEEXTENTS = 8, D3DPROCESSVERTICES_NOCOLOR = 16;

constexpr uint16_t D3DTRIFLAG_START = 0, D3DTRIFLAG_ODD = 0x1e, D3DTRIFLAG_EVEN = 0x1f, D3DTRIFLAG_EDGEENABLE1 = 0x100,
                   D3DTRIFLAG_EDGEENABLE2 = 0x200, D3DTRIFLAG_EDGEENABLE3 = 0x400,
                   D3DTRIFLAG_EDGEENABLETRIANGLE = 0x700;

constexpr uint32_t D3DTRANSFORMSTATE_WORLD = 1, D3DTRANSFORMSTATE_VIEW = 2, D3DTRANSFORMSTATE_PROJECTION = 3;

constexpr uint32_t D3DLIGHTSTATE_MATERIAL = 1, D3DLIGHTSTATE_AMBIENT = 2, D3DLIGHTSTATE_COLORMODEL = 3,
                   D3DLIGHTSTATE_FOGMODE = 4, D3DLIGHTSTATE_FOGSTART = 5, D3DLIGHTSTATE_FOGEND = 6,
                   D3DLIGHTSTATE_FOGDENSITY = 7;
constexpr uint32_t D3DLIGHTSTATE_COUNT = 8;

constexpr uint32_t D3DRENDERSTATE_TEXTUREHANDLE = 1, D3DRENDERSTATE_ANTIALIAS = 2, D3DRENDERSTATE_TEXTUREADDRESS = 3,
                   D3DRENDERSTATE_TEXTUREPERSPECTIVE = 4, D3DRENDERSTATE_WRAPU = 5, D3DRENDERSTATE_WRAPV = 6,
                   D3DRENDERSTATE_ZENABLE = 7, D3DRENDERSTATE_FILLMODE = 8, D3DRENDERSTATE_SHADEMODE = 9,
                   D3DRENDERSTATE_ZWRITEENABLE = 14, D3DRENDERSTATE_ALPHATESTENABLE = 15,
                   D3DRENDERSTATE_TEXTUREMAG = 17, D3DRENDERSTATE_TEXTUREMIN = 18, D3DRENDERSTATE_SRCBLEND = 19,
                   D3DRENDERSTATE_DESTBLEND = 20, D3DRENDERSTATE_TEXTUREMAPBLEND = 21, D3DRENDERSTATE_CULLMODE = 22,
                   D3DRENDERSTATE_ZFUNC = 23, D3DRENDERSTATE_ALPHAREF = 24, D3DRENDERSTATE_ALPHAFUNC = 25,
                   D3DRENDERSTATE_DITHERENABLE = 26, D3DRENDERSTATE_ALPHABLENDENABLE = 27,
                   D3DRENDERSTATE_FOGENABLE = 28, D3DRENDERSTATE_SPECULARENABLE = 29, D3DRENDERSTATE_SUBPIXEL = 31,
                   D3DRENDERSTATE_SUBPIXELX = 32, D3DRENDERSTATE_STIPPLEDALPHA = 33, D3DRENDERSTATE_COLORKEYENABLE = 41;
// Render states are kept in a table of this size: any state below it is
// stored (and the ones above mapped onto the rasterizer); states at or above
// it are refused.
constexpr uint32_t D3DRENDERSTATE_COUNT = 256;

constexpr uint32_t D3DFILTER_NEAREST = 1, D3DFILTER_LINEAR = 2;
constexpr uint32_t D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2;
constexpr uint32_t D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3;
constexpr uint32_t D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4, D3DCMP_GREATER = 5,
                   D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7, D3DCMP_ALWAYS = 8;
constexpr uint32_t D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6,
                   D3DBLEND_BOTHSRCALPHA = 12;
constexpr uint32_t D3DTBLEND_DECAL = 1, D3DTBLEND_MODULATE = 2, D3DTBLEND_DECALALPHA = 3, D3DTBLEND_MODULATEALPHA = 4,
                   D3DTBLEND_COPY = 7;
constexpr uint32_t D3DANTIALIAS_NONE = 0, D3DANTIALIAS_SORTDEPENDENT = 1, D3DANTIALIAS_SORTINDEPENDENT = 2;

// Clip flags of a vertex, and the status word built from them.
constexpr uint32_t D3DCLIP_LEFT = 0x1, D3DCLIP_RIGHT = 0x2, D3DCLIP_TOP = 0x4, D3DCLIP_BOTTOM = 0x8,
                   D3DCLIP_FRONT = 0x10, D3DCLIP_BACK = 0x20;
constexpr uint32_t D3DSTATUS_CLIPUNIONALL = 0xFFF;
constexpr uint32_t D3DSTATUS_CLIPINTERSECTIONALL = 0xFFF000;
constexpr uint32_t D3DSTATUS_CLIPINTERSECTIONSHIFT = 12;
constexpr uint32_t D3DSETSTATUS_STATUS = 1, D3DSETSTATUS_EXTENTS = 2, D3DSETSTATUS_ALL = 3;

constexpr uint32_t D3DEXECUTE_CLIPPED = 1, D3DEXECUTE_UNCLIPPED = 2;
constexpr uint32_t D3DTRANSFORM_CLIPPED = 1, D3DTRANSFORM_UNCLIPPED = 2;

constexpr uint32_t D3DDEB_BUFSIZE = 1, D3DDEB_CAPS = 2, D3DDEB_LPDATA = 4;
constexpr uint32_t D3DDEBCAPS_SYSTEMMEMORY = 1, D3DDEBCAPS_VIDEOMEMORY = 2;

constexpr uint32_t D3DCLEAR_TARGET = 1, D3DCLEAR_ZBUFFER = 2;

enum D3DPRIMITIVETYPE : uint32_t {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};
enum D3DVERTEXTYPE : uint32_t { D3DVT_VERTEX = 1, D3DVT_LVERTEX = 2, D3DVT_TLVERTEX = 3 };
constexpr uint32_t D3DDP_WAIT = 1, D3DDP_DONOTCLIP = 4, D3DDP_DONOTUPDATEEXTENTS = 8;

constexpr HRESULT D3DENUMRET_CANCEL = 0, D3DENUMRET_OK = 1;

// ---------------------------------------------------------------------------
// Records with pointers (host layout)

struct D3DEXECUTEBUFFERDESC {
    uint32_t dwSize;
    uint32_t dwFlags;  // D3DDEB_*
    uint32_t dwCaps;   // D3DDEBCAPS_*
    uint32_t dwBufferSize;
    void* lpData;
};

struct D3DTRANSFORMDATA {
    uint32_t dwSize;
    void* lpIn;         // input vertices: x, y, z at the start of each
    uint32_t dwInSize;  // stride of lpIn
    void* lpOut;        // D3DTLVERTEX-shaped output
    uint32_t dwOutSize;
    D3DHVERTEX* lpHOut;  // optional homogeneous output with clip flags
    uint32_t dwClip;
    uint32_t dwClipIntersection;
    uint32_t dwClipUnion;
    D3DRECT drExtent;
};

// ---------------------------------------------------------------------------
// Device profiles: what enumeration offers. Tests and the headless backend
// configure them; by default one RGB software device is offered.

struct D3DDeviceProfile {
    GUID Guid;
    char Description[64];
    char Name[32];
    D3DDEVICEDESC Hardware;   // colour model 0 for a software device
    D3DDEVICEDESC Emulation;  // colour model 0 for a hardware device
};

D3DDeviceProfile D3DProfileHardware();  // a capable hardware-like device, HAL identifier
D3DDeviceProfile D3DProfileRGB();       // the RGB software device our rasterizer provides
// Replaces the offered devices (null/0 restores the default list).
void D3DSetDeviceProfiles(const D3DDeviceProfile* profiles, int count);

// ---------------------------------------------------------------------------
// Interfaces

class IDirect3D2;
class IDirect3DDevice;
class IDirect3DDevice2;
class IDirect3DViewport;
class IDirect3DViewport2;
class IDirect3DLight;
class IDirect3DMaterial;
class IDirect3DMaterial2;
class IDirect3DTexture;
class IDirect3DTexture2;
class IDirect3DExecuteBuffer;

struct D3DDeviceCore;
struct D3DViewportCore;
struct D3DMaterialCore;
struct D3DTextureCore;

// Offered texture formats: those our rasterizer draws from.
using LPD3DENUMTEXTUREFORMATSCALLBACK = HRESULT (*)(DDSURFACEDESC* desc, void* context);
using LPD3DENUMDEVICESCALLBACK = HRESULT (*)(GUID* guid, char* description, char* name, D3DDEVICEDESC* hw,
                                             D3DDEVICEDESC* hel, void* context);

class IDirect3D2 {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT EnumDevices(LPD3DENUMDEVICESCALLBACK callback, void* context);
    HRESULT CreateDevice(REFGUID device, IDirectDrawSurface* target, IDirect3DDevice2** out);
    HRESULT CreateViewport(IDirect3DViewport2** out, void* outer);
    HRESULT CreateLight(IDirect3DLight** out, void* outer);
    HRESULT CreateMaterial(IDirect3DMaterial2** out, void* outer);

    IDirectDraw2* Owner = nullptr;  // the DirectDraw object it came from (may be null in tests)
    uint32_t Refs = 1;
};

// Creates the Direct3D object of a DirectDraw object. Our query hooks hand
// it out for QueryInterface(IID_IDirect3D2) on a DirectDraw object, and the
// texture interfaces for QueryInterface(IID_IDirect3DTexture(2)) on a
// surface; D3DInstallHooks (run at start-up) registers them.
HRESULT Direct3DCreate(IDirectDraw2* owner, IDirect3D2** out);
void D3DInstallHooks();

// Second-version device interface: render and light states, viewports,
// scenes, indexed primitives.
class IDirect3DDevice2 {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT GetCaps(D3DDEVICEDESC* hw, D3DDEVICEDESC* hel);
    HRESULT AddViewport(IDirect3DViewport2* viewport);
    HRESULT DeleteViewport(IDirect3DViewport2* viewport);
    HRESULT SetCurrentViewport(IDirect3DViewport2* viewport);
    HRESULT GetCurrentViewport(IDirect3DViewport2** out);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT SetRenderState(uint32_t state, uint32_t value);
    HRESULT GetRenderState(uint32_t state, uint32_t* value);
    HRESULT SetLightState(uint32_t state, uint32_t value);
    HRESULT GetLightState(uint32_t state, uint32_t* value);
    HRESULT SetTransform(uint32_t state, const D3DMATRIX* matrix);
    HRESULT GetTransform(uint32_t state, D3DMATRIX* matrix);
    HRESULT SetClipStatus(const D3DSTATUS* status);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, const void* vertices,
                                 uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags);
    HRESULT EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context);
    // Exchanges the handles of two textures: what was drawn through the
    // first handle is drawn through the second and back.
    HRESULT SwapTextureHandles(IDirect3DTexture2* a, IDirect3DTexture2* b);

    D3DDeviceCore* Core = nullptr;
};

// First-version device interface of the same device: matrices, execute
// buffers, picking.
class IDirect3DDevice {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT GetCaps(D3DDEVICEDESC* hw, D3DDEVICEDESC* hel);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT CreateExecuteBuffer(D3DEXECUTEBUFFERDESC* desc, IDirect3DExecuteBuffer** out, void* outer);
    HRESULT Execute(IDirect3DExecuteBuffer* buffer, IDirect3DViewport* viewport, uint32_t flags);
    HRESULT CreateMatrix(D3DMATRIXHANDLE* out);
    HRESULT SetMatrix(D3DMATRIXHANDLE handle, const D3DMATRIX* matrix);
    HRESULT GetMatrix(D3DMATRIXHANDLE handle, D3DMATRIX* matrix);
    HRESULT DeleteMatrix(D3DMATRIXHANDLE handle);
    // Picks the buffer's triangles at the rectangle's top-left point.
    HRESULT Pick(IDirect3DExecuteBuffer* buffer, IDirect3DViewport* viewport, uint32_t flags, const D3DRECT* rect);
    // With records null: *count = number of records of the last pick. Else
    // *count is the room in records on entry and the number written on exit.
    HRESULT GetPickRecords(uint32_t* count, D3DPICKRECORD* records);
    HRESULT EnumTextureFormats(LPD3DENUMTEXTUREFORMATSCALLBACK callback, void* context);
    HRESULT SwapTextureHandles(IDirect3DTexture* a, IDirect3DTexture* b);

    D3DDeviceCore* Core = nullptr;
};

class IDirect3DExecuteBuffer {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT Lock(D3DEXECUTEBUFFERDESC* desc);
    HRESULT Unlock();
    HRESULT SetExecuteData(const D3DEXECUTEDATA* data);
    HRESULT GetExecuteData(D3DEXECUTEDATA* data);

    uint32_t Refs = 1;
    uint8_t* Data = nullptr;
    uint32_t Size = 0;
    bool Locked = false;
    D3DEXECUTEDATA ExecData{};
    D3DDeviceCore* Device = nullptr;
    ~IDirect3DExecuteBuffer();
};

class IDirect3DViewport2 {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT SetViewport2(const D3DVIEWPORT2* data);
    HRESULT GetViewport2(D3DVIEWPORT2* data);
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags);
    HRESULT AddLight(IDirect3DLight* light);
    HRESULT DeleteLight(IDirect3DLight* light);
    HRESULT TransformVertices(uint32_t count, D3DTRANSFORMDATA* data, uint32_t flags, uint32_t* offscreen);

    D3DViewportCore* Core = nullptr;
};

// First-version interface of the same viewport (clearing, picking).
class IDirect3DViewport {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags);
    HRESULT AddLight(IDirect3DLight* light);
    HRESULT DeleteLight(IDirect3DLight* light);
    HRESULT TransformVertices(uint32_t count, D3DTRANSFORMDATA* data, uint32_t flags, uint32_t* offscreen);

    D3DViewportCore* Core = nullptr;
};

class IDirect3DLight {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT SetLight(const D3DLIGHT* light);  // dwSize 76 (first version) or 80
    HRESULT GetLight(D3DLIGHT* light);

    uint32_t Refs = 1;
    D3DLIGHT2 Desc{};
    D3DViewportCore* Viewport = nullptr;  // the viewport it is added to
};

class IDirect3DMaterial2 {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT SetMaterial(const D3DMATERIAL* material);
    HRESULT GetMaterial(D3DMATERIAL* material);
    HRESULT GetHandle(IDirect3DDevice2* device, D3DMATERIALHANDLE* out);

    D3DMaterialCore* Core = nullptr;
};

class IDirect3DMaterial {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT SetMaterial(const D3DMATERIAL* material);
    HRESULT GetMaterial(D3DMATERIAL* material);
    HRESULT GetHandle(IDirect3DDevice* device, D3DMATERIALHANDLE* out);

    D3DMaterialCore* Core = nullptr;
};

class IDirect3DTexture2 {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT GetHandle(IDirect3DDevice2* device, D3DTEXTUREHANDLE* out);
    HRESULT Load(IDirect3DTexture2* source);

    D3DTextureCore* Core = nullptr;
};

class IDirect3DTexture {
public:
    HRESULT QueryInterface(REFIID iid, void** out);
    uint32_t AddRef();
    uint32_t Release();
    HRESULT GetHandle(IDirect3DDevice* device, D3DTEXTUREHANDLE* out);
    HRESULT Load(IDirect3DTexture* source);

    D3DTextureCore* Core = nullptr;
};

// How a texture reaches its pixels and its owner's reference count: the
// DirectDraw layer gives each texture surface one of these.
struct D3DTextureSource {
    virtual ~D3DTextureSource() = default;
    virtual bool Describe(RasterSurface& out) = 0;  // current pixels of the surface
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // Copies pixels (and palette) from another source of the same size and format.
    virtual bool LoadFrom(D3DTextureSource& other) = 0;
};

// The texture interfaces of a surface (both share the source's reference
// count). The core is owned by the caller and must outlive the handles.
D3DTextureCore* D3DTextureCoreCreate(D3DTextureSource* source);
void D3DTextureCoreDestroy(D3DTextureCore* core);
IDirect3DTexture* D3DTextureInterface(D3DTextureCore* core);
IDirect3DTexture2* D3DTextureInterface2(D3DTextureCore* core);
// The texture a handle names now (handles move with SwapTextureHandles);
// null for an unknown or released handle.
IDirect3DTexture2* D3DTextureFromHandle(D3DTEXTUREHANDLE handle);

// Creates a device drawing straight into memory surfaces (tests, and the
// DirectDraw-less path). colour must outlive the device; z may be null.
HRESULT D3DCreateDeviceOnSurfaces(IDirect3D2* d3d, REFGUID device, RasterSurface* colour, RasterSurface* z,
                                  IDirect3DDevice2** out);

// Number of live Direct3D objects of every kind (tests check releases).
int D3DLiveObjects();
