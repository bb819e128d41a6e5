// Visual records, the conversion of retained-mode trees by their frame
// names, the frame tree's links and releases, and visual instances.
#include "engine/conv.h"
#include "engine/conv_fixture.h"
#include "engine/conv_internal.h"
#include "engine/convbuild_internal.h"
#include "engine/mblare.h"

namespace {

// Builds a retained-mode tree under a nameless root, converts it and lets
// the retained-mode objects go.
class ConvTreeTest : public ConvTest {
protected:
    // The test holds one reference to the root, and the frames made by Child live as long as their
    // parent does. A test may release its models right after converting them, since the visuals
    // keep nothing of the retained-mode tree that the checks need.
    IDirect3DRMFrame2* root = nullptr;
    void SetUp() override {
        ConvTest::SetUp();
        root = RMFrame(nullptr, "");
    }
    void TearDown() override {
        if (root) root->Release();
        ConvTest::TearDown();
    }
    // Returns a borrowed pointer: the creating reference is dropped at once, so the frame must not
    // be released by the caller nor used after its parent is gone.
    IDirect3DRMFrame2* Child(IDirect3DRMFrame* parent, const char* name) {
        IDirect3DRMFrame2* f = RMFrame(parent, name);
        f->Release();  // the parent holds it
        return f;
    }
    // Counts direct children only, so a grandchild in the wrong place shows up as a missing child.
    static int ChildCount(SceneFrame* f) {
        int n = 0;
        for (SceneFrame* c = f->FirstChild; c; c = c->NextSibling) n++;
        return n;
    }
    static int VisualCount(SceneFrame* f) {
        int n = 0;
        for (Visual* v = f->FirstVisual; v; v = v->NextVisual) n++;
        return n;
    }
};

// The digit in "A3" folds the whole subtree into one visual: the child frames turn into matrices
// of that visual instead of scene frames.
TEST_F(ConvTreeTest, AFrameWithADigitBecomesOneVisualWithAMatrixPerMeshFrame) {
    IDirect3DRMFrame2* a3 = Child(root, "A3");
    a3->AddTranslation(D3DRMCOMBINE_REPLACE, 0, 0, 10);
    Show(a3, Square("Torso"));
    IDirect3DRMFrame2* arm = Child(a3, "Arm");
    // The square reaches x = 1, so moved by 2 it reaches x = 3 in the frame of A3, which is the
    // upper limit of the box checked at the end.
    arm->AddTranslation(D3DRMCOMBINE_REPLACE, 2, 0, 0);
    Show(arm, Square("ArmMesh"));
    IDirect3DRMFrame2* leg = Child(a3, "Leg");
    Show(leg, Square("LegMesh"));
    Show(Child(a3, "_0Hidden"), Square("Nothing"));

    SceneFrame* top = ModelConvertTree(root);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->Name, "");
    ASSERT_EQ(ChildCount(top), 1);
    SceneFrame* sa3 = top->FirstChild;
    EXPECT_STREQ(sa3->Name, "A3");
    EXPECT_EQ(sa3->Local[3][2], 10.0f);
    ASSERT_EQ(VisualCount(sa3), 1);
    Visual* v = sa3->FirstVisual;
    EXPECT_STREQ(v->Name, "A3");
    EXPECT_EQ(v->Frame, sa3);
    // One link from the table of visuals and one from the frame.
    EXPECT_EQ(v->Links, 2);
    // The meshes of A3 itself share the frame's world matrix; the two child
    // frames carry one each; the _0 subtree is not built.
    ASSERT_EQ(v->NMatrices, 2);
    EXPECT_STREQ(v->MatrixNames[0], "Arm");
    EXPECT_STREQ(v->MatrixNames[1], "Leg");
    // Vertices are laid out mesh by mesh, four to a square: Torso has 0 to 3, Arm 4 to 7 and Leg 8
    // to 11, which makes 12.
    EXPECT_EQ(v->MatrixFirstVertex[0], 4);
    EXPECT_EQ(v->MatrixFirstVertex[1], 8);
    EXPECT_EQ(v->ExecData.dwVertexCount, 12u);
    D3DMATRIX m;
    D3DDevice->GetMatrix(v->Matrices[0], &m);
    EXPECT_EQ(m._41, 2.0f);
    EXPECT_EQ(m._43, 0.0f) << "relative to the visual's own frame";
    // Vertices are processed in three groups, with a matrix multiply ahead of the second and
    // third, because processing uses the world matrix in force at that point. Drawing comes last,
    // as one list of 3 x 2 = 6 triangles.
    EXPECT_EQ(Ops(Instructions(v)), "SLIGHT(1) PROC(1) MMUL(1) PROC(1) MMUL(1) PROC(1) SRENDER(3) TRI(6) EXIT(0) ");
    auto ins = Instructions(v);
    // The world matrix for a joint's vertices is the joint's matrix times the frame's world
    // matrix. It goes into a second handle, so the frame's own matrix stays intact for the next
    // joint.
    auto mm = Rec<D3DMATRIXMULTIPLY>(ins[2]);
    EXPECT_EQ(mm.hDestMatrix, WorldHandleB);
    EXPECT_EQ(mm.hSrcMatrix1, v->Matrices[0]);
    EXPECT_EQ(mm.hSrcMatrix2, WorldHandleA);
    // D3DPROCESSVERTICES_TRANSFORMLIGHT is zero, so this value still means transform and light,
    // with the screen extents updated as well; the last group goes without the extents.
    EXPECT_EQ(Rec<D3DPROCESSVERTICES>(ins[1]).dwFlags, D3DPROCESSVERTICES_UPDATEEXTENTS);
    EXPECT_EQ(Rec<D3DPROCESSVERTICES>(ins[3]).wStart, 4);
    EXPECT_EQ(Rec<D3DPROCESSVERTICES>(ins[5]).dwFlags, D3DPROCESSVERTICES_TRANSFORMLIGHT);
    EXPECT_EQ(FrameFind("_0Hidden"), nullptr);
    EXPECT_EQ(VisualFindByName("Nothing"), nullptr);
    // The hierarchy box, in the visual's frame.
    EXPECT_EQ(v->Box.max.x, 3.0f);
}

