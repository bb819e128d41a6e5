// Texture animations: ".tan" files, stepping with milestones, instances and
// broken files.
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "anim/anim_fixture.h"
#include "engine/gint_internal.h"

namespace {

// Sets up texture animations for the tests in the order they need: the frame images first, then
// the visuals the file names as users, then the ".tan" file itself. Loading looks up both images
// and users, so a test that skips a step gets a report instead of an animation.
class TanTest : public AnimTest {
protected:
    // Frame images scr01.ppm .. scr0n.ppm in the texture folder.
    void Frames(const char* base, int n) {
        for (int i = 1; i <= n; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s%02d.ppm", base, i);
            Texture(name, 4, 4, 0x102030u * i);
        }
    }
    TanContent Screen(int frames = 4) {
        TanContent c;
        // Frame numbers in the file count from 1, while the loaded table counts from 0: number 1
        // stands for scr01.ppm and lands in Frames[0].
        for (int i = 1; i <= frames; ++i) c.Frames.push_back(i);
        c.Users = {{0, "screen"}};
        return c;
    }
    TexAnimation* Load(const TanContent& c, const char* name = "scr") {
        // A name with a dot is written as it stands, any other gets ".tan", so "scr" becomes
        // tex/scr.tan. The loader is still given the bare name and has to find the same file.
        Write(std::string("tex/") + name + (std::strchr(name, '.') ? "" : ".tan"), TanFileMake(c));
        return TexAnimationLoad(name);
    }
};

}  // namespace

TEST_F(TanTest, LoadsAttachesAndStepsThroughItsFrames) {
    Frames("scr", 4);
    Visual* screen = VisualCreate("screen");
    TexAnimation* t = Load(Screen());
    ASSERT_EQ(t->NFrames, 4);
    EXPECT_EQ(t->DeltaT, 100.0f);
    EXPECT_EQ(t->Owner, screen);
    EXPECT_EQ(screen->TexAnimations, t);
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "scr%02d.ppm", i + 1);
        EXPECT_NE(t->Frames[i], 0u);
        EXPECT_NE(TextureByName(name), nullptr) << name;
    }
    struct Case {
        float time;
        // The frame is time / DeltaT, held at both ends: 150 / 100 gives 1, and a negative time
        // gives 0. 1e12 / 100 is 1e10, more than 32 bits hold; it must stay on frame 3, where
        // wrapping over four frames would give 0.
        int frame;
    } cases[] = {{-5.0f, 0}, {0.0f, 0}, {150.0f, 1}, {399.0f, 3}, {1.0e12f, 3}};
    for (const Case& c : cases) {
        // No case expects frame 2, so a step that leaves CurFrame untouched cannot pass.
        t->CurFrame = 2;
        TexAnimationStep(t, c.time);
        EXPECT_EQ(t->CurFrame, c.frame) << c.time;
    }
}

TEST_F(TanTest, MileStonesLoopSectionsThenHoldTheLastFrame) {
    Frames("scr", 6);
    VisualCreate("screen");
    TanContent c = Screen(6);
    // Each pair is the step a section starts at and its first frame; the section loops over the
    // frames before the next one's first. Steps 0-3 loop frames 0-1, steps 4-7 loop 2-4, so step 7
    // gives 2 + (7 - 4) % 3 = 2. From step 8 on, frame 5 is held.
    c.MileStones = {{0, 0}, {4, 2}, {8, 5}};
    TexAnimation* t = Load(c);
    const int expected[] = {0, 1, 0, 1, 2, 3, 4, 2, 5, 5};
    for (int f = 0; f < 10; ++f) {
        // One unit past the boundary, so that rounding in the division cannot put the time into
        // the step before.
        TexAnimationStep(t, 100.0f * f + 1.0f);
        EXPECT_EQ(t->CurFrame, expected[f]) << f;
    }
    // Time may also run backwards: from the last section, step 2 must find milestone 0 again and
    // give frame 2 % 2 = 0.
    TexAnimationStep(t, 201.0f);
    EXPECT_EQ(t->CurMileStone, 0);
    EXPECT_EQ(t->CurFrame, 0);
}

