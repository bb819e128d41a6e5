// The replay viewer on the default data, driven by the mouse on its tape
// panel: a recorded match saved, loaded and played from its oldest frame,
// every footballer answering to his slot and turning his head as recorded,
// its frame-rate summary going on from the match's, the leave asked and
// refused, then confirmed; and a recording the recorder refused, which plays
// nothing over the still stadium and is left by the same menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aistrategy.h"
#include "engine/recorder.h"
#include "frontend/save_util.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "present/fpscnt.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/replaysteps.h"
#include "present/viewer_fixture.h"
#include "support/testutil.h"

namespace {

ScreenRecord Below = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

// Who plays each slot.
constexpr int32_t kFootballer[8] = {0, 1, 2, 3, 6, 7, 8, 9};

// Every recorded player's head angle (pi: straight ahead).
void SetRecordedHeads(float angle) {
    for (int32_t f = 0; f < Rec.FrameCount; ++f)
        for (int32_t at = f * Rec.FrameLength; RecordBuffer[at] != REC_END_OF_FRAME;
             at += 1 + ObjectTable[RecordBuffer[at]].dim)
            if (RecordBuffer[at] == 1) std::memcpy(&RecordBuffer[at + 1 + offsetof(SceneRecord, Heading2)], &angle, 4);
}

// How far footballer j's body turns a straight head joint, as its drawing
// does: the cosine of the turn.
float HeadTurnCosine(int32_t j) {
    Visual* body = RFrames[Footballers.Scene[j].Object]->FirstChild->FirstVisual;
    const D3DMATRIXHANDLE head = body->Matrices[PlayerHitPartHead];
    D3DMATRIX m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    D3DDevice->SetMatrix(head, &m);
    body->CallbackA(body);
    D3DDevice->GetMatrix(head, &m);
    return m._11;
}

// The tape panel's buttons and the confirmation's.
constexpr int32_t kReverse = 2, kPlay = 4, kFastForward = 5, kSlowForward = 7, kRewind = 8, kLeave = 10;
constexpr int32_t kNo = 0, kYes = 1;

class ReplayViewerTest : public ViewerFixture {
protected:
    ReplayViewerTest() : ViewerFixture("0 devices keyboard mouse\n") {}
    void SetUp() override {
        ViewerFixture::SetUp();
        ViewerReturnScreen = &Below;
        FpsLogCreate();
        // The teams' strategy, as the game links it at start-up: the
        // recorded players move.
        StrategyBuildGraph();
    }
    void TearDown() override {
        RecSetReplayMode(0);
        StrategyUnlinkGraph();
        ViewerFixture::TearDown();
    }
    // The replay viewer pushed over the test's screen, its fade-in over.
    static void StartReplay() {
        ScreenSetFirst(&Below);
        ScreenRunFrame();
        ScreenPush(&ReplayViewerScreen);
        Pass();
        for (int i = 0; i < 40 && FadeState != 0; ++i) Pass();
        ASSERT_EQ(CurScreen, &ReplayViewerScreen);
        ASSERT_EQ(FadeState, 0);
    }
    // The leave from the tape panel, then the confirmation's answer.
    static void Leave(int32_t answer) {
        Click(kLeave);
        ASSERT_TRUE(Until(&ScreenConfirm3d));
        Passes(3);
        Click(answer);
    }
    // The summaries of "qrxfps.log", each from its "Elapsed Time".
    static std::vector<std::string> Summaries() {
        const std::string log = ReadFile("qrxfps.log");
        std::vector<std::string> s;
        for (size_t at = log.find("\n Pitch="); at != std::string::npos; at = log.find("\n Pitch=", at + 1))
            s.push_back(log.substr(log.find("Elapsed", at), log.find("\n Pitch=", at + 1) - log.find("Elapsed", at)));
        return s;
    }
    // Where each slot's player stands as the match moves him, and as the
    // replay puts his frame.
    using Places = std::vector<float>;
    static Places LivePlaces() {
        Places p;
        for (const PlayerBody& b : PlayerBodies) p.insert(p.end(), {b.Rec.X, b.Rec.Z});
        return p;
    }
    static Places ShownPlaces() {
        Places p;
        for (const PlayerBody& b : PlayerBodies) {
            const float* m = SceneObjectData(b.Rec.FrameIndex);
            p.insert(p.end(), {m[12], m[14]});
        }
        return p;
    }
    // Play pressed on the tape panel, then ten passes, a recorded frame each
    // (the frames cleared first, so that only the replay puts them).
    static std::vector<Places> PlayTen() {
        for (const PlayerBody& b : PlayerBodies) {
            float* m = SceneObjectData(b.Rec.FrameIndex);
            m[12] = m[14] = 0.0f;
        }
        Click(kPlay);
        EXPECT_EQ(ReplayMenuStates[kPlay].On, 1);
        const int32_t p0 = RecPosition(nullptr);
        std::vector<Places> shown;
        for (int32_t n = 0; n < 10; ++n) {
            Pass();
            shown.push_back(ShownPlaces());
        }
        EXPECT_EQ(RecPosition(nullptr), p0 + 10);
        return shown;
    }
    // The triangles one pass draws.
    std::vector<RecordedTri> Drawn() {
        sink.tris.clear();
        sink.recording = true;
        Pass();
        sink.recording = false;
        return sink.tris;
    }
};

TEST_F(ReplayViewerTest, ASavedMatchPlaysFromItsOldestFrameAndIsLeftWhenConfirmed) {
    // A match recorded for a while (the rules hold the recording while the
    // kick-off waits: it is switched on here), its summary written as it is
    // left.
    ScreenSetFirst(&Below);
    ScreenRunFrame();
    ScreenPush(&MatchViewerScreen);
    UntilPlaying();
    ASSERT_EQ(PlaySuspended, 0);
    RecStart();
    std::vector<Places> live;
    for (int32_t n = 0; n < 60; ++n) {
        Pass();
        live.push_back(LivePlaces());
    }
    EXPECT_NE(live.front(), live.back()) << "the players move";
    int32_t recorded = 0;
    RecPosition(&recorded);
    ASSERT_GE(recorded, 50);
    ScreenReturnTo(&Below);
    ASSERT_EQ(Summaries().size(), 1u);
    ASSERT_EQ(RecSaveToPath("match.rec", nullptr), 1);
    RecInit();
    ASSERT_EQ(RecLoadFromPath("match.rec", nullptr), 1);

    StartReplay();
    int32_t count = 0;
    EXPECT_LE(RecPosition(&count), 1) << "from the oldest frame";
    EXPECT_EQ(count, recorded);
    EXPECT_EQ(CamInput.CamInputRequest, 1);
    // Play: a recorded frame a pass, the players' frames put back where the
    // match had them, pass after pass.
    const std::vector<Places> shown = PlayTen();
    ASSERT_EQ(shown.size(), 10u);
    const auto at = std::search(live.begin(), live.end(), shown.begin(), shown.end());
    EXPECT_NE(at, live.end()) << "ten passes of the replay are ten passes of the match";
    // Each footballer's body answers to his slot: the slot's record is his,
    // and his head turns by the angle recorded there (a radian here).
    SetRecordedHeads(3.14159265f + 1.0f);
    ReplaySteps still{};
    ReplayStillFrame(still);
    for (int i = 0; i < 8; ++i) {
        const int32_t j = kFootballer[i];
        ASSERT_NE(PlayerBodies[i].SceneObject, nullptr) << i;
        EXPECT_EQ(PlayerBodies[i].SceneObject->FrameIndex, Footballers.Scene[j].Object) << i;
        EXPECT_NEAR(HeadTurnCosine(j), std::cos(1.0f), 1e-4f) << "footballer " << j << "'s head";
    }

    // Asked and refused: the replay goes on with its panel and cameras.
    Leave(kNo);
    ASSERT_TRUE(Until(&ReplayViewerScreen));
    EXPECT_EQ(CamInput.CamInputRequest, 1);
    EXPECT_EQ(ReplayMode, 1);
    Leave(kYes);
    ASSERT_TRUE(Until(&Below));
    EXPECT_EQ(D3DDevice, nullptr);
    EXPECT_EQ(ReplayMode, 0);
    // The replay counts no frames and resets nothing: its summary is the
    // match's again.
    const std::vector<std::string> s = Summaries();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1], s[0]);
    EXPECT_EQ(s[0].find("Elapsed Time= 0.000000"), std::string::npos) << s[0];

    // The same recording played again in the same program shows the same.
    RecInit();
    ASSERT_EQ(RecLoadFromPath("match.rec", nullptr), 1);
    StartReplay();
    EXPECT_LE(RecPosition(nullptr), 1) << "from the oldest frame";
    EXPECT_EQ(PlayTen(), shown) << "a second replay plays as the first";
    Leave(kYes);
    ASSERT_TRUE(Until(&Below));
    EXPECT_EQ(ReplayMode, 0);
}