// Without a digit in its name a frame stays a scene frame, and its meshes become separate visuals
// named after themselves.
TEST_F(ConvTreeTest, AnOtherFrameGivesAVisualPerMeshAndConvertsItsChildren) {
    IDirect3DRMFrame2* body = Child(root, "Body");
    body->AddTranslation(D3DRMCOMBINE_REPLACE, 1, 2, 3);
    Show(body, Square("Head"));
    Show(body, Square("Chest"));
    Show(body, Square("Belly"));
    IDirect3DRMMeshBuilder2* empty = Mesh("NoFaces");
    Show(body, empty);
    IDirect3DRMFrame2* post = Child(body, "C1Post");
    post->AddTranslation(D3DRMCOMBINE_REPLACE, 5, 0, 0);
    Show(post, Square("PostMesh"));
    // Has neither a mesh nor a child, so no scene frame comes of it.
    Child(body, "EmptyFrame");

    SceneFrame* top = ModelConvertTree(root);
    ASSERT_NE(top, nullptr);
    SceneFrame* sbody = FrameFind("Body");
    ASSERT_NE(sbody, nullptr);
    EXPECT_EQ(sbody->Parent, top);
    EXPECT_EQ(sbody->Local[3][1], 2.0f);
    EXPECT_EQ(VisualCount(sbody), 3);
    EXPECT_NE(VisualFindByName("Head"), nullptr);
    EXPECT_NE(VisualFindByName("Belly"), nullptr);
    EXPECT_EQ(VisualFindByName("NoFaces"), nullptr);
    EXPECT_EQ(FrameFind("EmptyFrame"), nullptr);
    // Head, Chest, Belly and the one visual of C1Post; the mesh without faces makes none.
    EXPECT_EQ(NAllObjs, 4);

    // A leading C puts an extra frame, named with a B instead, between the frame and its parent.
    // The B frame has an identity matrix here and the C frame keeps the translation of 5, so the
    // post stays where it was.
    SceneFrame* b = FrameFind("B1Post");
    SceneFrame* c = FrameFind("C1Post");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(b->Parent, sbody);
    EXPECT_EQ(c->Parent, b);
    EXPECT_EQ(b->Local[0][0], 1.0f);
    EXPECT_EQ(b->Local[3][0], 0.0f);
    EXPECT_EQ(c->Local[3][0], 5.0f);
    ASSERT_EQ(VisualCount(c), 1);
    EXPECT_STREQ(c->FirstVisual->Name, "C1Post");
    EXPECT_EQ(c->FirstVisual->NMatrices, 0) << "the visual's own frame is its root";
}