TEST_F(TanTest, NameWithExtensionOpensThatFileAndNamesFramesFromItsBase) {
    Frames("flag", 2);
    ::mkdir(dir_.file("tex/anims").c_str(), 0755);
    TanContent c = Screen(2);
    VisualCreate("screen");
    // Written directly with a forward slash, because Load would use one name for both writing and
    // loading, and the loader is to be given a backslash here.
    Write("tex/anims/flag.dat", TanFileMake(c));
    TexAnimation* t = TexAnimationLoad("anims\\flag.dat");
    EXPECT_EQ(t->NFrames, 2);
    // The images lie in the texture folder itself, not in anims, so the frame names take neither
    // the folder nor the extension from the file's name.
    EXPECT_NE(TextureByName("flag02.ppm"), nullptr);
}

TEST_F(TanTest, UsersShareTheTablesThroughInstancesWithHandles) {
    Frames("scr", 3);
    Visual* a = VisualCreate("a");
    Visual* b = VisualCreate("b");
    Visual* c = VisualCreate("c");
    TanContent content = Screen(3);
    content.HandleFlag = 1;
    content.HandleA = 1;
    content.HandleC = 5;
    content.MileStones = {{0, 0}, {2, 1}};
    content.Users = {{0, "a"}, {100, "b"}, {200, "c"}};
    TexAnimation* t = Load(content);
    // Three users make three entries in the order of the file: the first user gets the loaded
    // animation itself, the other two get instances of it.
    EXPECT_EQ(NTexAnimEntries, 3);
    EXPECT_EQ(NHTAnimations, 3);
    EXPECT_EQ(TexAnimEntries[0], t);
    TexAnimation* ib = b->TexAnimations;
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ib->Flags & TANIM_INSTANCE, TANIM_INSTANCE);
    EXPECT_EQ(ib->Owner, b);
    // The pointers themselves are compared: an instance refers to the owner's tables and holds no
    // copy, so the owner must outlive its instances.
    EXPECT_EQ(ib->Frames, t->Frames);
    EXPECT_EQ(ib->MileStones, t->MileStones);
    EXPECT_EQ(a->TexAnimations, t);
    EXPECT_EQ(c->TexAnimations, TexAnimEntries[2]);
    // An instance freed on its own leaves the shared tables to their owner.
    TexAnimationFree(ib);
    // Slot 1 and b's list still point at the freed instance; both are cleared so that nothing
    // later follows them into freed memory.
    AllTAnimations[1] = nullptr;
    b->TexAnimations = nullptr;
    // 250 / 100 is step 2, which reaches the last milestone {2, 1}. From there the last frame, 2,
    // is held, not the milestone's own frame 1. The step reads the shared tables, so it also shows
    // they outlived the instance.
    TexAnimationStep(t, 250.0f);
    EXPECT_EQ(t->CurFrame, 2);
}

TEST_F(TanTest, AttachOnceSetFrameAndFramesBuiltInCode) {
    Frames("btn", 3);
    TexAnimation* t = TexAnimationFromFrames("btn", 3);
    EXPECT_EQ(t->NFrames, 3);
    // A file with this frame time is refused; an animation built in code has none, and its frame
    // is picked with TexAnimationSetFrame.
    EXPECT_EQ(t->DeltaT, 0.0f);
    EXPECT_NE(TextureByName("btn03.ppm"), nullptr);
    Visual* v = VisualCreate("v");
    Visual* w = VisualCreate("w");
    TexAnimationAttach(t, v);
    // An animation that already has an owner is not attached again. Next links it into one
    // visual's list, so a second user needs an instance.
    TexAnimationAttach(t, w);
    EXPECT_EQ(t->Owner, v);
    EXPECT_EQ(w->TexAnimations, nullptr);
    TexAnimation* copy = TexAnimationInstance(t);
    TexAnimationAttach(copy, v);
    EXPECT_EQ(v->TexAnimations, copy);  // the last attached comes first
    EXPECT_EQ(copy->Next, t);
    // A frame past the end is clamped to the last index, here 3 - 1 = 2.
    TexAnimationSetFrame(t, 9);
    EXPECT_EQ(t->CurFrame, 2);
    TexAnimationSetFrame(t, 1);
    EXPECT_EQ(t->CurFrame, 1);
    EXPECT_EQ(TexAnimationInstance(nullptr), nullptr);
}

