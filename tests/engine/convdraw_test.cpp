// A built visual drawn by the software rasterizer into the device's render
// surface.
#include "engine/conv.h"
#include "engine/conv_fixture.h"
#include "engine/convbuild_internal.h"
#include "engine/setgraph_internal.h"

namespace {

class ConvDrawTest : public ConvTest {
protected:
    void SetUp() override {
        ConvTest::SetUp();
        // This comes after the base set-up, so that no sink installed there keeps the triangles
        // from reaching the surface.
        RasterSetSink(nullptr);  // the software rasterizer
    }
    static uint16_t Pixel(IDirectDrawSurface* s, int x, int y) {
        RasterSurface r;
        // 0xDEAD matches none of the colours expected below, so a surface that cannot be read
        // fails the test instead of passing as black.
        if (s->GetRaster(r) != DD_OK || !r.Bits) return 0xDEAD;
        uint16_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(r.Bits) + r.Pitch * y + 2 * x, 2);
        return v;
    }
};

TEST_F(ConvDrawTest, TheSquareCoversTheMiddleOfTheScreenInItsColour) {
    IDirect3DRMMeshBuilder2* mesh = Square("Square", 0xFFFF0000);
    Visual* v = VisualFromMesh(mesh);
    mesh->Release();
    D3DMATRIX p{};
    p._11 = p._22 = 1;
    p._33 = 100.0f / 99.0f;
    p._43 = -p._33;
    p._34 = 1;
    D3DDevice->SetMatrix(ProjMatrixHandle, &p);
    // Full white ambient light leaves the material's red undimmed. In a 5-6-5 pixel that is five
    // set red bits, 0xF800.
    D3DDevice2->SetLightState(D3DLIGHTSTATE_AMBIENT, 0xFFFFFFFF);
    D3DRECT all{0, 0, 640, 480};
    // The background has to be cleared first, since the checks outside the square expect black.
    ASSERT_EQ(Viewport3D->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), D3D_OK);
    ASSERT_EQ(D3DDevice->BeginScene(), D3D_OK);
    ASSERT_EQ(D3DDevice->Execute(TransformExecBuffer, Viewport3D, D3DEXECUTE_UNCLIPPED), D3D_OK);
    ASSERT_EQ(D3DDevice->Execute(v->ExecBuffer, Viewport3D, D3DEXECUTE_CLIPPED), D3D_OK);
    D3DDevice->EndScene();
    // The square spans x and y from -1/5 to 1/5: 64 pixels each side of the centre.
    EXPECT_EQ(Pixel(RenderSurface, 320, 240), 0xF800);
    // The edge is 64 pixels from the centre, so 60 lies just inside it and 70 just outside.
    EXPECT_EQ(Pixel(RenderSurface, 320 - 60, 240 + 60), 0xF800);
    EXPECT_EQ(Pixel(RenderSurface, 320 - 70, 240), 0x0000);
    EXPECT_EQ(Pixel(RenderSurface, 320, 240 - 70), 0x0000);
}

}  // namespace