TEST_F(ReplayViewerTest, ARefusedRecordingPlaysNothingOverTheStillStadiumAndIsLeftByItsMenu) {
    // A header of 400 frames: the recorder refuses it and stays empty.
    {
        FILE* f = std::fopen("damaged.rec", "wb");
        ASSERT_NE(f, nullptr);
        const int32_t header[3] = {0, 400, 10};
        std::fwrite(header, sizeof header, 1, f);
        std::fclose(f);
    }
    RecInit();
    ASSERT_EQ(RecLoadFromPath("damaged.rec", nullptr), 0);

    StartReplay();
    // The pointer is drawn too: both pictures are taken with it on play.
    MoveTo(kPlay);
    const std::vector<RecordedTri> before = Drawn();
    float places[8][2];
    for (int i = 0; i < 8; ++i) {
        places[i][0] = PlayerBodies[i].Rec.X;
        places[i][1] = PlayerBodies[i].Rec.Z;
    }
    for (int32_t command : {kPlay, kFastForward, kReverse, kSlowForward, kRewind, kPlay}) {
        SCOPED_TRACE(command);
        Click(command);
        Passes(8);
        EXPECT_EQ(CurScreen, &ReplayViewerScreen);
        EXPECT_EQ(RecPosition(nullptr), 0);
    }
    EXPECT_EQ(ReplayMenuStates[kPlay].On, 0) << "play at the end lets the panel's play go";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PlayerBodies[i].Rec.X, places[i][0]) << i;
        EXPECT_EQ(PlayerBodies[i].Rec.Z, places[i][1]) << i;
    }
    // The stadium and its panel are drawn every pass, the same picture.
    const std::vector<RecordedTri> after = Drawn();
    EXPECT_GT(before.size(), 200u);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(RecordedTri)), 0);

    Leave(kYes);
    ASSERT_TRUE(Until(&Below));
    EXPECT_EQ(D3DDevice, nullptr);
    EXPECT_EQ(Summaries().size(), 1u);
}