// Application data of 1 has the effect of a digit in the name: "Goal" becomes one visual with a
// matrix for Net and one for Bar, and no child frames remain.
TEST_F(ConvTreeTest, ApplicationDataBitMakesOneVisualAndNothingToDrawGivesNull) {
    IDirect3DRMFrame2* marked = Child(root, "Goal");
    marked->SetAppData(1);
    Show(Child(marked, "Net"), Square("NetMesh"));
    Show(Child(marked, "Bar"), Square("BarMesh"));
    SceneFrame* top = ModelConvertTree(root);
    ASSERT_NE(top, nullptr);
    SceneFrame* goal = FrameFind("Goal");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(VisualCount(goal), 1);
    EXPECT_EQ(goal->FirstVisual->NMatrices, 2);
    EXPECT_EQ(ChildCount(goal), 0);

    IDirect3DRMFrame2* bare = RMFrame(nullptr, "Bare");
    Child(bare, "Inner");
    // Counted before the conversion, so that a frame or visual left in the tables by a tree with
    // nothing to draw would show.
    int frames = NAllFrames, visuals = NAllObjs;
    EXPECT_EQ(ModelConvertTree(bare), nullptr);
    EXPECT_EQ(NAllFrames, frames);
    EXPECT_EQ(NAllObjs, visuals);
    bare->Release();
}

TEST_F(ConvTreeTest, SharedMatricesComeFromTheReferenceByName) {
    // The caller owns the returned frame and has to release it. The joints are matched by frame
    // name, so the second name decides whether a model fits the reference.
    auto model = [&](const char* name, const char* joint2) {
        IDirect3DRMFrame2* f = RMFrame(nullptr, name);
        Show(Child(f, "Hip"), Square("m1"));
        Show(Child(f, joint2), Square("m2"));
        return f;
    };
    IDirect3DRMFrame2* refModel = model("Ref", "Knee");
    Visual* ref = VisualFromFrame(refModel, "Ref");
    refModel->Release();
    ASSERT_EQ(ref->NMatrices, 2);

    for (int mode : {SHARE_MATRICES, SHARE_OWN_MATRICES}) {
        SCOPED_TRACE(mode);
        IDirect3DRMFrame2* copyModel = model("Copy", "Knee");
        MatrixShare = mode;
        MatrixShareRef = ref;
        Visual* copy = VisualFromFrame(copyModel, "Copy");
        // The sharing mode is a global read during conversion, so it is switched off at once;
        // otherwise the next model would be tied to this reference too.
        MatrixShare = SHARE_OFF;
        copyModel->Release();
        // Equal pointers, not just equal contents: the copy borrows the reference's tables in both
        // modes.
        EXPECT_EQ(copy->Matrices, ref->Matrices);
        EXPECT_EQ(copy->MatrixNames, ref->MatrixNames);
        auto ins = Instructions(copy);
        // The top frame has no mesh of its own, so the buffer opens with the matrix multiply. It
        // names the reference's handle even in the mode where the copy has matrices of its own.
        EXPECT_EQ(Rec<D3DMATRIXMULTIPLY>(ins[0]).hSrcMatrix1, ref->Matrices[0]);
        if (mode == SHARE_OWN_MATRICES) {
            ASSERT_EQ(copy->NOMatrices, 2);
            EXPECT_NE(copy->OMatrices[0], ref->Matrices[0]);
            EXPECT_EQ(copy->MatrixFirstVertex[1], 4);
        } else {
            EXPECT_EQ(copy->OMatrices, nullptr);
        }
    }
    // Releasing the reference first leaves the copies' borrowed tables alive.
    EXPECT_EQ(VisualUnregister(ref), 2);
    // The reference has left slot 0 to a copy, which reads the joint name through the borrowed
    // table.
    EXPECT_STREQ(AllObjs[0]->MatrixNames[1], "Knee");

    // "Ankle" is no joint of the reference, and a joint that cannot be matched is a fatal error.
    IDirect3DRMFrame2* odd = model("Odd", "Ankle");
    MatrixShare = SHARE_MATRICES;
    MatrixShareRef = AllObjs[0];
    EXPECT_THROW(VisualFromFrame(odd, "Odd"), ConvExit);
    // The throw leaves the mode on, so it is reset by hand.
    MatrixShare = SHARE_OFF;
    odd->Release();
    EXPECT_NE(Report().find("found"), std::string::npos);
}

