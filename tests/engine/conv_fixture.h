// A Direct3D device on memory surfaces and a retained-mode object, put into
// the 3D device's globals, so that meshes made in code can be built into
// visuals and executed; fatal reports throw.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/material.h"
#include "engine/setgraph.h"
#include "engine/tmdict.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/win32.h"
#include "support/testutil.h"

struct ConvExit {
    int code;
};

struct RecordedTri {
    RasterVertex v[3];
};

class RecordingRaster : public RasterSink {
public:
    std::vector<RecordedTri> tris;
    void Triangle(const RasterTarget&, const RasterState&, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) override {
        tris.push_back({{a, b, c}});
    }
};

// One instruction of an execute buffer, as read back.
struct Ins {
    uint8_t op, size;
    uint16_t count;
    uint32_t at;  // offset of the instruction from the buffer start
    const uint8_t* data;
};

class ConvTest : public ::testing::Test {
protected:
    std::vector<uint16_t> pixels = std::vector<uint16_t>(640 * 480);
    std::vector<uint16_t> zbits = std::vector<uint16_t>(640 * 480);
    RasterSurface colour{}, z{};
    RecordingRaster sink;
    TempDir dir;
    bool checkLive = true;  // off where a fatal report cut a load short

    void SetUp() override {
        PlatSetExitHook([](int code) { throw ConvExit{code}; });
        colour = {pixels.data(), 640 * 2, 640, 480, RASTER_FMT_RGB565};
        z = {zbits.data(), 640 * 2, 640, 480, RASTER_FMT_Z16};
        RasterSetSink(&sink);
        baseD3D_ = D3DLiveObjects();
        baseRM_ = PlatD3DRMLiveObjects();
        ASSERT_EQ(Direct3DCreate(nullptr, &D3D), D3D_OK);
        ASSERT_EQ(D3DCreateDeviceOnSurfaces(D3D, IID_IDirect3DRGBDevice, &colour, &z, &D3DDevice2), D3D_OK);
        ASSERT_EQ(D3DDevice2->QueryInterface(IID_IDirect3DDevice, reinterpret_cast<void**>(&D3DDevice)), D3D_OK);
        D3DDevice->Release();
        ASSERT_EQ(D3D->CreateViewport(&Viewport3D2, nullptr), D3D_OK);
        ASSERT_EQ(Viewport3D2->QueryInterface(IID_IDirect3DViewport, reinterpret_cast<void**>(&Viewport3D)), D3D_OK);
        Viewport3D->Release();
        ASSERT_EQ(D3DDevice2->AddViewport(Viewport3D2), D3D_OK);
        D3DVIEWPORT2 v{sizeof(D3DVIEWPORT2), 0, 0, 640, 480, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};
        ASSERT_EQ(Viewport3D2->SetViewport2(&v), D3D_OK);
        ASSERT_EQ(D3DDevice2->SetCurrentViewport(Viewport3D2), D3D_OK);
        ASSERT_EQ(Direct3DRMCreate(&D3DRM), D3DRM_OK);
        ASSERT_EQ(D3DRM->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&D3DRM2)), D3DRM_OK);
        D3DRM2->Release();
        CapColourKey = 0;
        NAllObjs = NAllFrames = 0;
        SceneEngineReset();
    }

    void TearDown() override {
        VisualsReleaseAll();
        FramesReleaseAll();
        EXPECT_EQ(ConvLiveVisuals(), 0);
        EXPECT_EQ(ConvLiveFrames(), 0);
        TransformBuffersRelease();
        TexturesFreeAll();
        MaterialsFreeAll();
        MatrixShare = SHARE_OFF;
        MatrixShareRef = nullptr;
        D3DRM->Release();
        D3DRM = nullptr;
        D3DRM2 = nullptr;
        D3DDevice2->DeleteViewport(Viewport3D2);
        Viewport3D2->Release();
        Viewport3D2 = nullptr;
        Viewport3D = nullptr;
        D3DDevice2->Release();
        D3DDevice2 = nullptr;
        D3DDevice = nullptr;
        D3D->Release();
        D3D = nullptr;
        RasterSetSink(nullptr);
        PlatSetExitHook(nullptr);
        if (checkLive) {
            EXPECT_EQ(D3DLiveObjects(), baseD3D_);
            EXPECT_EQ(PlatD3DRMLiveObjects(), baseRM_);
        }
    }

    // A texture the model library would hand out for a file name (the
    // table keeps it alive; faces take their own references).
    IDirect3DRMTexture* Placeholder(const char* file) {
        std::string name = file;
        void* tex = nullptr;
        TextureNameConvert(name.data(), nullptr, &tex);
        auto* texture = static_cast<IDirect3DRMTexture*>(tex);
        if (texture) texture->Release();
        return texture;
    }

    IDirect3DRMMeshBuilder2* Mesh(const char* name) {
        IDirect3DRMMeshBuilder2* mesh = nullptr;
        EXPECT_EQ(D3DRM->CreateMeshBuilder(&mesh), D3DRM_OK);
        mesh->SetName(name);
        return mesh;
    }

    // A face on existing vertices, all corners with one normal.
    static void Face(IDirect3DRMMeshBuilder2* mesh, std::initializer_list<int> corners, D3DCOLOR c = 0xFFFF0000,
                     IDirect3DRMTexture* texture = nullptr, int normal = 0) {
        IDirect3DRMFace* f = nullptr;
        ASSERT_EQ(mesh->CreateFace(&f), D3DRM_OK);
        for (int v : corners) f->AddVertexAndNormalIndexed(v, normal);
        f->SetColor(c);
        if (texture) f->SetTexture(texture);
        f->Release();
    }

    // A square of two triangles in the z = 5 plane.
    IDirect3DRMMeshBuilder2* Square(const char* name, D3DCOLOR c = 0xFFFF0000, IDirect3DRMTexture* tex = nullptr) {
        IDirect3DRMMeshBuilder2* m = Mesh(name);
        m->AddVertex(-1, -1, 5);
        m->AddVertex(-1, 1, 5);
        m->AddVertex(1, 1, 5);
        m->AddVertex(1, -1, 5);
        m->AddNormal(0, 0, -1);
        m->SetTextureCoordinates(0, 0, 1);
        m->SetTextureCoordinates(1, 0, 0);
        m->SetTextureCoordinates(2, 1, 0);
        m->SetTextureCoordinates(3, 1, 1);
        Face(m, {0, 1, 2}, c, tex);
        Face(m, {0, 2, 3}, c, tex);
        return m;
    }

    IDirect3DRMFrame2* RMFrame(IDirect3DRMFrame* parent, const char* name) {
        IDirect3DRMFrame2* f = nullptr;
        EXPECT_EQ(D3DRM->CreateFrame(parent, &f), D3DRM_OK);
        f->SetName(name);
        return f;
    }

    static void Show(IDirect3DRMFrame2* frame, IDirect3DRMMeshBuilder2* mesh) {
        frame->AddVisual(mesh);
        mesh->Release();
    }

    static std::vector<Ins> Instructions(Visual* v) {
        std::vector<Ins> out;
        const uint8_t* base = v->ExecBuffer->Data;
        uint32_t at = v->ExecData.dwInstructionOffset;
        uint32_t end = at + v->ExecData.dwInstructionLength;
        while (at < end) {
            D3DINSTRUCTION i;
            std::memcpy(&i, base + at, 4);
            out.push_back({i.bOpcode, i.bSize, i.wCount, at, base + at + 4});
            at += 4 + i.bSize * i.wCount;
            if (i.bOpcode == D3DOP_EXIT) break;
        }
        return out;
    }

    template <class T>
    static T Rec(const Ins& i, int n = 0) {
        T t;
        std::memcpy(&t, i.data + n * sizeof(T), sizeof t);
        return t;
    }

    static std::string Ops(const std::vector<Ins>& list) {
        std::string s;
        for (const Ins& i : list) {
            static const char* names[] = {"?", "POINT", "LINE", "TRI", "MLOAD", "MMUL", "STRANS", "SLIGHT",
                                          "SRENDER", "PROC", "TLOAD", "EXIT"};
            s += i.op < 12 ? names[i.op] : "?";
            s += "(" + std::to_string(i.count) + ") ";
        }
        return s;
    }

    // Reads back "errore.log" of the last fatal report.
    static std::string Report() { return ReadFile("errore.log"); }

private:
    int baseD3D_ = 0, baseRM_ = 0;
};