// Where the n-th record of a type starts in frame k of a replay file (its
// data, after the type byte).
size_t RecordAt(const std::string& f, int32_t k, uint8_t type, int32_t n = 0) {
    int32_t length = 0;
    std::memcpy(&length, f.data() + 852 + 8, 4);
    const size_t start = 852 + 12 + 5304 + size_t(k) * size_t(length);
    for (size_t at = start; at + 1 < start + size_t(length) && ObjectTable[uint8_t(f[at])].dim > 0;
         at += 1 + size_t(ObjectTable[uint8_t(f[at])].dim))
        if (uint8_t(f[at]) == type && n-- == 0) return at + 1;
    ADD_FAILURE() << "frame " << k << " has no record " << int(type);
    return 0;
}

// A recorded match saved as a replay, then damaged as the replay check
// looks for: a refused file leaves the recorder and the profiles as they
// were and lists as an empty slot; an accepted one plays to its end in the
// viewer without a fatal report, and one only the scene can tell apart is
// dropped there and plays nothing.
TEST_F(ReplayViewerTest, DamagedReplaysAreRefusedAtLoadAndAcceptedOnesPlayThrough) {
    ScreenSetFirst(&Below);
    ScreenRunFrame();
    ScreenPush(&MatchViewerScreen);
    UntilPlaying();
    RecStart();
    Passes(30);
    ScreenReturnTo(&Below);
    ReplaySave(9, "MATCH");
    char path[600];
    ASSERT_TRUE(SaveFilePath(SAVE_KIND_REPLAY, 9, path, sizeof path));
    const std::string file = PlatHostPath(path);
    const std::string good = ReadFile(file);
    ASSERT_GT(good.size(), 852u + 12 + 5304) << PlatDebugCapture();

    auto with = [&](size_t at, const void* bytes, size_t n) {
        std::string s = good;
        std::memcpy(&s[at], bytes, n);
        return s;
    };
    auto byte = [&](size_t at, uint8_t v) { return with(at, &v, 1); };
    int32_t length = 0;
    std::memcpy(&length, good.data() + 852 + 8, 4);
    int32_t frames = 0;
    std::memcpy(&frames, good.data() + 852 + 4, 4);
    ASSERT_GT(frames, 20);
    const uint32_t ball99 = 99;
    std::string skills = good, ballEverywhere = good;
    for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) std::memset(&skills[24 + 68 * j + 24], 0xFF, 9);
    for (int32_t k = 0; k < frames; ++k) std::memcpy(&ballEverywhere[RecordAt(good, k, 4) + 32], &ball99, 4);
    const float nan = std::nanf("");
    uint32_t otherBall = 0;
    std::memcpy(&otherBall, good.data() + RecordAt(good, 7, 4) + 32, 4);
    ++otherBall;

    const struct {
        std::string data;
        const char* why;  // empty: the replay loads
    } cases[] = {
        {byte(24 + 68 * 2, 9), "footballer 2 of body model 9, face"},
        {byte(24 + 68 * 7 + 1, 0xFF), "face -1: no such footballer look"},
        {byte(RecordAt(good, 5, 1, 3) + 4, 255), "names a player animation the data does not hold"},
        {byte(RecordAt(good, 6, 1) + 5, 40), "names no footballer's body"},
        {with(RecordAt(good, 7, 4) + 32, &otherBall, 4), "a ball record names another frame than in frame 0"},
        {with(RecordAt(good, 3, 6) + 4, &nan, 4), "a camera record holds a value that is not a number"},
        {byte(852 + 12 + 5304 + 4 * size_t(length) - 1, 0), "frame 3 does not end with its marker"},
        {good, ""},
        {skills, ""},
        {ballEverywhere, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile(file, c.data);
        std::snprintf(Footballers.Profiles[0].Name, sizeof Footballers.Profiles[0].Name, "LIVE");
        const RecHeader live = ::Rec;
        const std::string liveFrames(reinterpret_cast<const char*>(RecordBuffer), sizeof RecordBuffer);
        PlatDebugClear();
        if (*c.why) {
            EXPECT_STREQ(ReplaySlotsScan(9), "");
            EXPECT_EQ(ReplayLoad(9), 0);
            EXPECT_NE(PlatDebugCapture().find(c.why), std::string::npos) << PlatDebugCapture();
            EXPECT_EQ(std::memcmp(&::Rec, &live, sizeof live), 0);
            EXPECT_EQ(std::memcmp(RecordBuffer, liveFrames.data(), sizeof RecordBuffer), 0);
            EXPECT_STREQ(Footballers.Profiles[0].Name, "LIVE");
            continue;
        }
        EXPECT_STREQ(ReplaySlotsScan(9), "MATCH");
        ASSERT_EQ(ReplayLoad(9), 1) << PlatDebugCapture();
        StartReplay();
        const bool dropped = &c == &cases[9];
        EXPECT_EQ(PlatDebugCapture().find("does not fit the scene") != std::string::npos, dropped)
            << PlatDebugCapture();
        Click(kPlay);
        Passes(frames + 5);
        int32_t count = 0;
        EXPECT_EQ(RecPosition(&count), dropped ? 0 : frames - 1);
        Leave(kYes);
        ASSERT_TRUE(Until(&Below));
    }
    std::remove(file.c_str());
}

}  // namespace