// The next handle the device hands out: the lowest free slot, so it only
// grows when handles are lost.
D3DMATRIXHANDLE NextHandle() {
    D3DMATRIXHANDLE h = 0;
    EXPECT_EQ(D3DDevice->CreateMatrix(&h), D3D_OK);
    // Given back at once, so that asking does not change the next answer.
    D3DDevice->DeleteMatrix(h);
    return h;
}

TEST_F(ConvTreeTest, MatrixHandlesGoBackToTheDevice) {
    const D3DMATRIXHANDLE start = NextHandle();
    // A reset that took new handles without returning the old ones would push the next free handle
    // up.
    for (int i = 0; i < 1000; ++i) SceneEngineReset();
    EXPECT_EQ(NextHandle(), start);

    auto model = [&](const char* name) {
        IDirect3DRMFrame2* f = RMFrame(nullptr, name);
        Show(Child(f, "Hip"), Square("m1"));
        Show(Child(f, "Knee"), Square("m2"));
        return f;
    };
    IDirect3DRMFrame2* refModel = model("Ref");
    Visual* ref = VisualFromFrame(refModel, "Ref");
    // The baseline is taken with the reference alive, since its two matrices stay in use through
    // the loop.
    const D3DMATRIXHANDLE withRef = NextHandle();
    for (int i = 0; i < 100; ++i) {
        // A visual with joints of its own, one with its own copy beside the
        // reference's, one borrowing the reference's, and an instance.
        Visual* own = VisualFromFrame(refModel, "Own");
        MatrixShareRef = ref;
        MatrixShare = SHARE_OWN_MATRICES;
        Visual* ownCopy = VisualFromFrame(refModel, "OwnCopy");
        MatrixShare = SHARE_MATRICES;
        Visual* borrowed = VisualFromFrame(refModel, "Borrowed");
        MatrixShare = SHARE_OFF;
        Visual* instance = VisualInstance(own, "Instance");
        ASSERT_EQ(instance->Matrices[0], own->Matrices[0]);
        // Borrowers go before the visual they borrow from, so no link is left on the one being
        // removed and each call returns 0.
        for (Visual* v : {instance, borrowed, ownCopy, own}) EXPECT_EQ(VisualUnregister(v), 0);
    }
    // Deleting a borrowed handle would lower this value or break the reference, and losing one of
    // the visuals' own handles would raise it.
    EXPECT_EQ(NextHandle(), withRef);
    D3DMATRIX m;
    EXPECT_EQ(D3DDevice->GetMatrix(ref->Matrices[1], &m), D3D_OK);  // the reference's are untouched
    refModel->Release();
}

