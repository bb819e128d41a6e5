// A Direct3D device on memory surfaces and a retained-mode object, put into
// the 3D device's globals, so that meshes made in code can be built into
// visuals and executed; fatal reports throw.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device3d_fixture.h"
#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/material.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/tmdict.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/win32.h"
#include "support/testutil.h"

using ConvExit = Exited;

struct RecordedTri {
    RasterVertex v[3];
};

// The triangles the 3D device hands the rasterizer, kept while recording
// is on (dropped otherwise: a test that plays a match for minutes and never
// reads them grew the list by a few hundred thousand triangles a minute).
class RecordingRaster : public RasterSink {
public:
    std::vector<RecordedTri> tris;
    bool recording = true;
    void Triangle(const RasterTarget&, const RasterState&, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) override {
        if (recording) tris.push_back({{a, b, c}});
    }
};

// One instruction of an execute buffer, as read back.
struct Ins {
    uint8_t op, size;
    uint16_t count;
    uint32_t at;  // offset of the instruction from the buffer start
    const uint8_t* data;
};

class ConvTest : public Device3DTest {
protected:
    RecordingRaster sink;

    void SetUp() override {
        Device3DTest::SetUp();
        Open();
        RasterSetSink(&sink);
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
        RasterSetSink(nullptr);
        Device3DTest::TearDown();
    }

    // A texture the model library would hand out for a file name (the
    // table keeps it alive; faces take their own references), with its
    // image in the texture folder.
    IDirect3DRMTexture* Placeholder(const char* file) {
        std::string name = file;
        Texture(name.substr(0, name.find('.')) + ".ppm");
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
            static const char* names[] = {"?",      "POINT",  "LINE",    "TRI",  "MLOAD", "MMUL",
                                          "STRANS", "SLIGHT", "SRENDER", "PROC", "TLOAD", "EXIT"};
            s += i.op < 12 ? names[i.op] : "?";
            s += Joined("(", i.count, ") ");
        }
        return s;
    }

    // Reads back "errore.log" of the last fatal report.
    static std::string Report() { return ReadFile("errore.log"); }
};
