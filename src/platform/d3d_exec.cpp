// The vertex pipeline of our Direct3D layer: the execute-buffer interpreter,
// world/view/projection transform, directional and ambient lighting,
// homogeneous clip flags and clipping against the viewport's clip volume,
// picking, TransformVertices and indexed triangle strips. Triangles leave
// in screen space through the rasterizer sink.
//
// Every read of an execute buffer is bounds-checked: a malformed buffer is
// refused with a result code, never read past its end.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/d3d_internal.h"

namespace {

// Row-major product in the row-vector convention, so Mul(a, b) applies a first and b second. The
// result is built in a local, which lets a caller store it over one of its own operands, as a
// matrix multiply instruction whose destination is also a source does. It walks each matrix as 16
// consecutive floats starting at _11.
D3DMATRIX Mul(const D3DMATRIX& a, const D3DMATRIX& b) {
    const float* A = &a._11;
    const float* B = &b._11;
    D3DMATRIX r;
    float* R = &r._11;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            R[i * 4 + j] = A[i * 4 + 0] * B[0 * 4 + j] + A[i * 4 + 1] * B[1 * 4 + j] + A[i * 4 + 2] * B[2 * 4 + j] +
                           A[i * 4 + 3] * B[3 * 4 + j];
    return r;
}

struct Vec4 {
    float x, y, z, w;
};

// Treats the point as the row vector (x, y, z, 1), so the translation sits in the fourth row (_41,
// _42, _43). No divide by w happens here; callers need the undivided value for clip flags.
Vec4 Transform(float x, float y, float z, const D3DMATRIX& m) {
    return {x * m._11 + y * m._21 + z * m._31 + m._41, x * m._12 + y * m._22 + z * m._32 + m._42,
            x * m._13 + y * m._23 + z * m._33 + m._43, x * m._14 + y * m._24 + z * m._34 + m._44};
}

}  // namespace

namespace {
using ExecVert = D3DProcessed;
using Colour = D3DColourF;

// The word is laid out as 0xAARRGGBB. 0x80FF0000 gives r = 1, g = 0, b = 0 and a = 128/255, about
// 0.502.
Colour Unpack(uint32_t c) {
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
}

// Inverse of Unpack. Out-of-range channels saturate instead of spilling into the neighbouring
// byte, and adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, or 0x80. A colour that
// came from Unpack packs back to the same word.
uint32_t Pack(const Colour& c) {
    auto q = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<uint32_t>(v * 255.0f + 0.5f);
    };
    return q(c.a) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

// The viewport's clip volume and screen mapping.
struct View {
    float x0, y0, w, h;                // screen rectangle
    float cx0, cx1, cy0, cy1, z0, z1;  // clip volume: x in [cx0,cx1], y in [cy0,cy1], z in [z0,z1]

    // dvClipY is the top edge of a y-up volume, so the bottom is found by subtracting the height.
    // With dvClipX = -1, dvClipY = 1 and both sizes 2, x and y each run from -1 to 1.
    explicit View(const D3DVIEWPORT2& d) {
        x0 = float(d.dwX);
        y0 = float(d.dwY);
        w = float(d.dwWidth);
        h = float(d.dwHeight);
        cx0 = d.dvClipX;
        cx1 = d.dvClipX + d.dvClipWidth;
        cy1 = d.dvClipY;
        cy0 = d.dvClipY - d.dvClipHeight;
        z0 = d.dvMinZ;
        z1 = d.dvMaxZ;
    }

    // Compares against the plane times w instead of dividing, so it also works for w at or below
    // zero. With cx1 = 1 and w = 2, x = 3 exceeds 2 and sets RIGHT. The comparisons are strict: a
    // point exactly on a plane counts as inside, which agrees with Dist returning 0 there.
    uint32_t ClipFlags(float x, float y, float z, float wv) const {
        uint32_t f = 0;
        if (x < cx0 * wv) f |= D3DCLIP_LEFT;
        if (x > cx1 * wv) f |= D3DCLIP_RIGHT;
        if (y > cy1 * wv) f |= D3DCLIP_TOP;
        if (y < cy0 * wv) f |= D3DCLIP_BOTTOM;
        if (z < z0 * wv) f |= D3DCLIP_FRONT;
        if (z > z1 * wv) f |= D3DCLIP_BACK;
        return f;
    }

    // Signed distance of a clip-space point inside one plane (>= 0 inside).
    float Dist(int plane, float x, float y, float z, float wv) const {
        // The plane numbers must follow the bit order of the D3DCLIP flags (left, right, top,
        // bottom, front, back), because ClipPolygon picks plane p by testing bit 1 << p.
        switch (plane) {
        case 0: return x - cx0 * wv;
        case 1: return cx1 * wv - x;
        case 2: return cy1 * wv - y;
        case 3: return y - cy0 * wv;
        case 4: return z - z0 * wv;
        default: return z1 * wv - z;
        }
    }