// The usual code is b * 100 + a, so (12, 45) gives 4512. That form cannot tell b = 0 from no b at
// all, so b = -1 packs as 10000 + a and b = 0 as 20000 + a. A plain number below 100 unpacks with
// b = -1.
TEST(ConvCodes, ObjectCodesPackAndUnpack) {
    struct Case {
        int a, b, code;
    } cases[] = {{7, -1, 10007}, {7, 0, 20007}, {7, 3, 307}, {12, 45, 4512}};
    for (const Case& c : cases) {
        int32_t code = 0, a = 0, b = 0;
        ObjCodePack(&code, c.a, c.b);
        EXPECT_EQ(code, c.code);
        ObjCodeUnpack(code, &a, &b);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
    int32_t a, b;
    ObjCodeUnpack(45, &a, &b);
    EXPECT_EQ(a, 45);
    EXPECT_EQ(b, -1);
}

TEST_F(ConvTest, NamesSetDrawingFlags) {
    struct Case {
        const char* name;
        uint32_t flags;
    } cases[] = {
        {"abS1x", VIS_S1},
        {"abS0", VIS_S0},
        {"abS", 0},
        {"@@", VIS_ATAT},
        {"@x@", 0},
        {"ab<0", VIS_BACK0},
        {"ab<1z", VIS_BACK1},
        {"ab<", 0},
        {"@@S1", VIS_ATAT | VIS_S1},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Visual* v = VisualCreate(c.name);
        // Set beforehand to show that the S0 and S1 marks clear it and the other marks leave it
        // alone.
        v->Large = 1;
        VisualNameFlags(v);
        // The marks count anywhere in the name but have to be complete: "S" or "<" without its
        // digit gives nothing, and the two @ must be adjacent.
        EXPECT_EQ(v->Flags, c.flags);
        EXPECT_EQ(v->Large, (c.flags & (VIS_S0 | VIS_S1)) ? 0 : 1);
    }
}

TEST_F(ConvTest, TablesHold640VisualsAnd640Frames) {
    // Equal names are allowed, so the table fills up without any being refused.
    for (int i = 0; i < MAX_VISUALS; ++i) VisualCreate("v");
    EXPECT_THROW(VisualCreate("v"), ConvExit);
    EXPECT_NE(Report().find("NAllObjs<MAX_VISUALS"), std::string::npos);
    EXPECT_NE(Report().find("Maximum number of objects reached"), std::string::npos);
    for (int i = 0; i < MAX_FRAMES; ++i) FrameCreate("f");
    EXPECT_THROW(FrameCreate("f"), ConvExit);
    EXPECT_NE(Report().find("NAllFrames<MAX_FRAMES"), std::string::npos);
    EXPECT_NE(Report().find("Maximum number of frames reached"), std::string::npos);
    // The refused calls leave the live counts at the limit, so no half-made record remains.
    EXPECT_EQ(ConvLiveVisuals(), MAX_VISUALS);
    EXPECT_EQ(ConvLiveFrames(), MAX_FRAMES);
}

TEST_F(ConvTest, LinksFindAndReleaseByReferenceCount) {
    SceneFrame* parent = FrameCreate("P");
    SceneFrame* other = FrameCreate("P");
    SceneFrame* child = FrameCreate("C");
    SceneFrame* second = FrameCreate("D");
    // With two frames called "P" the one created first is found, and the search is case-sensitive.
    EXPECT_EQ(FrameFind("P"), parent);
    EXPECT_EQ(FrameFind("p"), nullptr);

    FrameAddChild(child, parent);
    FrameAddChild(second, parent);
    EXPECT_EQ(FrameLinkCount(child), 2);
    // New children go in at the front of the list.
    EXPECT_EQ(parent->FirstChild, second);
    EXPECT_EQ(second->NextSibling, child);
    // A frame that already has a next sibling is not linked again.
    FrameAddChild(second, other);
    EXPECT_EQ(other->FirstChild, nullptr);
    EXPECT_EQ(FrameLinkCount(second), 2);
    // Nor is one already under a parent (its list would join the new one).
    FrameAddChild(child, other);
    EXPECT_EQ(other->FirstChild, nullptr);
    // Nor a frame under itself.
    FrameAddChild(parent, child);
    EXPECT_EQ(child->FirstChild, nullptr);
    FrameAddChild(nullptr, parent);
    FrameAddChild(child, nullptr);

    Visual* v = VisualCreate("V");
    FrameAddVisual(v, child);
    EXPECT_EQ(v->Links, 2);
    Visual* w = VisualCreate("W");
    FrameAddVisual(w, child);
    FrameAddVisual(v, other);  // v is in the child's list already: ignored
    EXPECT_EQ(other->FirstVisual, nullptr);
    EXPECT_EQ(v->Links, 2);

    // A parent that does not hold the child only clears the child's parent.
    EXPECT_EQ(FrameRemoveChild(second, other), 2);
    EXPECT_EQ(second->Parent, nullptr);
    // Removing null reports -1, which differs from 0, the count when the last link goes.
    EXPECT_EQ(FrameRemoveChild(nullptr, other), -1);
    EXPECT_EQ(FrameRemoveVisual(nullptr, child), -1);
    EXPECT_EQ(FrameRelease(nullptr), 0);

    // The child is freed only after both the table and the parent let go.
    EXPECT_EQ(FrameUnregister(child), 1);
    EXPECT_EQ(ConvLiveFrames(), 4);
    EXPECT_EQ(FrameFind("C"), nullptr);
    // v is now held by the child alone, while w, taken off the child next, is held by the table
    // alone.
    EXPECT_EQ(VisualUnregister(v), 1);
    EXPECT_EQ(FrameRemoveVisual(w, child), 1);
    EXPECT_EQ(w->Frame, nullptr);
    // The parent had the last link, so the child is freed here and takes v along. The two P frames
    // and D are left.
    EXPECT_EQ(FrameRemoveChild(child, parent), 0);
    EXPECT_EQ(ConvLiveFrames(), 3);
    EXPECT_EQ(ConvLiveVisuals(), 1) << "v went with the child; w is still in the table";
    EXPECT_EQ(FrameUnregister(child), 0) << "not in the table any more";
}

// Frames and visuals hold links to one another's records through the tables and the tree, so both
// release orders have to end with nothing alive and nothing freed twice.
TEST_F(ConvTest, ReleasingTheTablesInEitherOrderFreesEverything) {
    for (bool framesFirst : {false, true}) {
        SCOPED_TRACE(framesFirst);
        SceneFrame* root = FrameCreate("R");
        for (int i = 0; i < 3; ++i) {
            SceneFrame* c = FrameCreate("C");
            FrameAddChild(c, root);
            FrameAddVisual(VisualCreate("V"), c);
        }
        FrameAddVisual(VisualCreate("RV"), root);
        if (framesFirst) {
            FramesReleaseAll();
            EXPECT_EQ(ConvLiveFrames(), 0);
            VisualsReleaseAll();
        } else {
            VisualsReleaseAll();
            // Three visuals on the children and one on the root.
            EXPECT_EQ(ConvLiveVisuals(), 4) << "the frames still hold them";
            FramesReleaseAll();
        }
        EXPECT_EQ(ConvLiveFrames(), 0);
        EXPECT_EQ(ConvLiveVisuals(), 0);
    }
}

TEST_F(ConvTest, InstancesOwnTheirNameAndTablesAndBorrowTheRest) {
    IDirect3DRMFrame2* model = RMFrame(nullptr, "Player");
    IDirect3DRMFrame2* hip = RMFrame(model, "Hip");
    Show(hip, Square("HipMesh"));
    hip->Release();
    Visual* source = VisualFromFrame(model, "Player");
    model->Release();
    // Gives the source an MBlare record, so that the instance has one to make its own version of.
    MBlareCreate(source);
    ASSERT_EQ(source->NMatrices, 1);

    Visual* copy = VisualInstance(source, "Player2");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->Name, "Player2");
    EXPECT_NE(copy->Name, source->Name);
    EXPECT_NE(copy->Flags & VIS_INSTANCE, 0u);
    EXPECT_EQ(copy->ExecBuffer, source->ExecBuffer);
    EXPECT_NE(copy->Matrices, source->Matrices);
    EXPECT_EQ(copy->Matrices[0], source->Matrices[0]);
    EXPECT_NE(copy->MatrixNames, source->MatrixNames);
    EXPECT_EQ(copy->MatrixNames[0], source->MatrixNames[0]) << "the strings stay the source's";
    EXPECT_NE(copy->MBlare, nullptr);
    EXPECT_NE(copy->MBlare, source->MBlare);
    // The new instance is in the table but not yet under a frame.
    EXPECT_EQ(copy->Links, 1);
    EXPECT_EQ(VisualFindMatrix("Hip", copy), source->Matrices[0]);
    EXPECT_EQ(VisualFindMatrix("Knee", copy), 0u);
    // An instance made from an instance, to show that the strings and the geometry are reached
    // through two steps.
    Visual* copy2 = VisualInstance(copy, "Player3");

    // The source goes from the table first: its geometry stays while
    // instances use it, and every string is freed once.
    EXPECT_EQ(VisualUnregister(source), 1);
    EXPECT_STREQ(copy2->MatrixNames[0], "Hip");
    EXPECT_EQ(copy2->ExecBuffer->Size, copy->ExecBuffer->Size);
    VisualsReleaseAll();
    EXPECT_EQ(ConvLiveVisuals(), 0);
    EXPECT_EQ(VisualInstance(nullptr, "x"), nullptr);
}