TEST_F(TanTest, SoundAnimationIsSteppedToTheFrame) {
    Frames("scr", 4);
    VisualCreate("screen");
    TanContent c = Screen();
    c.SndAnim = 4;
    // The sound animation's data has to exist before Load, which loads and starts it.
    SoundAnims(4);
    TexAnimation* t = Load(c);
    SndAnim* sa = SndAnimFind(4);
    ASSERT_NE(sa, nullptr);  // loaded and started with the animation
    EXPECT_EQ(sa->State, SA_PLAYING);
    TexAnimationStep(t, 250.0f);
    // The sound is given the frame number, 250 / 100 = 2, not the time.
    EXPECT_EQ(sa->LastTime, 2u);
}

TEST_F(TanTest, BrokenFilesGiveTheirReports) {
    Frames("scr", 4);
    VisualCreate("screen");
    struct Case {
        const char* what;
        // Each change spoils one thing in a file that otherwise loads, so the report can only come
        // from that.
        std::function<void(TanContent&)> change;
        const char* report;
    } cases[] = {
        {"no frame time", [](TanContent& c) { c.DeltaT = 0.0f; }, "DeltaT>0\n"},
        {"negative frame time", [](TanContent& c) { c.DeltaT = -1.0f; }, "DeltaT>0\n"},
        {"users without handles",
         [](TanContent& c) {
             // A second user is accepted only with HandleFlag set, as in the test of shared
             // tables.
             c.Users.push_back({0, "screen"});
         },
         "Wrong Texture Animation"},
        {"no frames", [](TanContent& c) { c.Frames.clear(); }, "Wrong Texture Animation"},
        {"equal loops",
         [](TanContent& c) {
             // Both sections start at frame 1, which leaves the first of them no frames to loop
             // over.
             c.MileStones = {{0, 1}, {3, 1}};
         },
         "Wrong Texture Animation"},
        {"late first milestone",
         [](TanContent& c) {
             // Steps before the first milestone would belong to no section, so it has to start at
             // step 0.
             c.MileStones = {{1, 0}, {3, 1}};
         },
         "Wrong Texture Animation"},
        {"missing frame image", [](TanContent& c) { c.Frames.back() = 9; }, "can not find file"},
    };
    for (const Case& k : cases) {
        TanContent c = Screen();
        k.change(c);
        EXPECT_NE(Fatal([&] { Load(c); }).find(k.report), std::string::npos) << k.what;
    }
    const std::string missing = Fatal([] { TexAnimationLoad("nothing"); });
    EXPECT_NE(missing.find("Can not find Texture Animation File:"), std::string::npos);
    EXPECT_NE(missing.find("\nconv\nat line"), std::string::npos);
    // Cut anywhere, the file is refused.
    const std::string good = TanFileMake(Screen());
    for (size_t cut = 0; cut + 1 < good.size(); cut += 3) {
        Write("tex/cut.tan", good.substr(0, cut));
        EXPECT_NE(Fatal([] { TexAnimationLoad("cut"); }), "") << cut;
    }
    // Absurd counts.
    for (const char* text : {"2000000000 0 0 1 100\n0 0\n", "4 0 0 1 100\n-3 0\n", "4 0 0 1 100\n900000000 0\n",
                             "4 0 0 5000 100\n0 1\n1 1 1\n"}) {
        // No image named after "absurd" exists, yet the expected report is the one for a wrong
        // file: a count has to be refused before it is used to look up frames.
        Write("tex/absurd.tan", text);
        EXPECT_NE(Fatal([] { TexAnimationLoad("absurd"); }).find("Wrong Texture Animation"), std::string::npos) << text;
    }
}