    // Clip space to screen. Clip-space (0, 0) of the default volume lands
    // exactly on the centre pixel: the scale and offset are exact in float.
    void Project(ExecVert& v) const {
        // A vertex supplied in screen space already has its final position and no clip-space one,
        // so projecting it would overwrite good values.
        if (v.screen) return;
        // A w of zero makes this infinite. Nothing is refused here; Emit later drops any triangle
        // with a non-finite corner.
        float inv = 1.0f / v.hw;
        v.sx = x0 + (v.hx * inv - cx0) / (cx1 - cx0) * w;
        // Measured down from the top edge because clip space has y up and the screen has y down.
        // With a 480-high viewport at 0 and a volume from -1 to 1, y/w = 0.5 lands on (1 - 0.5) /
        // 2 * 480 = 120.
        v.sy = y0 + (cy1 - v.hy * inv) / (cy1 - cy0) * h;
        v.sz = (v.hz * inv - z0) / (z1 - z0);
        v.rhw = inv;
    }
};

// Takes the packed colours, not the float ones, so code that changes col or specular must repack
// them as Lerp does.
RasterVertex ToRaster(const ExecVert& v) {
    return {v.sx, v.sy, v.sz, v.rhw, v.packedCol, v.packedSpecular, v.tu, v.tv};
}

// Makes the new vertex where an edge crosses a clip plane. Interpolating before the divide by w
// keeps texture coordinates and colours linear along the edge in clip space. The screen position
// is not filled in; Triangle projects the clipped polygon afterwards.
ExecVert Lerp(const ExecVert& a, const ExecVert& b, float t) {
    ExecVert r;
    auto L = [t](float p, float q) { return p + (q - p) * t; };
    r.hx = L(a.hx, b.hx);
    r.hy = L(a.hy, b.hy);
    r.hz = L(a.hz, b.hz);
    r.hw = L(a.hw, b.hw);
    r.col = {L(a.col.r, b.col.r), L(a.col.g, b.col.g), L(a.col.b, b.col.b), L(a.col.a, b.col.a)};
    r.specular = {L(a.specular.r, b.specular.r), L(a.specular.g, b.specular.g), L(a.specular.b, b.specular.b),
                  L(a.specular.a, b.specular.a)};
    r.tu = L(a.tu, b.tu);
    r.tv = L(a.tv, b.tv);
    r.packedCol = Pack(r.col);
    r.packedSpecular = Pack(r.specular);
    return r;
}

// Sutherland-Hodgman in clip space against the planes named in `planes`.
// A triangle yields at most 3 + 6 vertices.
int ClipPolygon(const View& view, uint32_t planes, ExecVert* poly, int n) {
    ExecVert tmp[12];
    for (int p = 0; p < 6 && n > 0; ++p) {
        // A plane that no corner violates cannot cut a convex polygon, so it is skipped. The
        // caller passes the union of the corners' clip flags.
        if (!(planes & (1u << p))) continue;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ExecVert& a = poly[i];
            const ExecVert& b = poly[(i + 1) % n];
            float da = view.Dist(p, a.hx, a.hy, a.hz, a.hw);
            float db = view.Dist(p, b.hx, b.hy, b.hz, b.hw);
            if (da >= 0) tmp[m++] = a;
            // The signs differ here, so da - db is not zero and t falls between 0 and 1. With da =
            // 1 and db = -3 the crossing is at 1 / 4 of the way from a to b.
            if ((da >= 0) != (db >= 0)) tmp[m++] = Lerp(a, b, da / (da - db));
        }
        n = std::min(m, 12);
        std::copy(tmp, tmp + n, poly);
    }
    return n;
}

bool Finite(const ExecVert& v) {
    return std::isfinite(v.sx) && std::isfinite(v.sy) && std::isfinite(v.sz) && std::isfinite(v.rhw);
}

// The cast relies on RasterCompare using the same numbers as the D3DCMP values. A number outside
// that range becomes "always", so an unknown function lets pixels through instead of hiding them.
RasterCompare MapCmp(uint32_t c) {
    if (c >= D3DCMP_NEVER && c <= D3DCMP_ALWAYS) return static_cast<RasterCompare>(c);
    return RASTER_CMP_ALWAYS;
}

// Factors without a case of their own, D3DBLEND_ONE among them, come out as ONE.
RasterBlendFactor MapBlend(uint32_t b) {
    switch (b) {
    case D3DBLEND_ZERO: return RASTER_BLEND_ZERO;
    case D3DBLEND_SRCALPHA: return RASTER_BLEND_SRCALPHA;
    case D3DBLEND_INVSRCALPHA: return RASTER_BLEND_INVSRCALPHA;
    case D3DBLEND_BOTHSRCALPHA: return RASTER_BLEND_BOTHSRCALPHA;
    default: return RASTER_BLEND_ONE;
    }
}

// Modulate is both its own mapping and the fallback for modes not listed.
RasterBlendOp MapTBlend(uint32_t b) {
    switch (b) {
    case D3DTBLEND_DECAL: return RASTER_TBLEND_DECAL;
    case D3DTBLEND_DECALALPHA: return RASTER_TBLEND_DECALALPHA;
    case D3DTBLEND_MODULATEALPHA: return RASTER_TBLEND_MODULATEALPHA;
    case D3DTBLEND_COPY: return RASTER_TBLEND_COPY;
    default: return RASTER_TBLEND_MODULATE;
    }
}

// Everything one pass of drawing or picking needs.
struct Pass {
    // Held by reference, and target points at surfaces inside it, so the device must outlive the
    // pass.
    D3DDeviceCore& dev;
    const View view;
    // state.Texture points at this member when a texture is bound. A state copied from one Pass to
    // another therefore needs its pointer set again, or it would refer to the old object.
    RasterSurface texture{};
    RasterState state{};
    RasterTarget target{};
    bool picking = false;
    float px = 0, py = 0;
    uint32_t triOffset = 0;  // of the triangle being drawn, from the instruction section start

