// The default models load into the engine as the scene and the players
// expect them, and every player animation shows what its row is played for.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/anim.h"
#include "engine/maths.h"
#include "engine/scene_fixture.h"
#include "mkdata/anim_rows.h"
#include "mkdata/figure.h"

TEST_F(SceneDataTest, DefaultModelsLoadWithTheFiguresJoints) {
    ModelLibOpen();
    Visual* player = ModelLoadVisual("Player_Reference.agt", "Player_Reference");
    ASSERT_NE(player, nullptr);
    // One joint per limb, in the order the animations pose them.
    ASSERT_EQ(player->NMatrices, kFigureJoints);
    for (int j = 0; j < kFigureJoints; ++j) EXPECT_STREQ(player->MatrixNames[j], kFigure[j].name);
    EXPECT_FLOAT_EQ(player->Box.min.y, 0.0f);
    EXPECT_FLOAT_EQ(player->Box.max.y, 90.0f);

    SceneFrame* park = ModelLoad("park\\park.agt");
    ASSERT_NE(park, nullptr);
    for (const char* part : {"pitch", "lines", "goals", "nets", "stand", "E0sky"}) {
        SceneFrame* f = FrameFind(part);
        ASSERT_NE(f, nullptr) << part;
        EXPECT_NE(f->FirstVisual, nullptr) << part;
    }
    EXPECT_NE(ModelLoad("palla.AGT"), nullptr);
    EXPECT_NE(ModelLoad("ballshad.AGT"), nullptr);
    ModelLibClose();
}

namespace {

// One key of a clip as the engine holds it: the model frame's transform and
// the joints' transforms in its space.
struct Key {
    const Animation* an;
    int k;
    const float* T(int m) const { return an->Data + (size_t(k) * an->NMatrices + m) * 12; }
    // A point of the figure's space placed by the model frame's transform.
    void Place(const float v[3], float out[3]) const {
        const float* r = T(0);
        for (int c = 0; c < 3; ++c) out[c] = v[0] * r[c] + v[1] * r[3 + c] + v[2] * r[6 + c] + r[9 + c];
    }
    // Lowest point of a limb above the ground.
    float LowestOf(int j) const {
        const float* t = T(j + 1);
        const FigureJoint& fj = kFigure[j];
        float low = 1e9f;
        for (int c = 0; c < 8; ++c) {
            const float p[3] = {(c & 1) ? fj.high[0] : fj.low[0], (c & 2) ? fj.high[1] : fj.low[1],
                                (c & 4) ? fj.high[2] : fj.low[2]};
            float fig[3], w[3];
            for (int a = 0; a < 3; ++a) fig[a] = p[0] * t[a] + p[1] * t[3 + a] + p[2] * t[6 + a] + t[9 + a];
            Place(fig, w);
            low = std::min(low, w[1]);
        }
        return low;
    }
    float Lowest() const {
        float low = 1e9f;
        for (int j = 0; j < kFigureJoints; ++j) low = std::min(low, LowestOf(j));
        return low;
    }
    // Height of the body's box centre: the grounded test of the scene update.
    float CentreHeight() const {
        const float* b = an->BBoxes + size_t(k) * 6;
        const float c[3] = {(b[0] + b[3]) / 2, (b[1] + b[4]) / 2, (b[2] + b[5]) / 2};
        float w[3];
        Place(c, w);
        return w[1];
    }
    const float* Ref(int v) const { return an->Ref + size_t(k) * 12 + 3 * v; }
};

constexpr int kFootL = 9, kFootR = 12;

}  // namespace