TEST_F(TanTest, MutatedFilesLoadOrAreRefused) {
    Frames("scr", 4);
    VisualCreate("screen");
    VisualCreate("b");
    TanContent c = Screen();
    c.HandleFlag = 1;
    c.MileStones = {{0, 0}, {3, 2}};
    c.Users.push_back({5, "b"});
    const std::string good = TanFileMake(c);
    // A mutated file either loads and steps (the sanitizers watch every
    // access) or is refused with the loader's own report; both happen.
    int loaded = 0, refused = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        // Each place gets one of a digit, a sign and a line break.
        std::string bad = good;
        // Exactly one character changes and the length stays: place 0 becomes '9', place 1 '-',
        // place 2 a line break, then over again.
        bad[at] = "9-\n"[at % 3];
        // Its frame images are named after the file: scr01.ppm ...
        Write("tex/scr.tan", bad);
        const std::string report = Fatal([&] {
            TexAnimation* t = TexAnimationLoad("scr");
            // Inside the lambda this returns from the lambda only; the loop goes on and the test
            // is still marked failed.
            ASSERT_NE(t, nullptr);
            for (float time : {-1.0f, 0.0f, 250.0f, 1.0e9f}) TexAnimationStep(t, time);
        });
        if (report.empty()) {
            ++loaded;
        } else {
            ++refused;
            EXPECT_NE(report.find("\nat line "), std::string::npos) << "at " << at << ": " << report;
        }
        // Entries point at the animations just freed, so their count goes back to zero with them;
        // otherwise entries would also pile up over the hundreds of rounds.
        TexAnimationFreeAll();
        NTexAnimEntries = 0;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// A list or file refused part way must not keep its descriptor: a report in
// an entry of a list, or deep in a file's load, unwinds through the reader
// (a run that catches reports would otherwise run out of descriptors).
TEST_F(TanTest, RefusedListsAndFilesKeepNoDescriptor) {
    auto openFiles = [] {
        int n = 0;
        // The iterator's own descriptor on the folder is counted too, but equally before and after
        // a load, so it cancels out.
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) (void)e, ++n;
        return n;
    };
    Frames("scr", 2);
    VisualCreate("screen");
    FrameCreate("cam");
    TanContent missingFrame = Screen(2);
    missingFrame.Frames.back() = 9;
    Write("tex/noframe.tan", TanFileMake(missingFrame));
    Write("tex/scr.tan", TanFileMake(Screen(2)));
    // The first entry loads and the second is missing, so the refusal comes while the list is half
    // read.
    Write("list.taf", "scr.tan\nmissing.tan\n");
    Write("keys.anf", "gone.spa\n");
    Write("players.dat", "gone.spa\n");
    SplineFileContent path;
    path.FrameName = "cam";
    SplineFileKey k;
    k.Duration = 100.0f;
    path.Keys = {k, k};
    const std::string spline = SplineFileMake(path);
    Write("cut.spl", spline.substr(0, spline.size() - 12));
    // The same path is reused for a frame nobody created; the text for the cut file was already
    // made above, so it still names "cam".
    path.FrameName = "nobody";
    Write("noframe.spl", SplineFileMake(path));
    const std::string players = dir_.file("players.dat");
    struct Case {
        const char* what;
        std::function<void()> load;
    } cases[] = {
        {"texture-animation list with a missing entry", [] { TexAnimLoadList("list.taf"); }},
        {"texture animation with a missing frame image", [] { TexAnimationLoad("noframe"); }},
        {"key list with a missing entry", [] { AnimLoadKeyList("keys.anf"); }},
        {"player list with a missing entry", [&] { AnimLoadList(players.c_str()); }},
        {"spline cut in its keys", [] { AnimationLoad(AnimationCreate(), "cut.spl"); }},
        {"spline on a frame that is not there", [] { AnimationLoad(AnimationCreate(), "noframe.spl"); }},
    };
    for (const Case& c : cases) {
        // Counted anew for each case, so a descriptor kept by one load is not blamed on the next.
        const int before = openFiles();
        // The load has to be refused, or equal counts would say nothing about unwinding.
        EXPECT_NE(Fatal(c.load), "") << c.what;
        EXPECT_EQ(openFiles(), before) << c.what;
        // A refused list may leave the entries it had already loaded; they are dropped here so
        // that each case starts empty.
        TexAnimationFreeAll();
        NTexAnimEntries = 0;
        AnimReset();
    }
}