    // Takes a snapshot of the device's render states and the viewport. Later writes to dev.Render
    // do not reach the pass by themselves; the interpreter builds a fresh one after a render state
    // instruction.
    Pass(D3DDeviceCore& d, const D3DVIEWPORT2& vp) : dev(d), view(vp) {
        const uint32_t* r = dev.Render;
        if (D3DTextureCore* t = D3DTextureByHandle(r[D3DRENDERSTATE_TEXTUREHANDLE]);
            t && t->Source && t->Source->Describe(texture) && texture.Bits)
            state.Texture = &texture;
        state.TextureBlend = MapTBlend(r[D3DRENDERSTATE_TEXTUREMAPBLEND]);
        state.Bilinear = r[D3DRENDERSTATE_TEXTUREMAG] == D3DFILTER_LINEAR;
        // Tiling follows the texture address mode (wrap by default, 3 =
        // clamp); the WRAPU/WRAPV states only choose how coordinates are
        // interpolated across a seam, which the rasterizer does not model.
        state.WrapU = r[D3DRENDERSTATE_TEXTUREADDRESS] != 3;
        state.WrapV = r[D3DRENDERSTATE_TEXTUREADDRESS] != 3;
        state.Perspective = r[D3DRENDERSTATE_TEXTUREPERSPECTIVE] != 0;
        state.Shade = r[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? RASTER_SHADE_FLAT : RASTER_SHADE_GOURAUD;
        // Depth testing needs both the render state and an actual depth surface. This matches
        // target.Z, which is null when the device has none.
        state.ZEnable = dev.HasZ && r[D3DRENDERSTATE_ZENABLE] != 0;
        state.ZWrite = r[D3DRENDERSTATE_ZWRITEENABLE] != 0;
        state.ZFunc = MapCmp(r[D3DRENDERSTATE_ZFUNC]);
        state.AlphaBlend = r[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
        state.SrcBlend = MapBlend(r[D3DRENDERSTATE_SRCBLEND]);
        state.DstBlend = MapBlend(r[D3DRENDERSTATE_DESTBLEND]);
        state.StippledAlpha = r[D3DRENDERSTATE_STIPPLEDALPHA] != 0;
        state.AlphaTest = r[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
        state.AlphaFunc = MapCmp(r[D3DRENDERSTATE_ALPHAFUNC]);
        // The reference is compared on a byte scale, so larger values are held at the top: 300
        // becomes 255.
        state.AlphaRef = std::min<uint32_t>(r[D3DRENDERSTATE_ALPHAREF], 255);
        state.ColourKey = r[D3DRENDERSTATE_COLORKEYENABLE] != 0;
        uint32_t cull = r[D3DRENDERSTATE_CULLMODE];
        state.Cull = cull == D3DCULL_CW ? RASTER_CULL_CW : cull == D3DCULL_CCW ? RASTER_CULL_CCW : RASTER_CULL_NONE;
        target.Colour = &dev.Colour;
        target.Z = dev.HasZ ? &dev.Z : nullptr;
        // The drawable rectangle is the overlap of viewport and colour surface. A viewport at x =
        // 600 that is 100 wide on a 640-wide surface gives X0 = 600 and X1 = 640.
        target.X0 = std::max<int32_t>(0, int32_t(vp.dwX));
        target.Y0 = std::max<int32_t>(0, int32_t(vp.dwY));
        target.X1 = std::min<int32_t>(dev.Colour.Width, int32_t(vp.dwX + vp.dwWidth));
        target.Y1 = std::min<int32_t>(dev.Colour.Height, int32_t(vp.dwY + vp.dwHeight));
    }

    // Culled by winding on screen (y down): counter-clockwise triangles have
    // a negative signed area.
    bool Culled(const ExecVert& a, const ExecVert& b, const ExecVert& c) const {
        float area = (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy);
        if (state.Cull == RASTER_CULL_CCW) return area < 0;
        if (state.Cull == RASTER_CULL_CW) return area > 0;
        return false;
    }

    // The single way out for finished triangles, whether drawn or picked. The finite check stands
    // first so that neither the sink nor the pick arithmetic sees an infinity or NaN from a divide
    // by a zero w.
    void Emit(const ExecVert& a, const ExecVert& b, const ExecVert& c) {
        if (!Finite(a) || !Finite(b) || !Finite(c)) return;
        if (picking) {
            PickTest(a, b, c);
            return;
        }
        RasterGetSink()->Triangle(target, state, ToRaster(a), ToRaster(b), ToRaster(c));
    }

    void PickTest(const ExecVert& a, const ExecVert& b, const ExecVert& c) {
        if (Culled(a, b, c)) return;
        float area = (b.sx - a.sx) * (c.sy - a.sy) - (c.sx - a.sx) * (b.sy - a.sy);
        if (area == 0.0f) return;
        // The three weights are the signed areas the pick point forms with each edge, and they add
        // up to area. For corners (0,0), (10,0), (0,10) and point (2,2) they are 60, 20 and 20 out
        // of 100, so the depth is 0.6 a.sz + 0.2 b.sz + 0.2 c.sz.
        float w0 = (b.sx - px) * (c.sy - py) - (c.sx - px) * (b.sy - py);
        float w1 = (c.sx - px) * (a.sy - py) - (a.sx - px) * (c.sy - py);
        float w2 = (a.sx - px) * (b.sy - py) - (b.sx - px) * (a.sy - py);
        // The weights share the sign of area when the point is inside, so both windings have to be
        // handled once culling has let them through. Points exactly on an edge count as hits.
        bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
        if (!inside) return;
        float z = (w0 * a.sz + w1 * b.sz + w2 * c.sz) / area;
        // One record per triangle, even when clipping split it.
        for (auto& r : dev.Picks)
            if (r.dwOffset == triOffset) {
                // The pieces of a clipped triangle share one triOffset, and a point on their
                // common edge hits two of them. The nearer depth is kept.
                r.dvZ = std::min(r.dvZ, z);
                return;
            }
        D3DPICKRECORD rec{};
        rec.bOpcode = D3DOP_TRIANGLE;
        rec.dwOffset = triOffset;
        rec.dvZ = z;
        dev.Picks.push_back(rec);
    }

    // One triangle of processed vertices, clipped when asked.
    // The vertices come as this pass's view projected them (ProcessVertex):
    // only the pieces clipping makes are projected here, and the vertices are
    // read in place (three copies a triangle were a tenth of a drawn frame
    // under the address checks).
    void Triangle(const ExecVert& a, const ExecVert& b, const ExecVert& c, bool clipped) {
        // Vertices given in screen space carry no clip-space position, so there is nothing to
        // clip. One such corner is enough to send the whole triangle on unclipped.
        bool anyScreen = a.screen || b.screen || c.screen;
        if (!clipped || anyScreen) {
            Emit(a, b, c);
            return;
        }
        // Working copies: the pick adjustment below must not alter the flags stored in the
        // vertices, which other triangles may share.
        uint32_t ca = a.clip, cb = b.clip, cc = c.clip;
        if (picking) {
            // A pick reports faces at any depth in front of the eye, nearer
            // than the near plane, past the far one or, through a flat
            // projection, behind the pick point: its depth says which is
            // nearer. Only what lies behind the eye is still cut off.
            constexpr uint32_t kDepth = D3DCLIP_FRONT | D3DCLIP_BACK;
            if (a.hw > 0.0f) ca &= ~kDepth;
            if (b.hw > 0.0f) cb &= ~kDepth;
            if (c.hw > 0.0f) cc &= ~kDepth;
        }
        // A bit left after the AND means all three corners lie beyond the same plane. Corners
        // marked LEFT, RIGHT and TOP share no bit and are not rejected, because such a triangle
        // can still cross the view.
        if (ca & cb & cc) return;  // wholly outside one plane
        uint32_t u = ca | cb | cc;
        if (!u) {
            Emit(a, b, c);
            return;
        }
        ExecVert poly[12] = {a, b, c};
        int n = ClipPolygon(view, u, poly, 3);
        if (n < 3) return;
        for (int i = 0; i < n; ++i) view.Project(poly[i]);
        // Splits the convex polygon into a fan around its first corner. Five corners give (0,1,2),
        // (0,2,3) and (0,3,4), all with the original winding.
        for (int i = 1; i + 1 < n; ++i) Emit(poly[0], poly[i], poly[i + 1]);
    }
};

// The running clip status of one execute: union and intersection of the
// clip flags of the vertices processed, and the screen extents.
struct StatusAcc {
    uint32_t unionFlags = 0;
    uint32_t interFlags = 0;
    // False until a vertex has been added since the last load or SETSTATUS. It lets the first
    // vertex replace the stored intersection; ANDing with an old value of 0 would keep it at 0 for
    // good.
    bool any = false;
    D3DRECT extent{};
    bool hasExtent = false;

    // Continues from the device's saved status, so the union keeps growing across executes. An
    // empty rectangle counts as no extent; otherwise the first vertex would stretch it from the
    // stale corner.
    void Load(const D3DSTATUS& s) {
        unionFlags = s.dwStatus & D3DSTATUS_CLIPUNIONALL;
        interFlags = (s.dwStatus >> D3DSTATUS_CLIPINTERSECTIONSHIFT) & D3DSTATUS_CLIPUNIONALL;
        any = false;
        extent = s.drExtent;
        hasExtent = extent.x2 > extent.x1 || extent.y2 > extent.y1;
    }
    void Add(uint32_t flags) {
        unionFlags |= flags;
        interFlags = any ? (interFlags & flags) : flags;
        any = true;
    }
    // The extent is half-open: (10.7, 20.2) gives {10, 20, 11, 21}, and adding (5, 30) widens it
    // to {5, 20, 11, 31}. The clamp to a million keeps the conversion to int32_t in range for
    // vertices projected far off screen.
    void Extend(const ExecVert& v) {
        if (!std::isfinite(v.sx) || !std::isfinite(v.sy)) return;
        auto x = static_cast<int32_t>(std::floor(std::clamp(v.sx, -1e6f, 1e6f)));
        auto y = static_cast<int32_t>(std::floor(std::clamp(v.sy, -1e6f, 1e6f)));
        if (!hasExtent) {
            extent = {x, y, x + 1, y + 1};
            hasExtent = true;
            return;
        }
        extent.x1 = std::min(extent.x1, x);
        extent.y1 = std::min(extent.y1, y);
        extent.x2 = std::max(extent.x2, x + 1);
        extent.y2 = std::max(extent.y2, y + 1);
    }
    // Union in the low bits, intersection shifted above it. Branch instructions test this same
    // layout against their mask.
    uint32_t Word() const { return unionFlags | (interFlags << D3DSTATUS_CLIPINTERSECTIONSHIFT); }
    D3DSTATUS Status() const {
        D3DSTATUS s{};
        s.dwFlags = D3DSETSTATUS_ALL;
        s.dwStatus = Word();
        s.drExtent = extent;
        return s;
    }
};

// Lit colour of a vertex: emissive + ambient light x material ambient +
// each active directional light x material diffuse x N.L.
Colour LightVertex(const D3DDeviceCore& dev, const D3DViewportCore& vp, const D3DMATERIAL* mat, float nx, float ny,
                   float nz) {
    Colour out;
    // Without a material the lights are never consulted; the colour is returned with full alpha.
    if (!mat) {
        out.a = 1.0f;
        return out;
    }
    Colour amb = Unpack(dev.Light[D3DLIGHTSTATE_AMBIENT]);
    out.r = mat->emissive.r + amb.r * mat->ambient.r;
    out.g = mat->emissive.g + amb.g * mat->ambient.g;
    out.b = mat->emissive.b + amb.b * mat->ambient.b;
    for (const IDirect3DLight* l : vp.Lights) {
        const D3DLIGHT2& L = l->Desc;
        // Inactive lights and those of any other type than directional add nothing.
        if (!(L.dwFlags & D3DLIGHT_ACTIVE) || L.dltType != D3DLIGHT_DIRECTIONAL) continue;
        float dx = L.dvDirection.x, dy = L.dvDirection.y, dz = L.dvDirection.z;
        float len = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Written as a negated test so that a NaN length is skipped as well as a zero one, before
        // the division below.
        if (!(len > 0.0f)) continue;
        // The direction points the way the light travels, hence the minus sign. A normal of
        // (0,0,-1) under direction (0,0,2) gives 2 / 2 = 1, full strength, so the light's length
        // does not matter. Faces turned away come out negative and are skipped.
        float ndl = -(nx * dx + ny * dy + nz * dz) / len;
        if (!(ndl > 0.0f)) continue;
        out.r += L.dcvColor.r * mat->diffuse.r * ndl;
        out.g += L.dcvColor.g * mat->diffuse.g * ndl;
        out.b += L.dcvColor.b * mat->diffuse.b * ndl;
    }
    // Clamped after the sum, so several lights can add up before the result saturates. Alpha comes
    // from the material's diffuse colour alone.
    out.r = std::clamp(out.r, 0.0f, 1.0f);
    out.g = std::clamp(out.g, 0.0f, 1.0f);
    out.b = std::clamp(out.b, 0.0f, 1.0f);
    out.a = std::clamp(mat->diffuse.a, 0.0f, 1.0f);
    return out;
}

// With row vectors the leftmost matrix acts first: world, then view, then projection.
D3DMATRIX WorldViewProj(const D3DDeviceCore& dev) {
    return Mul(Mul(D3DTransformOf(dev, D3DTRANSFORMSTATE_WORLD), D3DTransformOf(dev, D3DTRANSFORMSTATE_VIEW)),
               D3DTransformOf(dev, D3DTRANSFORMSTATE_PROJECTION));
}

// Transforms (and lights) one source vertex of any of the three layouts.
ExecVert ProcessVertex(const D3DDeviceCore& dev, const D3DViewportCore& vp, const View& view, uint32_t op,
                       const uint8_t* src, const D3DMATRIX& wvp, const D3DMATRIX& world, const D3DMATERIAL* mat,
                       bool light = true) {
    ExecVert p;
    // Ready-made screen vertices bypass matrices, lighting and clip flags. The packed colours are
    // taken over as they came, without a round trip through float.
    if (op == D3DPROCESSVERTICES_COPY) {
        D3DTLVERTEX t;
        std::memcpy(&t, src, sizeof t);
        p.screen = true;
        p.sx = t.sx;
        p.sy = t.sy;
        p.sz = t.sz;
        p.rhw = t.rhw;
        p.col = Unpack(t.color);
        p.specular = Unpack(t.specular);
        p.packedCol = t.color;
        p.packedSpecular = t.specular;
        p.tu = t.tu;
        p.tv = t.tv;
        return p;
    }
    float x, y, z;
    // The position is the first 12 bytes in both remaining layouts, so it is read before telling
    // them apart. memcpy is used because the source pointer need not be aligned for a float.
    std::memcpy(&x, src, 4);
    std::memcpy(&y, src + 4, 4);
    std::memcpy(&z, src + 8, 4);
    Vec4 h = Transform(x, y, z, wvp);
    p.hx = h.x;
    p.hy = h.y;
    p.hz = h.z;
    p.hw = h.w;
    p.clip = view.ClipFlags(h.x, h.y, h.z, h.w);
    if (op == D3DPROCESSVERTICES_TRANSFORM) {
        D3DLVERTEX l;
        std::memcpy(&l, src, sizeof l);
        p.col = Unpack(l.color);
        p.specular = Unpack(l.specular);
        p.packedCol = l.color;
        p.packedSpecular = l.specular;
        p.tu = l.tu;
        p.tv = l.tv;
    } else if (light) {
        D3DVERTEX v;
        std::memcpy(&v, src, sizeof v);
        // Normals go to world space with the world matrix's rotation part.
        float nx = v.nx * world._11 + v.ny * world._21 + v.nz * world._31;
        float ny = v.nx * world._12 + v.ny * world._22 + v.nz * world._32;
        float nz = v.nx * world._13 + v.ny * world._23 + v.nz * world._33;
        float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Normalising removes any scale in the world matrix. A zero normal stays zero, so
        // directional lights give it nothing and only emissive and ambient light remain.
        if (len > 0.0f) {
            nx /= len;
            ny /= len;
            nz /= len;
        }
        p.col = LightVertex(dev, vp, mat, nx, ny, nz);
        p.specular = {0, 0, 0, 0};
        p.packedCol = Pack(p.col);
        p.tu = v.tu;
        p.tv = v.tv;
    }
    // Projects even vertices outside the volume. Triangle uses these values directly for unclipped
    // triangles and projects afresh the corners of those it clips.
    view.Project(p);
    return p;
}

// Smallest record size of each instruction's data.
uint32_t MinRecordSize(uint8_t op) {
    switch (op) {
    case D3DOP_POINT: return 4;
    case D3DOP_LINE: return 4;
    case D3DOP_TRIANGLE: return sizeof(D3DTRIANGLE);
    case D3DOP_MATRIXLOAD: return sizeof(D3DMATRIXLOAD);
    case D3DOP_MATRIXMULTIPLY: return sizeof(D3DMATRIXMULTIPLY);
    case D3DOP_STATETRANSFORM:
    case D3DOP_STATELIGHT:
    case D3DOP_STATERENDER: return sizeof(D3DSTATE);
    case D3DOP_PROCESSVERTICES: return sizeof(D3DPROCESSVERTICES);
    case D3DOP_TEXTURELOAD: return 8;
    case D3DOP_EXIT: return 0;
    case D3DOP_BRANCHFORWARD: return sizeof(D3DBRANCH);
    case D3DOP_SPAN: return 8;
    case D3DOP_SETSTATUS: return sizeof(D3DSTATUS);
    default: return UINT32_MAX;
    }
}

// Handles are 1-based, so handle h lives at index h - 1 and 0 is never valid. The live flag
// refuses slots that exist but are not in use.
bool MatrixOk(const D3DDeviceCore& dev, uint32_t h) {
    return h != 0 && h <= dev.Matrices.size() && dev.MatrixLive[h - 1];
}

}  // namespace

// Runs the instructions in buffer order, so each triangle is drawn with the states, matrices and
// vertices in force when it is reached. With pick set, nothing is drawn and hits are gathered in
// dev.Picks. A failure ends the run but does not undo states or matrices already changed.
HRESULT D3DRunExecute(D3DDeviceCore& dev, IDirect3DExecuteBuffer& buffer, D3DViewportCore& vp, bool clipped,
                      const D3DRECT* pick) {
    const HRESULT fail = clipped && !pick ? D3DERR_EXECUTE_CLIPPED_FAILED : D3DERR_EXECUTE_FAILED;
    if (!pick && !D3DRefreshTarget(dev)) return fail;
    D3DEXECUTEDATA& ed = buffer.ExecData;
    const uint8_t* data = buffer.Data;
    // Offsets and counts are widened to 64 bits so that the sums below cannot wrap round and slip
    // past the size check.
    const uint64_t size = buffer.Size;
    const uint64_t vBase = ed.dwVertexOffset;
    const uint64_t vCount = ed.dwVertexCount;
    const uint64_t iBase = ed.dwInstructionOffset;
    const uint64_t iEnd = iBase + ed.dwInstructionLength;
    // Covers the whole vertex and instruction ranges once, at 32 bytes a vertex. Four vertices at
    // offset 0 need 128 bytes, so a 100-byte buffer is refused.
    if (vBase + vCount * 32u > size || iEnd > size) return fail;

    Pass pass(dev, vp.Data);
    pass.picking = pick != nullptr;
    if (pick) {
        pass.px = float(pick->x1);
        pass.py = float(pick->y1);
        dev.Picks.clear();
    }
    std::vector<ExecVert>& verts = dev.Scratch;
    std::vector<uint8_t>& done = dev.ScratchDone;
    verts.resize(vCount);
    // The scratch vertices may still hold an earlier run's data. Clearing these marks makes a
    // triangle fail if it names a vertex this run has not processed.
    done.assign(vCount, 0);
    StatusAcc status;
    status.Load(dev.Status);
    // The matrix product and the material stay valid until a state or matrix
    // instruction changes them.
    bool wvpDirty = true;
    D3DMATRIX wvp{}, world{};

    uint64_t pc = iBase;
    HRESULT result = D3D_OK;
    while (pc < iEnd) {
        // Too few bytes remain for an instruction header, so reading one would run past the
        // section.
        if (iEnd - pc < sizeof(D3DINSTRUCTION)) {
            result = fail;
            break;
        }
        D3DINSTRUCTION ins;
        std::memcpy(&ins, data + pc, sizeof ins);
        const uint64_t body = pc + sizeof ins;
        const uint64_t len = uint64_t(ins.bSize) * ins.wCount;
        const uint32_t minSize = MinRecordSize(ins.bOpcode);
        // Rejects unknown opcodes, records running past the section and records smaller than their
        // structure. An instruction with no records may have any record size, since none will be
        // read. Later cases rely on this check when they copy records.
        if (minSize == UINT32_MAX || body + len > iEnd || (ins.wCount && ins.bSize < minSize)) {
            result = fail;
            break;
        }
        const uint8_t* rec = data + body;
        bool stop = false;
        uint64_t next = body + len;
        switch (ins.bOpcode) {
        case D3DOP_EXIT: stop = true; break;
        case D3DOP_MATRIXLOAD:
            for (uint32_t i = 0; i < ins.wCount && result == D3D_OK; ++i, rec += ins.bSize) {
                D3DMATRIXLOAD m;
                std::memcpy(&m, rec, sizeof m);
                if (!MatrixOk(dev, m.hDestMatrix) || !MatrixOk(dev, m.hSrcMatrix)) {
                    result = fail;
                    break;
                }
                dev.Matrices[m.hDestMatrix - 1] = dev.Matrices[m.hSrcMatrix - 1];
            }
            // Any matrix may be the one a transform state refers to, so the cached product is
            // dropped without checking which was written.
            wvpDirty = true;
            break;
        case D3DOP_MATRIXMULTIPLY:
            for (uint32_t i = 0; i < ins.wCount && result == D3D_OK; ++i, rec += ins.bSize) {
                D3DMATRIXMULTIPLY m;
                std::memcpy(&m, rec, sizeof m);
                if (!MatrixOk(dev, m.hDestMatrix) || !MatrixOk(dev, m.hSrcMatrix1) || !MatrixOk(dev, m.hSrcMatrix2)) {
                    result = fail;
                    break;
                }
                dev.Matrices[m.hDestMatrix - 1] = Mul(dev.Matrices[m.hSrcMatrix1 - 1], dev.Matrices[m.hSrcMatrix2 - 1]);
            }
            wvpDirty = true;
            break;
        case D3DOP_STATETRANSFORM:
            for (uint32_t i = 0; i < ins.wCount; ++i, rec += ins.bSize) {
                D3DSTATE s;
                std::memcpy(&s, rec, sizeof s);
                if (s.dwState < 1 || s.dwState > 3) continue;  // unknown states are ignored
                // Handle 0 is stored without a lookup; any other must name a live matrix. The
                // break only leaves the record loop, and the test after the switch ends the run.
                if (s.dwArg != 0 && !MatrixOk(dev, s.dwArg)) {
                    result = fail;
                    break;
                }
                dev.TransformHandle[s.dwState] = s.dwArg;
            }
            wvpDirty = true;
            break;
        case D3DOP_STATELIGHT:
            for (uint32_t i = 0; i < ins.wCount; ++i, rec += ins.bSize) {
                D3DSTATE s;
                std::memcpy(&s, rec, sizeof s);
                // The range test keeps the index inside the array; other state numbers are ignored
                // without an error. The render states below follow the same rule.
                if (s.dwState >= 1 && s.dwState < D3DLIGHTSTATE_COUNT) dev.Light[s.dwState] = s.dwArg;
            }
            break;
        case D3DOP_STATERENDER:
            for (uint32_t i = 0; i < ins.wCount; ++i, rec += ins.bSize) {
                D3DSTATE s;
                std::memcpy(&s, rec, sizeof s);
                if (s.dwState >= 1 && s.dwState < D3DRENDERSTATE_COUNT) dev.Render[s.dwState] = s.dwArg;
            }
            {
                // Derives the drawing state again from dev.Render but takes over just state and
                // texture, so the pick point and target of the running pass stay as they were.
                Pass fresh(dev, vp.Data);
                pass.state = fresh.state;
                pass.texture = fresh.texture;
                // The copied pointer still refers to the texture inside fresh, which is destroyed
                // at the end of this block.
                if (pass.state.Texture) pass.state.Texture = &pass.texture;
            }
            break;
        case D3DOP_PROCESSVERTICES:
            for (uint32_t i = 0; i < ins.wCount; ++i, rec += ins.bSize) {
                D3DPROCESSVERTICES pv;
                std::memcpy(&pv, rec, sizeof pv);
                uint32_t op = pv.dwFlags & D3DPROCESSVERTICES_OPMASK;
                // Both ranges are checked in 64 bits before any vertex is touched. With 100
                // vertices, a start of 90 and a count of 20 reaches 110 and fails.
                if (op > D3DPROCESSVERTICES_COPY || uint64_t(pv.wStart) + pv.dwCount > vCount ||
                    uint64_t(pv.wDest) + pv.dwCount > vCount) {
                    result = fail;
                    break;
                }
                // Computed on first need, so several matrix or transform instructions in a row
                // cost one recalculation.
                if (wvpDirty) {
                    world = D3DTransformOf(dev, D3DTRANSFORMSTATE_WORLD);
                    wvp = WorldViewProj(dev);
                    wvpDirty = false;
                }
                const D3DMaterialCore* mc = D3DMaterialByHandle(dev.Light[D3DLIGHTSTATE_MATERIAL]);
                const D3DMATERIAL* mat = mc ? &mc->Desc : nullptr;
                // The source is the buffer's raw vertices and the destination
                // the processed ones, two arrays: ranges that overlap by index
                // never overlap in memory, so each vertex goes straight to its
                // place.
                for (uint32_t k = 0; k < pv.dwCount; ++k) {
                    const uint8_t* src = data + vBase + uint64_t(pv.wStart + k) * 32u;
                    // Made in its place (a copy of each vertex was a tenth
                    // of a drawn frame under the address checks); a pick
                    // needs positions only.
                    ExecVert& v = *::new (&verts[pv.wDest + k])
                                      ExecVert(ProcessVertex(dev, vp, pass.view, op, src, wvp, world, mat, !pick));
                    done[pv.wDest + k] = 1;
                    status.Add(v.clip);
                    if (pv.dwFlags & D3DPROCESSVERTICES_UPDATEEXTENTS) status.Extend(v);
                }
            }
            break;
        case D3DOP_TRIANGLE:
            for (uint32_t i = 0; i < ins.wCount; ++i, rec += ins.bSize) {
                D3DTRIANGLE t;
                std::memcpy(&t, rec, sizeof t);
                // Indices are tested before the done marks, which they subscript.
                if (t.v1 >= vCount || t.v2 >= vCount || t.v3 >= vCount || !done[t.v1] || !done[t.v2] || !done[t.v3]) {
                    result = fail;
                    break;
                }
                // Counted from the start of the instruction section: with iBase = 64, a record at
                // byte 100 of the buffer has offset 36. PickTest also uses it to tell triangles
                // apart.
                pass.triOffset = static_cast<uint32_t>(rec - data - iBase);
                pass.Triangle(verts[t.v1], verts[t.v2], verts[t.v3], clipped);
            }
            break;
        case D3DOP_BRANCHFORWARD: {
            if (ins.wCount == 0) break;
            D3DBRANCH b;
            std::memcpy(&b, rec, sizeof b);
            bool match = (status.Word() & b.dwMask) == b.dwValue;
            if (b.bNegate) match = !match;
            if (match) {
                // An offset of 0 ends the run, just as an EXIT instruction does.
                if (b.dwOffset == 0) {
                    stop = true;
                } else {
                    // The offset counts from the branch instruction itself, not from the one after
                    // it. Targets must lie ahead, which guarantees that the loop ends. Landing
                    // exactly on iEnd is allowed and finishes normally.
                    uint64_t target = pc + b.dwOffset;
                    if (target <= pc || target > iEnd) {
                        result = fail;
                        break;
                    }
                    next = target;
                }
            }
            break;
        }
        case D3DOP_SETSTATUS: {
            // The last record wins.
            if (ins.wCount == 0) break;
            D3DSTATUS s;
            std::memcpy(&s, rec + uint64_t(ins.bSize) * (ins.wCount - 1), sizeof s);
            if (s.dwFlags & D3DSETSTATUS_STATUS) {
                status.unionFlags = s.dwStatus & D3DSTATUS_CLIPUNIONALL;
                status.interFlags = (s.dwStatus >> D3DSTATUS_CLIPINTERSECTIONSHIFT) & D3DSTATUS_CLIPUNIONALL;
                // The next vertex processed will replace this intersection, while the union set
                // here keeps accumulating.
                status.any = false;
            }
            if (s.dwFlags & D3DSETSTATUS_EXTENTS) {
                status.extent = s.drExtent;
                // Unlike Load, an empty rectangle is accepted as a real extent here, and later
                // vertices grow from it.
                status.hasExtent = true;
            }
            break;
        }
        default:
            // Points, lines, spans and texture loads: the game writes none;
            // their records are skipped.
            break;
        }
        if (result != D3D_OK || stop) break;
        pc = next;
    }
    if (pick) {
        // Nearest hit first. The stable sort leaves hits of equal depth in the order they were
        // found.
        std::stable_sort(dev.Picks.begin(), dev.Picks.end(),
                         [](const D3DPICKRECORD& a, const D3DPICKRECORD& b) { return a.dvZ < b.dvZ; });
    }
    D3DSTATUS s = status.Status();
    // Stored in both the buffer and the device, also after a failed run, so the next execute
    // continues from the status reached.
    ed.dsStatus = s;
    dev.Status = s;
    return result;
}

// Transforms bare positions without drawing. The accumulator starts empty and is not written to
// the device, so the results describe this call alone.
HRESULT D3DRunTransform(D3DDeviceCore& dev, D3DViewportCore& vp, uint32_t count, D3DTRANSFORMDATA& data, uint32_t flags,
                        uint32_t* offscreen) {
    // An input record must hold three floats (12 bytes) and an output record four (16). Null
    // pointers are accepted when count is 0, because nothing is then read or written.
    if (count && (!data.lpIn || !data.lpOut || data.dwInSize < 12 || data.dwOutSize < 16)) return D3D_INVALIDPARAMS;
    View view(vp.Data);
    D3DMATRIX wvp = WorldViewProj(dev);
    bool clip = (flags & D3DTRANSFORM_CLIPPED) != 0;
    StatusAcc acc;
    for (uint32_t i = 0; i < count; ++i) {
        const auto* in = static_cast<const uint8_t*>(data.lpIn) + uint64_t(i) * data.dwInSize;
        auto* out = static_cast<uint8_t*>(data.lpOut) + uint64_t(i) * data.dwOutSize;
        float x, y, z;
        std::memcpy(&x, in, 4);
        std::memcpy(&y, in + 4, 4);
        std::memcpy(&z, in + 8, 4);
        Vec4 h = Transform(x, y, z, wvp);
        ExecVert p;
        p.hx = h.x;
        p.hy = h.y;
        p.hz = h.z;
        p.hw = h.w;
        view.Project(p);
        float tl[4] = {p.sx, p.sy, p.sz, p.rhw};
        std::memcpy(out, tl, sizeof tl);
        uint32_t f = clip ? view.ClipFlags(h.x, h.y, h.z, h.w) : 0;
        // The optional homogeneous output receives the clip flags with undivided x, y and z. The
        // flags are 0 when clipping was not requested.
        if (data.lpHOut) data.lpHOut[i] = {f, h.x, h.y, h.z};
        acc.Add(f);
        acc.Extend(p);
    }
    data.dwClipUnion = clip ? acc.unionFlags : 0;
    data.dwClipIntersection = clip ? acc.interFlags : 0;
    data.drExtent = acc.extent;
    // Non-zero only when all the vertices lie beyond one common plane, so nothing spanned by them
    // can be visible.
    if (offscreen) *offscreen = clip ? acc.interFlags : 0;
    return D3D_OK;
}

// Draws straight from caller memory through the same vertex and triangle steps as the execute
// buffer. Arguments are checked before the target is refreshed or any status changes, so a refused
// call leaves the device status alone.
HRESULT D3DRunIndexed(D3DDeviceCore& dev, D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, const void* vertices,
                      uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags) {
    if (!dev.Current || !dev.Current->HasData) return D3D_INVALIDPARAMS;
    if (type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLELIST) return D3D_INVALIDPARAMS;
    if (vertexType < D3DVT_VERTEX || vertexType > D3DVT_TLVERTEX) return D3D_INVALIDPARAMS;
    if ((vertexCount && !vertices) || (indexCount && !indices)) return D3D_INVALIDPARAMS;
    // Checking all indices up front lets the drawing loops subscript verts directly. No done marks
    // are needed, since all vertexCount vertices are processed first.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return D3D_INVALIDPARAMS;
    if (!D3DRefreshTarget(dev)) return D3D_INVALIDPARAMS;
    D3DViewportCore& vp = *dev.Current;
    Pass pass(dev, vp.Data);
    uint32_t op = vertexType == D3DVT_VERTEX    ? D3DPROCESSVERTICES_TRANSFORMLIGHT
                  : vertexType == D3DVT_LVERTEX ? D3DPROCESSVERTICES_TRANSFORM
                                                : D3DPROCESSVERTICES_COPY;
    D3DMATRIX world = D3DTransformOf(dev, D3DTRANSFORMSTATE_WORLD);
    D3DMATRIX wvp = WorldViewProj(dev);
    const D3DMaterialCore* mc = D3DMaterialByHandle(dev.Light[D3DLIGHTSTATE_MATERIAL]);
    // Shares the device's scratch array with D3DRunExecute, so its contents do not outlast the
    // next call of either.
    std::vector<ExecVert>& verts = dev.Scratch;
    verts.resize(vertexCount);
    StatusAcc status;
    status.Load(dev.Status);
    for (uint32_t i = 0; i < vertexCount; ++i) {
        ::new (&verts[i])
            ExecVert(ProcessVertex(dev, vp, pass.view, op, static_cast<const uint8_t*>(vertices) + uint64_t(i) * 32u,
                                   wvp, world, mc ? &mc->Desc : nullptr));
        status.Add(verts[i].clip);
        if (!(flags & D3DDP_DONOTUPDATEEXTENTS)) status.Extend(verts[i]);
    }
    bool clipped = !(flags & D3DDP_DONOTCLIP);
    if (type == D3DPT_TRIANGLESTRIP) {
        // Every other triangle of a strip is wound the other way round; swap
        // two of its vertices so all keep the first one's winding.
        for (uint32_t i = 0; i + 2 < indexCount; ++i) {
            const ExecVert& a = verts[indices[i]];
            const ExecVert& b = verts[indices[i + 1]];
            const ExecVert& c = verts[indices[i + 2]];
            // For indices 0, 1, 2, 3 the triangles are (0,1,2) and (2,1,3). Without the swap,
            // culling would drop every other triangle of the strip.
            if (i & 1) pass.Triangle(b, a, c, clipped);
            else pass.Triangle(a, b, c, clipped);
        }
    } else {
        // Leftover indices that do not complete a triangle are ignored: 7 indices draw two
        // triangles. Adding to i, not subtracting from indexCount, avoids unsigned wrap when there
        // are fewer than two.
        for (uint32_t i = 0; i + 2 < indexCount; i += 3)
            pass.Triangle(verts[indices[i]], verts[indices[i + 1]], verts[indices[i + 2]], clipped);
    }
    dev.Status = status.Status();
    return D3D_OK;
}

// Clears each rectangle where it overlaps the viewport, depth to 1.0 and colour to zero, as the
// flags ask.
void D3DClearViewport(D3DDeviceCore& dev, D3DViewportCore& vp, uint32_t count, const D3DRECT* rects, uint32_t flags) {
    if (!D3DRefreshTarget(dev)) return;
    const D3DVIEWPORT2& d = vp.Data;
    for (uint32_t i = 0; i < count; ++i) {
        // Clear inside the viewport only.
        int32_t x0 = std::max<int32_t>(rects[i].x1, int32_t(d.dwX));
        int32_t y0 = std::max<int32_t>(rects[i].y1, int32_t(d.dwY));
        int32_t x1 = std::min<int32_t>(rects[i].x2, int32_t(d.dwX + d.dwWidth));
        int32_t y1 = std::min<int32_t>(rects[i].y2, int32_t(d.dwY + d.dwHeight));
        // A rectangle wholly outside the viewport comes out with its edges crossed or touching,
        // and the next one is tried.
        if (x0 >= x1 || y0 >= y1) continue;
        if ((flags & D3DCLEAR_ZBUFFER) && dev.HasZ) RasterClearZ(dev.Z, x0, y0, x1, y1, 1.0f);
        if (flags & D3DCLEAR_TARGET) {
            RasterSurface& c = dev.Colour;
            // The fill below writes two bytes a pixel, so other formats are left untouched.
            if (!c.Bits || (c.Format != RASTER_FMT_RGB565 && c.Format != RASTER_FMT_RGB555)) continue;
            // The viewport may reach beyond the surface, and the fill writes to raw memory, so the
            // edges are limited again here. This can leave x1 below x0, which the length
            // calculation turns into 0 bytes.
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, c.Width);
            y1 = std::min(y1, c.Height);
            // Rows are filled one by one because Pitch may exceed the width of the pixels.
            // Clearing x from 10 to 20 writes 20 bytes starting 20 bytes into the row; zero is
            // black in both 16-bit formats.
            for (int32_t y = y0; y < y1; ++y)
                std::memset(static_cast<uint8_t*>(c.Bits) + int64_t(y) * c.Pitch + x0 * 2, 0,
                            size_t(std::max(0, x1 - x0)) * 2);
        }
    }
}