TEST_F(ConvTest, CallbacksAndVariableTextureErrors) {
    Visual* v = VisualCreate("Shirt");
    VisualSetCallbackA(v, [](Visual* x) { x->Flags |= 0x10000; });
    VisualSetCallbackB(nullptr, nullptr);
    v->CallbackA(v);
    EXPECT_NE(v->Flags & 0x10000, 0u);

    const char model[1][260] = {"shirt.ppm"};
    const char repl[1][260] = {"shirt2.ppm"};
    struct Case {
        Visual* visual;
        int n;
        const char* text;
    } cases[] = {
        {nullptr, 1, "Wrong Obj Selected for Texture Change"},
        {v, 0, "Wrong Number of texture Changes in: Shirt"},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(VisualSetVariableTextures(c.visual, c.n, model, repl), ConvExit);
        EXPECT_NE(Report().find(c.text), std::string::npos) << Report();
    }
    EXPECT_THROW(VisualChangeTexture(nullptr, "a", "b"), ConvExit);
    EXPECT_NE(Report().find("Wrong Obj Selected for Texture Update"), std::string::npos);
    EXPECT_THROW(VisualChangeTexture(v, "a", "b"), ConvExit);
    EXPECT_NE(Report().find("Texture Changes NOT Already Selected in: Shirt"), std::string::npos);
    const char unknown[1][260] = {"sock.ppm"};
    // The replacement does exist, so the error can come only from the name that the visual does
    // not use.
    Texture("shirt2.ppm");
    EXPECT_THROW(VisualSetVariableTextures(v, 1, unknown, repl), ConvExit);
    EXPECT_NE(Report().find("Wrong Name For Texture To Change in: Shirt"), std::string::npos);
}