// Every row against its meaning: key counts within the key maps, feet on the
// ground, root motion at the gait's speed, the contact key and point of each
// kick, reception, tackle and save, the ball in the keeper's hands, falls
// that lie low and gestures that stay on their spot.
TEST_F(SceneDataTest, EveryPlayerAnimationShowsWhatItsRowIsFor) {
    MathTablesInit();
    const std::string list = ReadFile(DefaultDataRoot() + "/data/models/anim.dat");
    std::istringstream in(list);
    std::string name;
    int rows = 0;
    while (in >> name) {
        Animation* an = AnimationCreate();
        AnimationLoad(an, name.c_str());
        ++rows;
    }
    ASSERT_EQ(rows, ANIM_ROWS);
    ASSERT_EQ(NPlayerObjects, ANIM_ROWS);
    // Band 1 (the chest reception) lies above band 0 (first-touch move 15).
    float band0 = 0, band1 = 0;
    for (int row = 0; row < ANIM_ROWS; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const AnimRowInfo info = AnimRowInfoOf(row);
        const Animation* an = PlayerObjects[row];
        ASSERT_EQ(an->NMatrices, kFigureJoints + 1);
        ASSERT_GE(an->NKeys, 2);
        ASSERT_NE(an->Ref, nullptr);
        const int n = an->NKeys;
        const Key first{an, 0}, last{an, n - 1};
        // Marks lie inside the clip, the end mark after the contact and
        // before the last key.
        const int contactKey = 2 * an->KeyMarkA;
        EXPECT_LT(contactKey, n);
        if (an->KeyMarkB > 0) {
            EXPECT_GT(an->KeyMarkB, an->KeyMarkA);
            EXPECT_LT(2 * an->KeyMarkB, n - 1);
        }
        const float contactMs = float(contactKey) * an->KeyTime;
        const bool turns = info.kind == AnimKind::TurnAround;
        float lowest = 1e9f, lowCentre = 1e9f;
        for (int k = 0; k < n; ++k) {
            const Key key{an, k};
            lowest = std::min(lowest, key.Lowest());
            lowCentre = std::min(lowCentre, key.CentreHeight());
            // No turn of the heading but the turn-arounds': the scene adds a
            // clip's heading to the player's.
            if (!turns) {
                EXPECT_NEAR(key.T(0)[2], 0.0f, 1e-3f) << "key " << k;
                EXPECT_GT(key.T(0)[8], 0.0f) << "key " << k;
            }
        }
        EXPECT_GT(lowest, -2.5f) << "nothing goes through the ground";
        const float endX = last.T(0)[9], endZ = last.T(0)[11];
        float b[4], a[4];
        {
            const float* pb = PlayerAnimRefPointB(row);
            std::copy(pb, pb + 4, b);
            const float* pa = PlayerAnimRefPointA(row);
            std::copy(pa, pa + 4, a);
        }
        const Key contact{an, std::min(contactKey, n - 1)};
        switch (info.kind) {
        case AnimKind::Stand:
        case AnimKind::KeeperStand:
        case AnimKind::StandTurn:
            for (int k = 0; k < n; ++k) {
                const Key key{an, k};
                EXPECT_NEAR(key.T(0)[9], 0.0f, 0.5f);
                EXPECT_NEAR(key.T(0)[11], 0.0f, 0.5f);
                if (info.kind != AnimKind::StandTurn) {
                    EXPECT_NEAR(key.LowestOf(kFootL), 0.0f, 1.0f) << "key " << k;
                    EXPECT_NEAR(key.LowestOf(kFootR), 0.0f, 1.0f) << "key " << k;
                }
                EXPECT_GT(key.CentreHeight(), 35.0f);
            }
            break;
        case AnimKind::Gait: {
            ASSERT_EQ(an->Tag, 2);
            EXPECT_NE(an->RootMoves, 0);
            // Even root motion: every key one step on, key 0 one step from
            // the start, so the loop runs on at one speed.
            const float step[2] = {first.T(0)[9], first.T(0)[11]};
            for (int k = 1; k < n; ++k) {
                const Key key{an, k};
                const Key before{an, k - 1};
                EXPECT_NEAR(key.T(0)[9] - before.T(0)[9], step[0], 1e-2f);
                EXPECT_NEAR(key.T(0)[11] - before.T(0)[11], step[1], 1e-2f);
            }
            EXPECT_NEAR(std::hypot(step[0], step[1]) / an->KeyTime * 1000.0f, info.speed, info.speed * 0.02f);
            const float want[2] = {info.side == 1    ? 1.0f
                                   : info.side == -1 ? -1.0f
                                                     : 0.0f,
                                   info.side == 2   ? -1.0f
                                   : info.side == 0 ? 1.0f
                                                    : 0.0f};
            EXPECT_GT(step[0] * want[0] + step[1] * want[1], 0.0f) << "moves the way its row says";
            // The key maps read half keys: 20 entries leaving the off-ball
            // jog, 16 leaving every other gait; they start runs and sprints
            // at key 28 at most and the jog at key 36.
            EXPECT_GE(n, 30);
            EXPECT_LE(n, row == ROW_JOG ? 40 : 32);
            if (row == ROW_JOG) {
                EXPECT_GE(n, 37);
            }
            bool touchL = false, touchR = false;
            for (int k = 0; k < n; ++k) {
                const Key key{an, k};
                touchL = touchL || key.LowestOf(kFootL) < 1.0f;
                touchR = touchR || key.LowestOf(kFootR) < 1.0f;
            }
            EXPECT_TRUE(touchL && touchR) << "both feet reach the ground";
            if (an->KeyMarkA > 0) {  // the wide first-time shot shares its row
                EXPECT_GE(contactMs, 150.0f);
                EXPECT_LE(contactMs, 300.0f);
                EXPECT_GE(b[1], 5.5f);
                EXPECT_LE(b[1], 12.0f);
            }
            break;
        }
        case AnimKind::TurnAround:
            EXPECT_EQ(an->Tag, 2);
            EXPECT_NEAR(std::fabs(AngleNormalize(TabHeading(last.T(0)[8], -last.T(0)[2]))), MathPi, 0.05f);
            EXPECT_NEAR(TabHeading(first.T(0)[8], -first.T(0)[2]), 0.0f, 1e-3f);
            break;
        case AnimKind::Brake: {
            EXPECT_EQ(an->Tag, 2);
            const Key second{an, 1}, beforeLast{an, n - 2};
            const float firstStep = second.T(0)[11] - first.T(0)[11];
            const float lastStep = last.T(0)[11] - beforeLast.T(0)[11];
            EXPECT_GT(firstStep, 5.0f);
            EXPECT_LT(lastStep, firstStep * 0.2f) << "the run dies away";
            EXPECT_GT(last.CentreHeight(), 35.0f);
            break;
        }
        case AnimKind::Feint:
            EXPECT_EQ(an->Tag, 2);
            EXPECT_GE(endX * info.side, 30.0f);
            EXPECT_LE(endX * info.side, 60.0f);
            break;
        case AnimKind::Kick: {
            EXPECT_GE(contactMs, 150.0f);
            EXPECT_LE(contactMs, 300.0f);
            EXPECT_EQ(an->Tag, 0);
            // Point B: the ball at the foot, ahead (behind for a back-heel).
            EXPECT_GE(b[1], 5.5f);
            EXPECT_LE(b[1], 12.0f);
            const bool heel = std::fabs(info.aim) > 3.0f;
            EXPECT_GE(heel ? -b[2] : b[2], 15.0f);
            EXPECT_LE(heel ? -b[2] : b[2], 25.0f);
            EXPECT_EQ(b[3], 1.0f);
            // Point A gives the contact heading the kick is aimed by.
            EXPECT_NEAR(std::fabs(AngleNormalize(TabHeading(-a[2], -a[0]) - info.aim)), 0.0f, 0.02f);
            // The held ball waits where the foot meets it.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(first.Ref(0)[c], contact.Ref(3)[c], 0.05f);
            if (row == 99) band0 = b[1];
            break;
        }
        case AnimKind::Reception:
            EXPECT_GE(contactMs, 150.0f);
            EXPECT_LE(contactMs, 300.0f);
            EXPECT_GT(b[2], 5.0f);
            EXPECT_LT(b[2], 30.0f);
            EXPECT_NEAR(AngleNormalize(TabHeading(-a[2], -a[0])), 0.0f, 0.02f) << "end angle";
            if (row == 64) {
                EXPECT_LT(b[1], 9.0f);
            }
            if (row == 60 || row == 61) {
                EXPECT_LE(b[1], 12.0f);
            }
            if (row == 62 || row == 63) {
                EXPECT_GT(b[1], 18.0f);
                EXPECT_LT(b[1], 40.0f);
            }
            if (row == ROW_RECEPTION_CHEST) {
                EXPECT_GT(b[1], 45.0f);
                band1 = b[1];
            }
            break;
        case AnimKind::Tackle:
            EXPECT_EQ(an->Tag, 2);
            EXPECT_LT(b[1], 15.0f);
            EXPECT_GT(b[2], 15.0f);
            if (info.side != 0) {
                EXPECT_GT(b[0] * info.side, 10.0f);
            }
            // The tackling foot is the struck part every key.
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(contact.Ref(0)[c], contact.Ref(3)[c], 1e-3f);
            break;
        case AnimKind::BodyCheck:
            EXPECT_GT(b[1], 55.0f);
            EXPECT_LT(b[1], 80.0f);
            EXPECT_GT(b[2], 0.0f);
            EXPECT_NEAR(TabHeading(-a[2], -a[0]), 0.5f, 0.02f);
            break;
        case AnimKind::Reaction:
            for (int k = 0; k < n; ++k) {
                const Key key{an, k};
                EXPECT_GT(key.CentreHeight(), 25.0f) << "keeps his feet, key " << k;
            }
            EXPECT_EQ(an->Tag, 2);
            break;
        case AnimKind::Fall:
            EXPECT_LT(lowCentre, 15.0f) << "lies low enough to count as grounded";
            EXPECT_GT(last.CentreHeight(), 35.0f) << "and gets up";
            break;
        case AnimKind::Header:
            EXPECT_GE(contactMs, 150.0f);
            EXPECT_LE(contactMs, 300.0f);
            if (row == 7) {
                EXPECT_GT(b[1], 80.0f);
            }
            break;
        case AnimKind::Catch:
            EXPECT_LT(std::fabs(b[0]), 8.0f);
            EXPECT_GT(b[2], 3.0f);
            if (row == 136 || row == 137) {
                EXPECT_LT(b[1], 30.0f);
            }
            if (row == 138 || row == 139) {
                EXPECT_GT(b[1], 65.0f);
            }
            if (row == 140 || row == 141) {
                EXPECT_GT(b[1], 30.0f);
                EXPECT_LT(b[1], 60.0f);
            }
            break;
        case AnimKind::Dive:
            EXPECT_EQ(an->Tag, 2);
            EXPECT_GE(contactMs, 100.0f);
            EXPECT_LE(contactMs, 300.0f);
            if (info.side != 0) {
                EXPECT_GE(b[0] * info.side, 35.0f);
                EXPECT_LE(b[0] * info.side, 95.0f);
            } else {
                EXPECT_GT(b[2], 20.0f);
            }
            EXPECT_LT(last.CentreHeight(), 20.0f) << "lands on the ground";
            break;
        case AnimKind::Parry:
            if (info.side != 0) {
                EXPECT_GT(b[0] * info.side, 20.0f);
            }
            break;
        case AnimKind::Recovery:
            EXPECT_GE(contactMs, 100.0f);
            EXPECT_LE(contactMs, 300.0f);
            EXPECT_LT(first.CentreHeight(), 20.0f);
            EXPECT_GT(last.CentreHeight(), 35.0f);
            break;
        case AnimKind::Throw:
            EXPECT_GE(contactMs, 150.0f);
            EXPECT_LE(contactMs, 300.0f);
            break;
        case AnimKind::Gesture:
        case AnimKind::KeeperMove:
            EXPECT_EQ(an->Tag, 0);
            EXPECT_NEAR(endX, 0.0f, 0.5f);
            EXPECT_NEAR(endZ, 0.0f, 0.5f);
            break;
        }
        // The ball held in the keeper's hands sits between them, in front of
        // his chest, at every key.
        if (info.ball && info.kind != AnimKind::Throw) {
            for (int k = 0; k < n; ++k) {
                const Key key{an, k};
                const float* ball = key.Ref(0);
                EXPECT_LT(std::fabs(ball[0]), 6.0f) << "key " << k;
                EXPECT_GT(ball[1], 30.0f) << "key " << k;
                EXPECT_LT(ball[1], 75.0f) << "key " << k;
                EXPECT_GT(ball[2], 5.0f) << "key " << k;
            }
        }
    }
    EXPECT_GT(band1, band0 + 20.0f);
    EXPECT_GT(band0, 5.0f);
    AnimReset();
}