TEST_F(ConvTest, VariableTexturesReplaceAModelTexture) {
    // The model names a .bmp file, while the texture is looked up later under the .ppm name.
    IDirect3DRMMeshBuilder2* m = Square("Shirt", 0xFFFFFFFF, Placeholder("shirt.bmp"));
    Visual* v = VisualFromMesh(m);
    m->Release();
    Texture("blue.ppm");
    Texture("red.ppm");
    const char model[1][260] = {"shirt.ppm"};
    const char repl[1][260] = {"blue.ppm"};
    VisualSetVariableTextures(v, 1, model, repl);
    ASSERT_EQ(v->NVariableTextures, 1);
    EXPECT_EQ(v->VariableTextures[0].Variable, TextureByName("shirt.ppm"));
    EXPECT_EQ(v->VariableTextures[0].Replacement, TextureByName("blue.ppm"));
    // The replacements can be chosen once per visual; later changes go through
    // VisualChangeTexture.
    EXPECT_THROW(VisualSetVariableTextures(v, 1, model, repl), ConvExit);
    EXPECT_NE(Report().find("Texture Changes Already Selected in: Shirt"), std::string::npos);

    // The instance gets its own replacement table, so it can turn red while the source stays blue.
    Visual* copy = VisualInstance(v, "Shirt2");
    ASSERT_NE(copy->VariableTextures, v->VariableTextures);
    VisualChangeTexture(copy, "shirt.ppm", "red.ppm");
    EXPECT_EQ(copy->VariableTextures[0].Replacement, TextureByName("red.ppm"));
    EXPECT_EQ(v->VariableTextures[0].Replacement, TextureByName("blue.ppm"));
    // The entry is found by the model's texture name, not by the current replacement, so
    // "blue.ppm" is unknown here.
    EXPECT_THROW(VisualChangeTexture(copy, "blue.ppm", "red.ppm"), ConvExit);
    EXPECT_NE(Report().find("Wrong Name For Texture To Change in: Shirt2"), std::string::npos);
}

}  // namespace
