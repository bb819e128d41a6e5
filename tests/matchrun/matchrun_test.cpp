// The headless match runner as a program: the kick-off taker keeps the ball
// at his foot, a seed and a script replay byte for byte, and bad input is
// reported with exit code 2.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "ai/ai_internal.h"
#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/screenshot.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "input/Totinput.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "matchrun/bodycheck.h"
#include "matchrun/run.h"
#include "matchstate/match_state.h"
#include "platform/inputscript.h"
#include "platform/registry.h"
#include "platform/win32.h"
#include "present/hud.h"
#include "present/myviewer.h"
#include "present/radar.h"
#include "present/timebanner.h"
#include "present/viewer.h"
#include "rules/restart.h"
#include "rules/rules_internal.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "simulation/simulation.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "support/match_start.h"
#include "support/park_files.h"
#include "support/shot.h"
#include "support/testutil.h"

namespace {

// One row of matchrun's CSV: its cells, read by column name through the
// header every row shares (a map of names per row was most of a whole
// match's test under the sanitizers).
class CsvRow {
public:
    CsvRow(std::shared_ptr<const std::map<std::string, size_t>> names, std::vector<std::string> cells)
        : names_(std::move(names)), cells_(std::move(cells)) {}
    const std::string& at(const std::string& name) const {
        const auto it = names_->find(name);
        if (it == names_->end() || it->second >= cells_.size()) throw std::out_of_range("no cell " + name);
        return cells_[it->second];
    }
    size_t count(const std::string& name) const {
        const auto it = names_->find(name);
        return it != names_->end() && it->second < cells_.size();
    }

private:
    std::shared_ptr<const std::map<std::string, size_t>> names_;
    std::vector<std::string> cells_;
};
using CsvRows = std::vector<CsvRow>;

// The default data, written once for the program, named as the runner's
// data tree in a registry of the test's own.
class MatchRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/quenor_matchrun_test_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        ASSERT_TRUE(CopyDefaultData(root_ + "/tree"));
        registry_ = root_ + "/registry";
        const char* old = std::getenv("QUENOR_REGISTRY");
        const std::string saved = old ? old : "";
        ::setenv("QUENOR_REGISTRY", registry_.c_str(), 1);
        PlatRegistryReset();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brasswick\\Quenor Demo\\1.00.1", 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::string tree = root_ + "/tree";
        RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(tree.c_str()), DWORD(tree.size()));
        RegCloseKey(key);
        if (old) ::setenv("QUENOR_REGISTRY", saved.c_str(), 1);
        else ::unsetenv("QUENOR_REGISTRY");
        PlatRegistryReset();
    }
    static void TearDownTestSuite() {
        if (!root_.empty() && RunBounded(("rm -rf " + root_).c_str()) != 0) ADD_FAILURE() << "cleanup";
        played_.clear();
    }

    struct Result {
        int code;
        std::string out, err;
    };
    // Runs matchrun with the arguments; script text, if any, is its --script.
    Result Run(const std::string& args, const std::string& script = "") {
        const std::string dir = dir_.path();
        std::string cmd = "QUENOR_REGISTRY=" + registry_ + " " + BinaryDir() + "/matchrun " + args;
        if (!script.empty()) {
            WriteFile(dir + "/script.txt", script);
            cmd += " --script " + dir + "/script.txt";
        }
        cmd += " > " + dir + "/out.txt 2> " + dir + "/err.txt";
        const int rc = RunBounded(cmd.c_str());
        return {WEXITSTATUS(rc), ReadFile(dir + "/out.txt"), ReadFile(dir + "/err.txt")};
    }
    // The run of those arguments and script, played once in this process
    // for every test that only reads its rows: that a run replays byte for
    // byte the golden matches and the replay tests prove, and a whole match
    // played again is seconds under the sanitizers.
    const Result& Played(const std::string& args, const std::string& script = "") {
        const std::string key = args + '\n' + script;
        auto it = played_.find(key);
        if (it == played_.end()) it = played_.emplace(key, Run(args, script)).first;
        return it->second;
    }
    // The SHA-256 of a run's CSV, as golden_matches.txt holds them.
    std::string Sha256(const std::string& csv) {
        const std::string file = dir_.file("sum.csv");
        WriteFile(file, csv);
        std::string sum;
        if (FILE* p = ::popen(("timeout -k 5 120 sha256sum " + file).c_str(), "r")) {
            char buf[128] = {};
            if (std::fgets(buf, sizeof buf, p)) sum = std::string(buf).substr(0, 64);
            ::pclose(p);
        }
        return sum;
    }
    // The committed sum of the golden match played by those arguments.
    static std::string GoldenSum(const std::string& args) {
        std::istringstream lines(ReadFile(std::string(QUENOR_SOURCE_DIR) + "/tests/matchrun/golden_matches.txt"));
        for (std::string line; std::getline(lines, line);) {
            const size_t space = line.find(' ');
            if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
            if (line.substr(space + 1) == args) return line.substr(0, space);
        }
        ADD_FAILURE() << "no golden match plays " << args;
        return "";
    }

    // The CSV as rows of named columns.
    static CsvRows Rows(const std::string& csv) {
        CsvRows rows;
        std::shared_ptr<std::map<std::string, size_t>> names;
        for (size_t at = 0; at < csv.size();) {
            size_t end = csv.find('\n', at);
            if (end == std::string::npos) end = csv.size();
            // Cells between commas; an empty last one is no cell.
            std::vector<std::string> cells;
            for (size_t from = at; from < end;) {
                const size_t comma = std::min(csv.find(',', from), end);
                cells.emplace_back(csv, from, comma - from);
                from = comma + 1;
            }
            at = end + 1;
            if (!names) {
                names = std::make_shared<std::map<std::string, size_t>>();
                for (size_t i = 0; i < cells.size(); ++i) (*names)[cells[i]] = i;
                continue;
            }
            rows.emplace_back(names, std::move(cells));
        }
        return rows;
    }

    static std::string root_, registry_;
    static std::map<std::string, Result> played_;
    TempDir dir_;
};
std::string MatchRunTest::root_;
std::string MatchRunTest::registry_;
std::map<std::string, MatchRunTest::Result> MatchRunTest::played_;

// Once play runs, slot 0 runs left, turns, and runs on; the second pad runs
// slot 4 off.
const char* kRunScript =
    "0 devices keyboard gamepad gamepad\n"
    "300 joy 1 axes 0 -1000\n"
    "300 joy 0 axes -1000 0\n"
    "350 joy 0 axes 0 1000\n"
    "390 joy 0 axes 1000 -1000\n"
    "390 joy 0 down 1\n"
    "430 joy 0 axes 0 0\n";

// The values of a column over the rows, with repeats in a row dropped.
std::vector<std::string> Passed(const CsvRows& rows, const char* name) {
    std::vector<std::string> seen;
    for (const auto& row : rows)
        if (seen.empty() || seen.back() != row.at(name)) seen.push_back(row.at(name));
    return seen;
}

// The kick-off waits until the team AI reports every outfield player in
// position: its kick-off roles walk every player to his place, the human
// players' too, while the ball lies on the centre drop point and the clock
// stands; then the whistle releases it into open play.
TEST_F(MatchRunTest, TheKickOffWaitsUntilTheTeamsAreInPosition) {
    const Result r = Run("--seed 7 --frames 460", kRunScript);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 460u);
    const std::vector<std::string> states = Passed(rows, "state");
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[0], "3");
    EXPECT_EQ(states[1], "4");
    EXPECT_EQ(states[2], "1") << "the kick-off is released";
    EXPECT_EQ(Passed(rows, "period")[1], "0") << "the kick-off began the first half";
    for (const auto& row : rows) {
        // A kick-off is a dropped ball: it is never handed to a player.
        EXPECT_EQ(row.at("ball_owner"), "-1") << row.at("frame");
        if (row.at("state") == "1") {
            // The pad's player has been walked from his line-up place.
            EXPECT_NE(row.at("p0_x"), rows.front().at("p0_x"));
            break;
        }
        EXPECT_EQ(row.at("clock_ms"), "0") << row.at("frame");
        EXPECT_NEAR(std::stof(row.at("ball_x")), 0.0f, 0.001f);
        EXPECT_NEAR(std::stof(row.at("ball_z")), 0.0f, 0.001f);
    }
    EXPECT_EQ(rows.back().at("score0"), "0");
    EXPECT_EQ(rows.back().at("score1"), "0");
    // The statistics follow on standard error, the CSV stays clean.
    EXPECT_NE(r.err.find("statistics, the match not ended"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("goals                     0        0"), std::string::npos) << r.err;
}

TEST_F(MatchRunTest, OneSeedAndScriptReplayByteForByte) {
    const Result a = Run("--seed 3 --frames 400", kRunScript);
    const Result b = Run("--seed 3 --frames 400", kRunScript);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    // To a file, the same bytes.
    const std::string csv = dir_.path() + "/run.csv";
    const Result c = Run("--seed 3 --frames 400 --csv " + csv, kRunScript);
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(ReadFile(csv), a.out);
    // Its own look at the limbs changes nothing of the match, and writes a
    // row per body the ball touches: frame, slot and limb in range, depths.
    const std::string limbs = dir_.path() + "/limbs.csv";
    const Result d = Run("--seed 3 --frames 400 --limbs " + limbs, kRunScript);
    ASSERT_EQ(d.code, 0) << d.err;
    EXPECT_EQ(d.out, a.out);
    std::istringstream in(ReadFile(limbs));
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "frame,slot,limb,depth,end_depth,speed,row,row_before");
    int32_t rows = 0;
    while (std::getline(in, line)) {
        int frame = 0, slot = -1, limb = -1;
        float depth = 0, end = 0, speed = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%d,%f,%f,%f", &frame, &slot, &limb, &depth, &end, &speed), 6)
            << line;
        EXPECT_TRUE(frame >= 1 && frame <= 400 && slot >= 0 && slot < 8 && limb >= 0) << line;
        EXPECT_GE(depth, end - 1e-3f) << line;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// A shot at a keeper standing in its way is stopped by his body: on seed
// 7351 slot 2 shoots at frame 638 and the ball strikes keeper 7, on his feet,
// at frame 642; no goal follows (a ball through a standing keeper's legs used
// to go in).
TEST_F(MatchRunTest, AShotAtAStandingKeeperIsStoppedByHisBody) {
    const Result r = Run("--seed 7351 --frames 690");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 690u);
    EXPECT_EQ(rows[637].at("touches"), "2:1:50001") << "the shot";
    bool struck = false;
    for (size_t i = 637; i < rows.size(); ++i)
        struck |= (" " + rows[i].at("touches")).find(" 7:4:10001") != std::string::npos;
    EXPECT_TRUE(struck);
    EXPECT_EQ(rows.back().at("score0"), "0");
    EXPECT_EQ(rows.back().at("score1"), "0");
}

// Drawing a frame does not change the match: with screenshots at any
// interval the rows are those of the run without them, byte for byte (every
// shot moved the driven clock a second time, and only a drawn frame gathered
// the stands the ball can strike).
TEST_F(MatchRunTest, ScreenshotsLeaveTheMatchAsItIs) {
    // Seed 3's golden match, played once for both tests (both at odd
    // places); its first rows are those of a shorter run.
    const Result& plain = Played("--seed 3");
    ASSERT_EQ(plain.code, 0) << plain.err;
    struct Case {
        int frames, every;
    } cases[] = {{800, 50}, {200, 1}, {800, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.every);
        const std::string shots = dir_.path() + "/shots" + std::to_string(c.every);
        ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
        const Result shot =
            Run("--seed 3 --frames " + std::to_string(c.frames) + " --shots " + std::to_string(c.every) + " " + shots);
        ASSERT_EQ(shot.code, 0) << shot.err;
        // The first rows of the longer run: the header and c.frames rows.
        size_t end = 0;
        for (int n = 0; n <= c.frames && end != std::string::npos; ++n) end = plain.out.find('\n', end) + 1;
        EXPECT_TRUE(shot.out == plain.out.substr(0, end)) << "the rows differ";
    }
}

// A human who lets go of the keys: the computer's players challenge him
// while he stands with the ball (a tackle or a challenge within 10 s of every
// stretch he holds it still), a restart he does not take is taken for him
// after 10 s (the keyboard's player is the computer's until the ball is
// played, then the keyboard's again; no restart stands 15 s), and the match
// ends.
TEST_F(MatchRunTest, AHumanWhoStopsIsChallengedAndHisRestartsAreTakenForHim) {
    const Result r = Run("--seed 5", "0 devices keyboard\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().at("state"), "24");
    auto human = [](const CsvRow& row) {
        for (int s = 0; s < 8; ++s)
            if (row.at(Joined("p", s, "_channel")) != "-1") return s;
        return -1;
    };
    size_t sinceChallenge = 0, longestUnchallenged = 0, restart = 0, longestRestart = 0, handedOver = 0, held = 0,
           longestHeld = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const std::string& state = row.at("state");
        const int owner = std::stoi(row.at("ball_owner"));
        bool challenged = false;
        for (int s = 4; s < 8; ++s) {
            const std::string& st = row.at(Joined("p", s, "_state"));
            challenged |= st == "12" || st == "13";
        }
        // The keyboard plays team 0: its outfield slot holding the ball in open
        // play (a keeper with the ball is nobody's to challenge).
        const bool holds = state == "1" && owner >= 0 && owner < 3 && owner == human(row);
        sinceChallenge = holds && !challenged ? sinceChallenge + 1 : 0;
        held = holds && owner == std::stoi(rows[i - 1].at("ball_owner")) ? held + 1 : holds ? 1 : 0;
        longestHeld = std::max(longestHeld, held);
        longestUnchallenged = std::max(longestUnchallenged, sinceChallenge);
        restart = state == rows[i - 1].at("state") && (state == "9" || state == "10" || state == "11" || state == "13")
                      ? restart + 1
                      : 0;
        longestRestart = std::max(longestRestart, restart);
        handedOver += human(row) < 0;
    }
    EXPECT_LT(longestUnchallenged, 500u) << "frames nobody challenged the holder";
    EXPECT_LT(longestHeld, 500u) << "frames one of his players held the ball";
    EXPECT_LT(longestRestart, 750u) << "frames a restart waited";
    EXPECT_GT(handedOver, 0u) << "a restart was taken for him";
    EXPECT_GE(human(rows.back()), 0) << "the keyboard plays again after it";
}

// The game's PENALTY mode between computer sides: each taker runs on with
// the ball before he shoots (none shoots from where he starts, 60 from the
// centre), and the shoot-out ends.
TEST_F(MatchRunTest, ShootOutTakersRunOnBeforeTheyShoot) {
    // A golden match too, played once for both: the test stands at an odd
    // place in the file, as the golden one does, so that CTest's two shards
    // of this program (which split the tests by place) give both to one.
    const Result& r = Played("--seed 40 --shootout");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().at("state"), "24");
    int attempts = 0, shots = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto& before = rows[i - 1];
        attempts += row.at("state") == "18" && before.at("state") != "18";
        // The taker lets the ball go (a keeper's release is no shot).
        const std::string& owner = before.at("ball_owner");
        if (owner == "-1" || owner == "3" || owner == "7" || row.at("ball_owner") != "-1" || row.at("period") != "4")
            continue;
        ++shots;
        EXPECT_GE(std::fabs(std::stof(row.at("ball_x"))), 210.0f) << "shot at frame " << row.at("frame");
    }
    EXPECT_GE(attempts, 6);
    EXPECT_EQ(shots, attempts) << "every attempt is a shot";
    // His run-up goes on toward the goal: while he holds the ball he never
    // comes back 15 from the nearest to it he has been (a path point he ran
    // past is not fetched back).
    float best = 0.0f;
    std::string taker = "-1";
    for (const auto& row : rows) {
        const std::string& owner = row.at("ball_owner");
        if (row.at("period") != "4" || row.at("state") != "18" || owner == "-1" || owner == "3" || owner == "7") {
            continue;
        }
        const float x = std::fabs(std::stof(row.at("p" + owner + "_x")));
        if (owner != taker || x == 60.0f) best = x;
        taker = owner;
        best = std::max(best, x);
        EXPECT_GT(x, best - 15.0f) << "slot " << owner << " turns back at frame " << row.at("frame");
    }
}

// A keeper the player turned away from the field at his kick-off after a
// goal, then left: the computer takes it for him after his ten seconds, as it
// takes every restart (it waited for him to face the field, which a set
// piece's taker never does by himself, and the match stood for ever). The
// first run finds the kick-off; the second presses the keys there.
TEST_F(MatchRunTest, AKeeperTurnedAwayAtHisRestartHasItTakenForHim) {
    const Result idle = Run("--seed 7 --frames 3000", "0 devices keyboard\n");
    ASSERT_EQ(idle.code, 0) << idle.err;
    const auto first = Rows(idle.out);
    size_t at = 0;
    for (size_t i = 0; i < first.size() && !at; ++i)
        if (first[i].at("state") == "5" && first[i].at("ball_owner") == "3" && first[i].at("p3_channel") != "-1")
            at = i;
    ASSERT_GT(at, 0u) << "the keyboard's keeper holds a kick-off after a goal";
    const int frame = std::stoi(first[at].at("frame"));
    const std::string keys = "0 devices keyboard\n" + std::to_string(frame + 5) + " key down LEFT\n" +
                             std::to_string(frame + 65) + " key up LEFT\n";
    const Result turned = Run("--seed 7 --frames " + std::to_string(frame + 900), keys);
    ASSERT_EQ(turned.code, 0) << turned.err;
    const auto rows = Rows(turned.out);
    ASSERT_EQ(rows.size(), size_t(frame + 900));
    EXPECT_NE(rows[at + 70].at("p3_heading"), first[at + 70].at("p3_heading")) << "the keys turned him";
    size_t stood = 0;
    while (at + stood < rows.size() && rows[at + stood].at("state") == "5") ++stood;
    EXPECT_LT(stood, 550u) << "frames the kick-off stood";
    EXPECT_NE(rows.back().at("clock_ms"), rows[at].at("clock_ms")) << "the clock goes on";
}

// Two computer teams (no input device at all) play a whole match: both
// halves with their kick-offs, goals and restarts run to the final whistle
// without a fatal report, the ball changes hands and keepers save. (That a
// computer match replays byte for byte, the golden matches prove.)
TEST_F(MatchRunTest, ComputerTeamsPlayAWholeMatch) {
    const char* script = "0 devices none\n";
    const Result a = Run("--seed 901", script);
    ASSERT_EQ(a.code, 0) << a.err;
    const auto rows = Rows(a.out);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().at("state"), "24");
    const std::vector<std::string> periods = Passed(rows, "period");
    EXPECT_NE(std::find(periods.begin(), periods.end(), "1"), periods.end()) << "the second half was played";
    size_t owned = 0;
    for (const auto& row : rows) owned += row.at("ball_owner") != "-1";
    EXPECT_GT(owned, rows.size() / 4) << "the players win and keep the ball";
    // The side camera follows the ball all match, and turns toward it from
    // its own corner when it is past an end line (within the touch lines: a
    // ball gone out over a touch line is not followed on).
    size_t near = 0, past = 0, turned = 0;
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("camera"), "2");
        const float bx = std::stof(row.at("ball_x")), bz = std::stof(row.at("ball_z"));
        const float dx = std::stof(row.at("look_x")) - std::clamp(bx, -625.0f, 625.0f);
        const float dz = std::stof(row.at("look_z")) - std::clamp(bz, -437.5f, 437.5f);
        near += dx * dx + dz * dz < 100.0f * 100.0f;
        if (std::fabs(bx) > 640.0f && std::fabs(bz) <= 437.5f) {
            ++past;
            turned += std::stof(row.at("camera_yaw")) != 0.0f;
        }
    }
    EXPECT_GT(near, rows.size() * 9 / 10) << "the look-at stays near the ball";
    EXPECT_GT(past, 0u) << "the ball went past an end line";
    EXPECT_GT(turned, past * 9 / 10) << "the camera turns toward a ball past an end";
    // Nobody keeps the ball in play for 20 s: a keeper with the ball at his
    // feet walks back to his goal line and plays it on.
    size_t hold = 0, longest = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::string& owner = rows[i].at("ball_owner");
        const bool held = owner != "-1" && rows[i].at("state") == "1";
        hold = held && owner == rows[i - 1].at("ball_owner") ? hold + 1 : 0;
        longest = std::max(longest, hold);
    }
    EXPECT_LT(longest, 1000u) << "frames one player held the ball";
    // A loose ball that stops in open play is fetched: it never lies still
    // for 5 s, so no keeper is ever penalised for a ball left at his feet.
    // And a take or catch brings the ball to the taker without a jump: it
    // moves at most 30 a frame in that frame and the two after it.
    size_t still = 0, longestStill = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto& before = rows[i - 1];
        const float move = std::hypot(std::stof(row.at("ball_x")) - std::stof(before.at("ball_x")),
                                      std::stof(row.at("ball_y")) - std::stof(before.at("ball_y")),
                                      std::stof(row.at("ball_z")) - std::stof(before.at("ball_z")));
        const bool open = row.at("state") == "1" && before.at("state") == "1";
        EXPECT_FALSE(row.at("state") == "12" && before.at("state") == "1" && still >= 250)
            << "a foul after the ball lay still, frame " << row.at("frame");
        still = open && row.at("ball_owner") == "-1" && move < 0.01f ? still + 1 : 0;
        longestStill = std::max(longestStill, still);
        const std::string& taker = row.at("ball_owner");
        if (!open || taker == "-1" || taker == before.at("ball_owner")) continue;
        for (size_t k = i; k < i + 3 && k < rows.size() && rows[k].at("ball_owner") == taker; ++k) {
            const float step = std::hypot(std::stof(rows[k].at("ball_x")) - std::stof(rows[k - 1].at("ball_x")),
                                          std::stof(rows[k].at("ball_y")) - std::stof(rows[k - 1].at("ball_y")),
                                          std::stof(rows[k].at("ball_z")) - std::stof(rows[k - 1].at("ball_z")));
            EXPECT_LE(step, 30.0f) << "slot " << taker << " takes the ball at frame " << row.at("frame");
        }
    }
    EXPECT_LT(longestStill, 250u) << "frames a loose ball lay still";
    // Goals, but not dozens of them, and the keepers stop shots too.
    const auto stat = [&a](const std::string& name) {
        const size_t at = a.err.find("\n" + name + " ");
        if (at == std::string::npos) return -1;
        std::istringstream line(a.err.substr(at + name.size() + 1));
        int t0 = 0, t1 = 0;
        line >> t0 >> t1;
        return t0 + t1;
    };
    EXPECT_GT(stat("goals"), 0);
    EXPECT_LT(stat("goals"), 20);
    EXPECT_GT(stat("saves"), 0);
    // Goals in both halves: the teams turn round at half time.
    int firstHalf = -1;
    for (const auto& row : rows)
        if (row.at("period") == "0") firstHalf = std::stoi(row.at("score0")) + std::stoi(row.at("score1"));
    const int all = std::stoi(rows.back().at("score0")) + std::stoi(rows.back().at("score1"));
    EXPECT_GT(firstHalf, 0);
    EXPECT_GT(all, firstHalf) << "goals in the second half";
    // The passes the statistics count are the CSV's: each one is counted in
    // the frame of a touch that receives the ball, from the last kicker, and
    // it is completed when the receiver is his mate.
    EXPECT_EQ(std::stoi(rows.back().at("passes0")) + std::stoi(rows.back().at("passes1")), stat("passes"));
    EXPECT_EQ(std::stoi(rows.back().at("passes_ok0")) + std::stoi(rows.back().at("passes_ok1")),
              stat("passes completed"));
    int counted = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        for (int t = 0; t < 2; ++t) {
            const std::string n = std::to_string(t);
            const int passes = std::stoi(rows[i].at("passes" + n)) - std::stoi(rows[i - 1].at("passes" + n));
            const int ok = std::stoi(rows[i].at("passes_ok" + n)) - std::stoi(rows[i - 1].at("passes_ok" + n));
            if (passes == 0) {
                EXPECT_EQ(ok, 0) << "frame " << rows[i].at("frame");
                continue;
            }
            ++counted;
            EXPECT_EQ(passes, 1) << "frame " << rows[i].at("frame");
            // The receiving touch: a stop or interception, or a first-time kick.
            std::istringstream touches(rows[i].at("touches"));
            std::string touch;
            bool mate = false, opponent = false;
            while (touches >> touch) {
                int slot = -1, kind = 0;
                unsigned cls = 0;
                ASSERT_EQ(std::sscanf(touch.c_str(), "%d:%d:%x", &slot, &kind, &cls), 3) << touch;
                if (kind == 2 || kind == 6 || (kind == 1 && (cls & 0xFFFF) != 1 && (cls & 0xFFFF) != 12))
                    ((slot >= 4) == (t == 1) ? mate : opponent) = true;
            }
            EXPECT_TRUE(ok ? mate : opponent) << "frame " << rows[i].at("frame") << ": " << rows[i].at("touches");
        }
    }
    EXPECT_EQ(counted, stat("passes"));
}

// The match plays by the set-up it was started from, whatever the front
// end's LiveSetup holds: a start with LiveSetup unlike the set-up in every
// field (support/match_start.h's decoy) plays the same match, frame for
// frame and in the crowd's sound, as one with LiveSetup the set-up itself:
// two teams' line-ups (their capabilities, and the tactics a human team's
// presets give), the skill, the referee, a level end, a shoot-out's
// penalties, the devices.
TEST_F(MatchRunTest, TheMatchPlaysItsOwnSetUpWhateverTheFrontEndHolds) {
    const char* old = std::getenv("QUENOR_REGISTRY");
    const std::string saved = old ? old : "";
    ::setenv("QUENOR_REGISTRY", registry_.c_str(), 1);
    PlatRegistryReset();
    const int32_t teams[2] = {3, 20};
    const std::string keys = ReadFile(std::string(QUENOR_SOURCE_DIR) + "/tests/matchrun/golden_keys.txt");
    const struct {
        const char* name;
        MatchRunKind kind;
        int32_t frames;
        std::string script;
    } runs[] = {{"a match without draws", {false, true, true}, 1500, kMatchRunNoDevices},
                {"a shoot-out", {true, false, false}, 1200, kMatchRunNoDevices},
                {"a keyboard's match", {}, 1500, keys}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        const auto play = [&](bool decoy) {
            MatchRunBeforeStart = nullptr;
            if (decoy) MatchRunBeforeStart = [](const MatchSetup& s) { LiveSetup = DecoyOf(s); };
            std::string error;
            EXPECT_TRUE(PlatInputScriptParse(r.script, error)) << error;
            EXPECT_EQ(MatchRunSetUp(41, error, false, teams, r.kind), 0) << error;
            MatchRunBeforeStart = nullptr;
            int32_t frame = 0;
            const std::vector<CsvColumn> columns = MatchRunColumns(&frame);
            std::ostringstream out;
            for (frame = 1; frame <= r.frames; ++frame) {
                MatchRunFrame(frame);
                for (const CsvColumn& c : columns) {
                    c.write(out);
                    out << ",";
                }
                out << crowd.state << "," << crowd.volume << "," << crowd.target << "\n";
            }
            MatchRunTearDown();
            return out.str();
        };
        const std::string asSetUp = play(false);
        EXPECT_TRUE(play(true) == asSetUp) << "the match read the front end's set-up";
    }
    if (old) ::setenv("QUENOR_REGISTRY", saved.c_str(), 1);
    else ::unsetenv("QUENOR_REGISTRY");
    PlatRegistryReset();
}

// The game plays many matches in one run: a match set up in the same process
// after a first one played to its end plays as the first match of a fresh
// one, byte for byte: the golden keyboard match (whose player steers by the
// camera the viewers' start places, so a start that leaves the first match's
// cameras or lights shows here) and a whole computer match.
TEST_F(MatchRunTest, ASecondMatchInOneProcessPlaysAsAFreshOne) {
    const char* old = std::getenv("QUENOR_REGISTRY");
    const std::string saved = old ? old : "";
    ::setenv("QUENOR_REGISTRY", registry_.c_str(), 1);
    PlatRegistryReset();
    const auto play = [](uint32_t seed, const std::string& script, int32_t frames) {
        std::string error;
        EXPECT_TRUE(PlatInputScriptParse(script, error)) << error;
        EXPECT_EQ(MatchRunSetUp(seed, error), 0) << error;
        int32_t frame = 0;
        const std::vector<CsvColumn> columns = MatchRunColumns(&frame);
        std::ostringstream out;
        for (size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << columns[i].name;
        out << "\n";
        for (frame = 1; frame <= frames; ++frame) {
            MatchRunFrame(frame);
            for (size_t i = 0; i < columns.size(); ++i) {
                if (i) out << ",";
                columns[i].write(out);
            }
            out << "\n";
            if (MatchFlow.MatchStateCur == MATCH_END && EvWork.stateDone) break;
        }
        MatchRunTearDown();
        return out.str();
    };
    const std::string first = play(7, kMatchRunNoDevices, kMatchRunDefaultFrames);
    const std::string keys = ReadFile(std::string(QUENOR_SOURCE_DIR) + "/tests/matchrun/golden_keys.txt");
    const struct {
        std::string args, csv;
    } later[] = {
        {"--seed 5 --frames 3000 --script golden_keys.txt", play(5, keys, 3000)},
        {"--seed 3", play(3, kMatchRunNoDevices, kMatchRunDefaultFrames)},
    };
    if (old) ::setenv("QUENOR_REGISTRY", saved.c_str(), 1);
    else ::unsetenv("QUENOR_REGISTRY");
    PlatRegistryReset();
    EXPECT_NE(first.find("\n"), std::string::npos);
    for (const auto& m : later) {
        SCOPED_TRACE(m.args);
        // A fresh process's match is a golden one: its committed sum stands
        // for it; only a later match that misses it plays the fresh one, to
        // show where they part.
        const std::string sum = GoldenSum(m.args);
        ASSERT_FALSE(sum.empty());
        if (Sha256(m.csv) == sum) continue;
        std::string args = m.args;
        if (const size_t at = args.find("golden_"); at != std::string::npos)
            args.insert(at, std::string(QUENOR_SOURCE_DIR) + "/tests/matchrun/");
        const Result fresh = Run(args);
        ASSERT_EQ(fresh.code, 0) << fresh.err;
        std::istringstream a(m.csv), b(fresh.out);
        std::string la, lb;
        int line = 0;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
        ADD_FAILURE() << "the later match leaves the fresh one at line " << line << ":\n" << la << "\n" << lb;
    }
}

// The match the game's viewer screen plays is the match matchrun plays: the
// game's own start (the match viewer's set-up over the venue and devices
// matchrun's set-up leaves, seeded from the clock as the game seeds it) and
// matchrun's start with that seed give the same state, and the frames of the
// viewer's own screen (each drawn and presented, as the game shows it) give
// matchrun's rows byte for byte, through the kick-off and into open play.
TEST_F(MatchRunTest, TheViewerScreenPlaysTheMatchMatchrunPlays) {
    const char* old = std::getenv("QUENOR_REGISTRY");
    const std::string saved = old ? old : "";
    ::setenv("QUENOR_REGISTRY", registry_.c_str(), 1);
    PlatRegistryReset();
    constexpr int32_t kFrames = 340;
    uint32_t seed = 0;
    const auto play = [&seed](bool viewer) {
        std::string error;
        EXPECT_TRUE(PlatInputScriptParse(kMatchRunNoDevices, error)) << error;
        EXPECT_EQ(MatchRunSetUp(seed, error), 0) << error;
        if (viewer) {
            // The venue's files as the venue page names them; the match
            // viewer loads them itself.
            SceneFreeToBase();
            Graph3DRelease();
            NameParkFiles();
            MatchViewerInit();
            // The seed the game drew from the clock plays matchrun's match.
            seed = MatchStarted.seed;
        }
        // The devices chosen, as the device screens leave them. The viewer
        // shows the still stadium under its entry fade-in, and a practice
        // match has no presentation: play starts in the frame the fade ends.
        DevicesAssigned = 1;
        PresentationDone = viewer ? 0 : 1;
        int32_t frame = 0;
        const std::vector<CsvColumn> columns = MatchRunColumns(&frame);
        std::ostringstream out;
        // Row 0: the state the start left, before any frame.
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) out << ",";
            columns[i].write(out);
        }
        out << "\n";
        for (frame = 1; frame <= kFrames; ++frame) {
            if (viewer) {
                // What the game's loop does around a screen's frame; the
                // driven clock's frame time, which matchrun plays by.
                const auto step = [frame] {
                    PlatInputScriptFrame(frame);
                    FrameMs = 20.0f;
                    FrameSeconds = 0.02f;
                    SndTick();
                    TotInputUpdate();
                    FadeUpdate();
                    MatchViewerScreen.Run();
                };
                for (int wait = 0; wait < 100 && !PresentationDone; ++wait) step();
                if (frame > 1) step();
            } else {
                MatchRunFrame(frame);
            }
            for (size_t i = 0; i < columns.size(); ++i) {
                if (i) out << ",";
                columns[i].write(out);
            }
            out << "\n";
        }
        MatchRunTearDown();
        return out.str();
    };
    // The viewer's start first: the seed it drew from the clock is then
    // matchrun's.
    const std::string shown = play(true);
    const std::string headless = play(false);
    if (old) ::setenv("QUENOR_REGISTRY", saved.c_str(), 1);
    else ::unsetenv("QUENOR_REGISTRY");
    PlatRegistryReset();
    ASSERT_EQ(std::count(headless.begin(), headless.end(), '\n'), kFrames + 1);
    if (shown != headless) {
        std::istringstream a(shown), b(headless);
        std::string la, lb;
        int line = 0;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
        ADD_FAILURE() << "the viewer's frames leave matchrun's at frame " << line << ":\n" << la << "\n" << lb;
    }
}

// A computer match set up in this process on the test's data tree.
class InProcessMatch {
public:
    explicit InProcessMatch(const std::string& registry, uint32_t seed, const int32_t* teams = nullptr,
                            const char* script = kMatchRunNoDevices) {
        const char* old = std::getenv("QUENOR_REGISTRY");
        saved_ = old ? old : "";
        had_ = old != nullptr;
        ::setenv("QUENOR_REGISTRY", registry.c_str(), 1);
        PlatRegistryReset();
        std::string error;
        ready_ = PlatInputScriptParse(script, error) && MatchRunSetUp(seed, error, false, teams) == 0;
        EXPECT_TRUE(ready_) << error;
    }
    ~InProcessMatch() {
        if (ready_) MatchRunTearDown();
        if (had_) ::setenv("QUENOR_REGISTRY", saved_.c_str(), 1);
        else ::unsetenv("QUENOR_REGISTRY");
        PlatRegistryReset();
    }
    bool ready() const { return ready_; }
    // Plays frames until the test says stop; false when it never did.
    template <typename Stop>
    bool PlayUntil(int32_t frames, Stop stop) {
        for (int32_t i = 0; i < frames; ++i) {
            MatchRunFrame(++frame_);
            if (stop()) return true;
        }
        return false;
    }
    // Takes the ball from whoever has it and lets it go at (x, z) with the
    // velocity given, as a loose ball.
    static void LooseBallAt(float x, float z, float vx, float vz) {
        if (BallControl.BallOwner >= 0 && BallControl.BallOwner < NUM_PLAYER_SLOTS) {
            PlayerFrame.ControlMode[BallControl.BallOwner] = CONTROL_OFF_BALL;
            PlayerFrame.PlayerMatches[BallControl.BallOwner].inHands = 0;
        }
        BallControl.BallOwner = -1;
        BallLaunch& l = Ball.launch;
        l.command = LAUNCH_FREE;
        l.freeBall.pos[0] = x, l.freeBall.pos[1] = 5.5f, l.freeBall.pos[2] = z, l.freeBall.pos[3] = 1.0f;
        l.freeBall.vel[0] = vx, l.freeBall.vel[1] = 0.0f, l.freeBall.vel[2] = vz;
        l.targetVel = nullptr;
        l.source = 0;
        Ball.pendingState = BALL_STATE_FLIGHT;
        BallControl.BallContactTouch = 1;
    }

private:
    std::string saved_;
    bool had_ = false, ready_ = false;
    int32_t frame_ = 0;
};

// A sound context with a scene loaded.
bool ContextHeard(const char* context) {
    for (uint32_t n = 1; n <= SndScnTableCount(); ++n) {
        const SndScene* s = SndScnGetEntry(n);
        if (std::strcmp(s->listName.context, context) == 0 && s->nSnd > 0) return true;
    }
    return false;
}

// The simulation's start, the same in every program, leaves the match's
// and the venue's sounds loaded, the plan graph linked whatever
// a match before left of it, and the set-up's devices bound to their slots;
// its end unloads the sounds. A second match of the process starts as the
// first.
TEST_F(MatchRunTest, TheStartLoadsTheSoundsPlansAndDevicesAndTheEndUnloadsTheSounds) {
    for (int32_t match = 0; match < 2; ++match) {
        SCOPED_TRACE(match);
        StrategyUnlinkGraph();
        InProcessMatch m(registry_, 4, nullptr, "0 devices keyboard gamepad gamepad\n");
        ASSERT_TRUE(m.ready());
        std::vector<int32_t> pads;
        for (int32_t ch = 0; ch < TotInputChannelCount(); ++ch)
            if (vTotInpChn[ch].Kind == 4 || vTotInpChn[ch].Kind == 5) pads.push_back(ch);
        ASSERT_EQ(pads.size(), 2u);
        // The runner's pads play slots 0 and 4, the keyboard none.
        for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s)
            EXPECT_EQ(SlotDeviceChannel(s), s == 0 ? pads[0] : s == 4 ? pads[1] : -1) << s;
        for (int32_t t = 0; t < 2; ++t) {
            EXPECT_EQ(AiPlanning.TeamRootPlan[t], &AiPlanning.TeamPlans[t].root);
            EXPECT_EQ(AiPlanning.TeamPlans[t].root.childCount, 3);
            EXPECT_EQ(AiPlanning.TeamPlans[t].defence.children[4], &AiPlanning.TeamPlans[t].penaltyDefence);
        }
        EXPECT_TRUE(ContextHeard("common"));
        EXPECT_TRUE(ContextHeard("park"));
        m.PlayUntil(100, [] { return false; });
        MatchEnd();
        EXPECT_FALSE(ContextHeard("common"));
        EXPECT_FALSE(ContextHeard("park"));
    }
}

// Two database teams are dressed in their own kits: the line-up is built
// before the venue dresses the footballers, and the longest kit folders'
// texture names fit the texture tables.
TEST_F(MatchRunTest, TheDatabaseTeamsWearTheirOwnKits) {
    const int32_t teams[2] = {1, 26};
    InProcessMatch m(registry_, 4, teams);
    ASSERT_TRUE(m.ready());
    char names[13][260];
    PlayerBodyTextureNames(0, names);
    EXPECT_STREQ(names[6], "teams\\Australi\\player1\\_cshirt.ppm");
    PlayerBodyTextureNames(9, names);
    EXPECT_STREQ(names[7], "teams\\Scotland\\goalkeep\\_cshould.ppm");
}

bool InOpenPlay() { return MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.PlayRunning; }

// Two database teams, seed 223: at the first free kick, within 50 s, a marker
// is held within 50 of the computer taker once play runs (the computer's
// players keep out of the square by themselves, so the fixture puts him
// there). The taker plays the ball all the same, well within 15 s of the
// restart (it used to be held for ever, to the frame cap).
TEST_F(MatchRunTest, AFreeKickWithAMarkerOnTheTakerIsTaken) {
    const int32_t teams[2] = {9, 18};
    InProcessMatch m(registry_, 223, teams);
    ASSERT_TRUE(m.ready());
    ASSERT_TRUE(m.PlayUntil(2500, [] { return MatchFlow.MatchStateCur == MATCH_FREE_KICK; }));
    int32_t frames = 0;
    bool crowded = false;
    const bool taken = m.PlayUntil(750, [&] {
        ++frames;
        const int32_t taker = RestartSpot.Slot;
        if (MatchFlow.PlayRunning && taker >= 0 && taker < NUM_PLAYER_SLOTS && BallControl.BallOwner == taker) {
            const int32_t first = SlotTeam(taker) == 0 ? 4 : 0;
            PlayerBody& marker = PlayerBodies[first];
            const float dx = PlayerBodies[taker].Rec.X + 35.0f - marker.Rec.X;
            const float dz = PlayerBodies[taker].Rec.Z - marker.Rec.Z;
            marker.Rec.X += dx, marker.CurPos[0] += dx;
            marker.Rec.Z += dz, marker.CurPos[2] += dz;
            for (int32_t s = first; s < first + 3; ++s) {
                const float dx = PlayerBodies[s].Rec.X - PlayerBodies[taker].Rec.X;
                const float dz = PlayerBodies[s].Rec.Z - PlayerBodies[taker].Rec.Z;
                if (dx * dx + dz * dz < 2500.0f) crowded = true;
            }
        }
        return MatchFlow.MatchStateCur != MATCH_FREE_KICK;
    });
    EXPECT_TRUE(crowded) << "no marker stood on the taker: the case is gone";
    EXPECT_TRUE(taken) << "the free kick still stood after " << frames << " frames";
}

// A ball left at rest where no opponent may go, 170 from the centre of a
// goal line, is fetched by the keeper (or a team-mate running back for it)
// and play goes on.
TEST_F(MatchRunTest, ABallAtRestInTheKeepersRingIsFetched) {
    for (const float side : {625.0f, -625.0f}) {
        InProcessMatch m(registry_, 5);
        ASSERT_TRUE(m.ready());
        ASSERT_TRUE(m.PlayUntil(2000, [] { return InOpenPlay() && BallControl.BallOwner < 0; }));
        InProcessMatch::LooseBallAt(side > 0 ? 455.0f : -455.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_TRUE(m.PlayUntil(100, [] { return Ball.state == BALL_STATE_DEAD; }));
        const int32_t keeper = (MatchFlow.TeamEnd[0] != 0) == (side > 0) ? 3 : 7;
        EXPECT_TRUE(m.PlayUntil(500,
                                [keeper] {
                                    return (BallControl.BallOwner >= 0 &&
                                            SlotTeam(BallControl.BallOwner) == SlotTeam(keeper)) ||
                                           !InOpenPlay();
                                }))
            << "the ball lay at rest for 10 s at " << side;
        if (BallControl.BallOwner >= 0) {
            EXPECT_EQ(SlotTeam(BallControl.BallOwner), SlotTeam(keeper));
        }
    }
}

// Restarts on the edges of the pitch: a throw-in from the corner flag, a
// ball at rest on a goal line beside the goal, and all eight players on one
// spot when a restart begins, played on within the fixed records.
TEST_F(MatchRunTest, RestartsOnThePitchsEdgesPlayOn) {
    const struct {
        const char* what;
        float x, z;
        bool out, pile;
    } cases[] = {
        {"a throw-in from the corner", 625.0f, 432.0f, true, false},
        {"at rest on a goal line", 625.0f, 200.0f, false, false},
        {"eight players on one spot", 300.0f, 432.0f, true, true},
    };
    for (const auto& c : cases) {
        InProcessMatch m(registry_, 9);
        ASSERT_TRUE(m.ready());
        ASSERT_TRUE(m.PlayUntil(2000, InOpenPlay)) << c.what;
        if (c.out) {
            // The ball went out there, last played by team 1.
            InProcessMatch::LooseBallAt(c.x, c.z, 0.0f, 0.0f);
            Award.restartSpot[0] = c.x, Award.restartSpot[1] = 5.5f, Award.restartSpot[2] = c.z,
            Award.restartSpot[3] = 1.0f;
            Award.awardedTeam = 0;
            Award.otherPlayer = Award.responsiblePlayer = -1;
            MatchFlow.MatchStateCur = MATCH_BALL_OUT;
            MatchFlow.MatchStateNext = MATCH_THROW_IN;
        } else {
            InProcessMatch::LooseBallAt(c.x, c.z, 0.0f, 0.0f);
        }
        if (c.pile) {
            ASSERT_TRUE(m.PlayUntil(500, [] { return MatchFlow.MatchStateCur == MATCH_THROW_IN; })) << c.what;
            for (PlayerBody& b : PlayerBodies) {
                b.Rec.X = b.CurPos[0] = c.x;
                b.Rec.Z = b.CurPos[2] = c.z - 10.0f;
            }
        }
        // Play goes on: the ball is played again within half a minute.
        EXPECT_TRUE(m.PlayUntil(1500, [] {
            return InOpenPlay() && (BallControl.BallOwner >= 0 || Ball.state != BALL_STATE_DEAD);
        })) << c.what;
        m.PlayUntil(500, [] { return false; });
        for (const PlayerBody& b : PlayerBodies)
            EXPECT_TRUE(std::fabs(b.Rec.X) < 700.0f && std::fabs(b.Rec.Z) < 500.0f) << c.what;
    }
}

// --seeds plays whole computer matches one after another: a row per match
// with the figures of the statistics that match printed, the means of the
// rows, and the same rows whether a seed is played alone or after others.
TEST_F(MatchRunTest, SeedsPlayARowPerMatchAndTheirMeans) {
    const Result r = Run("--seeds 4-6");
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("seed", 0), 0u) << line;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::vector<std::string> row;
        std::string cell;
        while (cells >> cell) row.push_back(cell);
        ASSERT_EQ(row.size(), 25u) << line;
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][0], "mean");
    EXPECT_EQ(rows[3][24], "3/3");
    // Each match's statistics on standard error, headed by its seed.
    const auto stat = [&r](int seed, const std::string& name) {
        const size_t from = r.err.find("seed " + std::to_string(seed) + "\n");
        if (from == std::string::npos) return -1;
        const size_t at = r.err.find("\n" + name + " ", from);
        if (at == std::string::npos) return -1;
        std::istringstream cells(r.err.substr(at + name.size() + 1));
        int t0 = 0, t1 = 0;
        cells >> t0 >> t1;
        return t0 + t1;
    };
    const struct {
        int column;
        const char* stat;
    } columns[] = {{3, "shots on goal"},    {4, "saves"}, {5, "super shots"}, {7, "passes"},
                   {8, "passes completed"}, {9, "fouls"}, {10, "free kicks"}, {11, "penalty kicks"},
                   {12, "corner kicks"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i][0], std::to_string(4 + i));
        EXPECT_EQ(rows[i][24], "yes");
        EXPECT_EQ(std::stoi(rows[i][1]) + std::stoi(rows[i][2]), stat(4 + i, "goals")) << i;
        for (const auto& c : columns) EXPECT_EQ(std::stoi(rows[i][size_t(c.column)]), stat(4 + i, c.stat)) << c.stat;
        // The shares of open play add up to the whole.
        EXPECT_NEAR(std::stod(rows[i][15]) + std::stod(rows[i][16]) + std::stod(rows[i][17]), 1.0, 0.02) << i;
        // A save is a keeper's touch.
        EXPECT_GE(std::stoi(rows[i][6]), std::stoi(rows[i][4])) << i;
        // Goals off the keeper are goals after a body hit.
        EXPECT_GT(std::stoi(rows[i][20]), 0) << i;
        EXPECT_LE(std::stoi(rows[i][21]), std::stoi(rows[i][1]) + std::stoi(rows[i][2])) << i;
        EXPECT_LE(std::stoi(rows[i][21]), std::stoi(rows[i][20])) << i;
        // Goals after a passage through a body are goals after a passage.
        EXPECT_LE(std::stoi(rows[i][23]), std::stoi(rows[i][22])) << i;
    }
    for (size_t k = 1; k < 24; ++k) {
        const double mean = (std::stod(rows[0][k]) + std::stod(rows[1][k]) + std::stod(rows[2][k])) / 3.0;
        EXPECT_NEAR(std::stod(rows[3][k]), mean, 0.01) << k;
    }
    // Seed 5 alone, and into a file.
    const std::string summary = dir_.path() + "/summary.txt";
    const Result alone = Run("--seeds 5-5 --summary " + summary);
    ASSERT_EQ(alone.code, 0) << alone.err;
    EXPECT_EQ(alone.out, "");
    const std::string table = ReadFile(summary);
    const size_t row = table.find("\n5 ");
    ASSERT_NE(row, std::string::npos) << table;
    const std::string got = table.substr(row + 1, table.find('\n', row + 1) - row - 1);
    EXPECT_NE(r.out.find(got), std::string::npos) << got;
}

// Whether a window round a screen point holds a pixel the test accepts.
template <typename Test>
bool AnyNear(const Pixmap& p, int cx, int cy, int r, Test test) {
    for (int y = std::max(0, cy - r); y <= std::min(p.h - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(p.w - 1, cx + r); ++x)
            if (test(p.At(x, y))) return true;
    return false;
}

// Every player's shirt shows where his row puts him, in his team's kit (the
// first team's outfield players blue, its keeper yellow, the second team's
// in their second kit, red, its keeper purple); the turf half-way between
// two of them is bare; the ball's dark patches show on the centre spot.
void ExpectShotShowsRow(const Pixmap& pic, const CsvRow& row, const std::string& what) {
    ASSERT_EQ(pic.w, 640) << what;
    ASSERT_EQ(pic.h, 480) << what;
    ScreenWidth = 640;
    ScreenHeight = 480;
    MatchRunShotCamera();
    auto screen = [](float x, float y, float z) {
        const float p[3] = {x, y, z};
        int32_t sx = -1, sy = -1;
        EXPECT_TRUE(MatchRunScreenOf(p, &sx, &sy));
        return std::pair<int, int>{sx, sy};
    };
    using Colour = bool (*)(const int*);
    const Colour blue = [](const int* c) { return c[2] > c[1] + 40 && c[2] > c[0] + 40; };
    const Colour yellow = [](const int* c) { return c[0] > c[2] + 60 && c[1] > c[2] + 60; };
    const Colour red = [](const int* c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; };
    const Colour purple = [](const int* c) { return c[0] > c[1] + 40 && c[2] > c[1] + 40; };
    const Colour kit[8] = {blue, blue, blue, yellow, red, red, red, purple};
    for (int s = 0; s < 8; ++s) {
        const std::string p = Joined("p", s, "_");
        const auto [x, y] = screen(std::stof(row.at(p + "x")), 20.0f, std::stof(row.at(p + "z")));
        EXPECT_TRUE(AnyNear(pic, x, y, 4, kit[s])) << what << ": slot " << s << " at " << x << "," << y;
    }
    auto grass = [](const int* c) { return c[1] > c[0] + 40 && c[1] > c[2] + 40; };
    auto notGrass = [&](const int* c) { return !grass(c); };
    const auto [ex, ey] = screen(0.5f * (std::stof(row.at("p0_x")) + std::stof(row.at("p1_x"))), 0.0f,
                                 0.5f * (std::stof(row.at("p0_z")) + std::stof(row.at("p1_z"))));
    EXPECT_FALSE(AnyNear(pic, ex, ey, 3, notGrass)) << what << ": bare turf at " << ex << "," << ey;
    const auto [bx, by] = screen(std::stof(row.at("ball_x")), std::stof(row.at("ball_y")), std::stof(row.at("ball_z")));
    auto dark = [](const int* c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; };
    EXPECT_TRUE(AnyNear(pic, bx, by, 3, dark)) << what << ": ball at " << bx << "," << by;
    EXPECT_FALSE(AnyNear(pic, ex, ey, 3, dark)) << what;
}

// The shots show the rows live, in the recorded ring played back, and in
// the ring saved and played back by a new run.
TEST_F(MatchRunTest, ShotsShowThePlayersAndTheBallWhereTheRowsPutThem) {
    const std::string shots = dir_.path() + "/shots", again = dir_.path() + "/again";
    const std::string ring = dir_.path() + "/ring.rec";
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(again.c_str(), 0755), 0);
    const Result r = Run("--seed 2 --frames 40 --shots 20 " + shots + " --replay --rec-save " + ring);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(ReadFile(shots + "/frame000020.ppm").empty(), false);
    EXPECT_EQ(ReadFile(shots + "/frame000001.ppm"), "") << "only every 20th frame";
    // Replay frame k shows live frame k: 40 frames fit the ring whole.
    for (const int k : {20, 40}) {
        char live[32], replay[32];
        std::snprintf(live, sizeof live, "/frame%06d.ppm", k);
        std::snprintf(replay, sizeof replay, "/replay%06d.ppm", k);
        ExpectShotShowsRow(ReadPixmap(ReadFile(shots + live)), rows[k - 1], live);
        ExpectShotShowsRow(ReadPixmap(ReadFile(shots + replay)), rows[k - 1], replay);
    }
    // The saved ring: header, the user block and 40 frames of one length.
    const std::string image = ReadFile(ring);
    ASSERT_GT(image.size(), 5316u);
    EXPECT_EQ((image.size() - 5316) % 40, 0u);

    const Result loaded = Run("--seed 5 --rec-load " + ring + " --shots 20 " + again);
    ASSERT_EQ(loaded.code, 0) << loaded.err;
    EXPECT_TRUE(Rows(loaded.out).empty()) << "no match is played";
    EXPECT_EQ(ReadFile(again + "/frame000020.ppm"), "");
    ExpectShotShowsRow(ReadPixmap(ReadFile(again + "/replay000040.ppm")), rows[39], "loaded replay");

    // A damaged recording is refused.
    WriteFile(ring, image.substr(0, 100));
    const Result bad = Run("--rec-load " + ring);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("cannot load the recording"), std::string::npos) << bad.err;

    // Damaged frames are refused, not played into a fatal report (exit 1): a
    // player animation row nothing holds at load, a ball frame the venue
    // lacks (in every frame alike) once the venue is loaded.
    const size_t length = (image.size() - 5316) / 40;
    auto recordAt = [&](size_t k, uint8_t type) {
        static const int32_t kDims[256] = {0, 28, 8, 8, 36, 4, 12};
        for (size_t at = 5316 + k * length; kDims[uint8_t(image[at])] > 0; at += 1 + kDims[uint8_t(image[at])])
            if (uint8_t(image[at]) == type) return at + 1;
        ADD_FAILURE() << "frame " << k << " has no record " << int(type);
        return size_t(0);
    };
    std::string badRow = image, badBall = image;
    badRow[recordAt(12, 1) + 4] = char(255);
    for (size_t k = 0; k < 40; ++k) std::memcpy(&badBall[recordAt(k, 4) + 32], "\x63\0\0\0", 4);
    for (const auto& [data, why] : {std::pair{badRow, "cannot load the recording"},
                                    std::pair{badBall, "ball record names no frame of the scene"}}) {
        WriteFile(ring, data);
        const Result refused = Run("--rec-load " + ring);
        EXPECT_EQ(refused.code, 2) << why;
        EXPECT_NE(refused.err.find(why), std::string::npos) << refused.err;
    }
}

// The level of a 16-bit wave between two times (s), as a root mean square.
double WaveRms(const std::string& image, double from, double to) {
    if (image.size() < 44) return -1;
    const uint16_t channels = uint16_t(uint8_t(image[22]) | uint8_t(image[23]) << 8);
    const uint32_t rate =
        uint32_t(uint8_t(image[24])) | uint32_t(uint8_t(image[25])) << 8 | uint32_t(uint8_t(image[26])) << 16;
    const size_t first = 44 + size_t(from * rate) * channels * 2, last = 44 + size_t(to * rate) * channels * 2;
    if (channels == 0 || last > image.size() || first >= last) return -1;
    double sum = 0;
    for (size_t i = first; i < last; i += 2) {
        const double v = int16_t(uint16_t(uint8_t(image[i]) | uint8_t(image[i + 1]) << 8));
        sum += v * v;
    }
    return std::sqrt(sum / double((last - first) / 2));
}

// The crowd murmurs from the start, quiet before the kick-off and louder
// once it is under way, and the commentator announces the kick-off: the
// CSV says so and the written sound has it.
TEST_F(MatchRunTest, TheMatchIsHeard) {
    const std::string wav = dir_.path() + "/match.wav";
    const Result r = Run("--seed 7 --frames 150 --wav " + wav);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 150u);
    EXPECT_EQ(rows.front().at("crowd_state"), "0");
    EXPECT_EQ(rows.front().at("crowd_volume"), "15");
    int32_t said = -1;
    for (const auto& row : rows) {
        if (row.count("comments") && !row.at("comments").empty()) {
            EXPECT_EQ(row.at("comments"), "8:11") << row.at("frame");
            said = std::stoi(row.at("frame"));
        }
    }
    ASSERT_GT(said, 0) << "the kick-off was announced";
    const std::string image = ReadFile(wav);
    const double at = said * 0.02;
    const double murmur = WaveRms(image, 0.1, at - 0.1), line = WaveRms(image, at, at + 0.5);
    EXPECT_GT(murmur, 50.0);
    EXPECT_GT(line, 4 * murmur);
}

// A computer team's pass along the ground or in the air reaches a mate: the
// passer holds the ball while his pass kick winds up, the ball then travels
// on its own, and the next player to hold it is on the passer's side.
TEST_F(MatchRunTest, APassIsReceivedByAMate) {
    const Result r = Run("--seed 1 --frames 1000");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    int passer = -1;
    bool passing = false, received = false;
    for (const auto& row : rows) {
        const int owner = std::stoi(row.at("ball_owner"));
        if (owner >= 0 && owner != passer) {
            if (passing && (owner >= 4) == (passer >= 4)) {
                received = true;
                break;
            }
            passer = owner;
            passing = false;
        }
        if (owner >= 0) {
            // A pass, a cross or a pass to a mate under way.
            const std::string kick = row.at(Joined("p", owner, "_kick"));
            passing = kick == "4" || kick == "6" || kick == "8";
        }
    }
    EXPECT_TRUE(received);
}

// Six pads on random input play whole matches to the final whistle with no
// fatal report and no sanitizer error (seed 3 once wrote a bone position past
// a three-float buffer in a challenge), and a seed replays byte for byte.
TEST_F(MatchRunTest, RandomInputPlaysWholeMatchesTheSameForTheSameSeed) {
    std::string first;
    for (const char* seed : {"3", "4"}) {
        const Result r = Run(std::string("--random --seed ") + seed);
        ASSERT_EQ(r.code, 0) << "seed " << seed << ": " << r.err;
        const auto rows = Rows(r.out);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().at("state"), "24") << "seed " << seed;
        EXPECT_EQ(rows.back().at("period"), "1") << "seed " << seed;
        bool someoneMoved = false;
        for (const auto& row : rows) someoneMoved |= row.at("p1_x") != rows.front().at("p1_x");
        EXPECT_TRUE(someoneMoved);
        if (first.empty()) first = r.out;
    }
    const Result again = Run("--random --seed 3");
    EXPECT_EQ(again.out, first);
}

// Two teams of the databases: their footballers play, the statistics name
// the teams and their players' rows (the file's sixth player keeps goal),
// and the run replays byte for byte.
TEST_F(MatchRunTest, TheDatabaseTeamsPlayTheirLineUps) {
    const char* script = "0 devices none\n";
    const Result a = Run("--seed 4 --frames 600 --teams 17 11", script);
    const Result b = Run("--seed 4 --frames 600 --teams 17 11", script);
    const Result plain = Run("--seed 4 --frames 600", script);
    ASSERT_EQ(a.code, 0) << a.err;
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, b.err);
    EXPECT_NE(a.out, plain.out) << "the database skills change the play";
    EXPECT_NE(a.err.find("Italy  England"), std::string::npos) << a.err;
    const int rows[12] = {102, 103, 104, 107, 106, 105, 66, 67, 68, 71, 70, 69};
    for (int p = 0; p < 12; ++p) {
        char line[32];
        std::snprintf(line, sizeof line, "\n%5d %3d ", p, rows[p]);
        EXPECT_NE(a.err.find(line), std::string::npos) << line << a.err;
    }
}

TEST_F(MatchRunTest, BadOptionsAndScriptsExitWithTwo) {
    struct Case {
        std::string args, script, says;
    } cases[] = {
        {"--frames 10", "0 devices keyboard\n5 joy 0 wobble\n", "line 2"},
        {"--frames 10", "0 devices keyboard\n7 key down A\n3 key up A\n", "line 3"},
        {"--frames 0", "", "--frames"},
        {"--frames ten", "", "--frames"},
        {"--seed -1", "", "--seed"},
        {"--seed", "", "--seed"},
        {"--script /nonexistent/script.txt", "", "script"},
        {"--csv /nonexistent/dir/out.csv --frames 5", "", "cannot write"},
        {"--wav /nonexistent/dir/out.wav --frames 5", "", "cannot write"},
        {"--limbs /nonexistent/dir/limbs.csv --frames 5", "", "cannot write"},
        {"--frames 5 --limbs", "", "--limbs"},
        {"--seeds 1-2 --limbs /tmp/limbs.csv", "", "only --summary"},
        {"--fast", "", "unknown option"},
        {"--frames 5 --random", "0 devices keyboard\n", "exclude each other"},
        {"--frames 5 --shots 0 /tmp", "", "--shots"},
        {"--frames 5 --shots 2", "", "--shots"},
        {"--frames 5 --shots 2 /nonexistent/dir", "", "no folder"},
        {"--frames 5 --script /tmp", "", "input script /tmp is a folder, not a file"},
        {"--seeds 5-3", "", "--seeds"},
        {"--seeds 3-", "", "--seeds"},
        {"--seeds -", "", "--seeds"},
        {"--seeds", "", "--seeds"},
        {"--seeds a-b", "", "--seeds"},
        {"--seeds 1-10001", "", "--seeds"},
        {"--seeds 1-2 --frames 5", "", "only --summary"},
        {"--summary /tmp/x.txt", "", "--summary"},
        {"--frames 5 --teams 17", "", "--teams"},
        {"--frames 5 --teams 17 35", "", "--teams"},
        {"--frames 5 --teams -1 3", "", "--teams"},
        {"--frames 5 --rec-save", "", "--rec-save"},
        {"--frames 5 --rec-save /nonexistent/dir/ring.rec", "", "cannot write"},
        {"--rec-load /nonexistent/ring.rec", "", "cannot load the recording"},
        {"--frames 5 --golden-goal", "", "--golden-goal goes with --draws-off"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args, c.script);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    const Result help = Run("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--seed"), std::string::npos);
    // What help says of the golden goal is what the run does with it alone.
    EXPECT_NE(help.out.find("[--draws-off [--golden-goal]]"), std::string::npos);
    EXPECT_NE(help.out.find("it needs\n                --draws-off"), std::string::npos);
}

// An output that cannot be written whole ends the run with code 1 and a
// message naming the file: a full disk under the CSV, the wave file, a shot
// or standard output, and a small disk that fills up part way.
TEST_F(MatchRunTest, OutputsThatCannotBeWrittenEndTheRunWithOne) {
    const std::string shots = dir_.file("shots");
    ::mkdir(shots.c_str(), 0755);
    ASSERT_EQ(::symlink("/dev/full", (shots + "/frame000010.ppm").c_str()), 0);
    const std::string full = "No space left on device";
    struct Case {
        std::string args, says;
    } cases[] = {
        {"--frames 30 --csv /dev/full", "cannot write /dev/full: " + full},
        {"--frames 30 --wav /dev/full", "cannot write /dev/full: " + full},
        {"--frames 30 --shots 10 " + shots, "cannot write " + shots + "/frame000010.ppm: " + full},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.code, 1) << c.args;
        EXPECT_NE(r.err.find("matchrun: " + c.says), std::string::npos) << c.args << ": " << r.err;
    }
    const std::string program = "env QUENOR_REGISTRY=" + registry_ + " " + BinaryDir() + "/matchrun --frames 30";
    int rc = RunBounded((program + " > /dev/full 2> " + dir_.file("err.txt")).c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_NE(ReadFile(dir_.file("err.txt")).find("cannot write standard output: " + full), std::string::npos)
        << ReadFile(dir_.file("err.txt"));

    // A 16 KB disk of its own takes the header and a few rows, not 100.
    const std::string small = dir_.file("small");
    ::mkdir(small.c_str(), 0755);
    const std::string mount =
        "unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs " + small + " 2>/dev/null || exit 77; ";
    rc = RunBounded((mount + "exit 0' 2>/dev/null").c_str());
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) {
        std::printf("skipped the small disk: this machine does not let a test mount one\n");
        return;
    }
    rc = RunBounded(
        (mount + "exec " + program + " --frames 100 --csv " + small + "/out.csv 2> " + dir_.file("err.txt") + "'")
            .c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_NE(ReadFile(dir_.file("err.txt")).find("cannot write " + small + "/out.csv: " + full), std::string::npos)
        << ReadFile(dir_.file("err.txt"));
}

// Random input is drawn as the match plays: a run of a hundred million
// frames starts playing at once in little memory, where the whole script
// was once built first (4 GB) and then refused for its own last line.
TEST_F(MatchRunTest, RandomInputOfAnyLengthStartsAtOnce) {
    const std::string cmd = "QUENOR_REGISTRY=" + registry_ + " timeout 120 " + BinaryDir() +
                            "/matchrun --random --seed 5 --frames 99999999 2> " + dir_.file("err.txt") +
                            " | head -c 100000 > " + dir_.file("out.txt");
    ASSERT_EQ(RunBounded(cmd.c_str()), 0);
    const std::string out = ReadFile(dir_.file("out.txt"));
    EXPECT_EQ(out.size(), 100000u) << ReadFile(dir_.file("err.txt"));
    EXPECT_EQ(out.rfind("frame,", 0), 0u);
    EXPECT_NE(out.find("\n100,"), std::string::npos);
}

// Six pads play at random. A shot is caught by a keeper's contact move and
// held in his hands; the team's channel comes to him, he keeps the ball for
// at most the six seconds a human keeper may, then lets go and distributes it.
TEST_F(MatchRunTest, AShotIsSavedHeldAndDistributedByTheKeeper) {
    const Result r = Run("--seed 90 --random --frames 600");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 600u);
    size_t saved = rows.size();
    std::string keeper;
    for (size_t i = 1; i < rows.size() && saved == rows.size(); ++i) {
        const std::string owner = rows[i].at("ball_owner");
        if ((owner != "3" && owner != "7") || rows[i - 1].at("ball_owner") == owner) continue;
        if (rows[i].at("state") != "1") continue;
        // Taken with a save in open play, after a shot.
        EXPECT_EQ(rows[i].at("p" + owner + "_state"), "20") << rows[i].at("frame");
        EXPECT_EQ(rows[i].at("ball_launch"), "1") << rows[i].at("frame");
        saved = i;
        keeper = owner;
    }
    ASSERT_LT(saved, rows.size()) << "no keeper saved a shot";
    // He holds the ball, then his kick sends it away.
    size_t kicked = saved;
    while (kicked < rows.size() && rows[kicked].at("ball_owner") == keeper) ++kicked;
    ASSERT_LT(kicked, rows.size()) << "the keeper kept the ball";
    EXPECT_GT(kicked - saved, 25u) << "held, not dropped";
    // The save's recovery, six seconds of hold, the release and the kick.
    EXPECT_LE(kicked - saved, 500u) << "no longer than a human keeper may hold it";
    EXPECT_NE(rows[kicked - 1].at("p" + keeper + "_kick"), "0") << "given away by a kick";
    EXPECT_EQ(rows[kicked].at("ball_owner"), "-1");
    EXPECT_NE(rows[kicked].at("ball_launch"), "1") << "a pass or a throw, not a shot";
}

// The pad's player who takes the ball at the kick-off (slot 2, the one nearest
// the centre spot) runs on with it toward the goal at -x and plays it away by
// the buttons: a charged shot, a pass along the stick, a tapped pass to a
// mate and a long cross. The rows name his kick, the ball's launch command
// as it leaves him and where it goes: the shot is met by the keeper's dive
// and held, the mate's pass is taken by a mate, the pass rolls along the
// stick low and the cross climbs high.
TEST_F(MatchRunTest, TheKickOffTakerShootsPassesAndCrossesByTheButtons) {
    struct Case {
        const char* what;
        const char* buttons;  // script lines once he has the ball
        const char* kick;     // his kick kind
        const char* launch;   // the ball's launch command as it leaves him
        const char* touch;    // the class word of his kick touch, in hex
    } cases[] = {
        {"shot", "310 joy 0 down 0\n320 joy 0 up 0\n", "1", "1", "50001"},
        {"pass", "307 joy 0 down 2\n320 joy 0 up 2\n", "4", "6", "20001"},
        // Tapped with the stick let go: the tap pass finds a mate.
        {"pass to a mate", "300 joy 0 axes 0 0\n303 joy 0 down 2\n305 joy 0 up 2\n", "8", "5", "10001"},
        // Pressed when no opponent stands in its way: a ball struck at a body
        // bounces off it.
        {"cross", "309 joy 0 down 4\n319 joy 0 up 4\n", "6", "6", "40001"},
    };
    for (const Case& c : cases) {
        const std::string script = std::string("0 devices keyboard gamepad\n217 joy 0 axes -1000 0\n") + c.buttons;
        // He takes the dropped ball at the chest and plays it once it is down
        // at his feet.
        const Result r = Run("--seed 76 --frames 400", script);
        ASSERT_EQ(r.code, 0) << c.what << ": " << r.err;
        const auto rows = Rows(r.out);
        ASSERT_EQ(rows.size(), 400u) << c.what;
        // He is the first to hold the ball in open play, and keeps it until he kicks.
        size_t took = 0;
        while (took < rows.size() && rows[took].at("ball_owner") == "-1") ++took;
        ASSERT_LT(took, rows.size()) << c.what;
        ASSERT_EQ(rows[took].at("ball_owner"), "2") << c.what;
        size_t away = took;
        while (away < rows.size() && rows[away].at("ball_owner") == "2") ++away;
        ASSERT_LT(away, rows.size()) << c.what << ": he kept the ball";
        EXPECT_EQ(rows[away - 1].at("p2_kick"), c.kick) << c.what;
        EXPECT_EQ(rows[away].at("ball_owner"), "-1") << c.what;
        EXPECT_EQ(rows[away].at("ball_launch"), c.launch) << c.what;
        // His kick is one kick touch of his, of its class, and makes him the
        // last kicker.
        int kicks = 0;
        for (size_t i = took; i <= away; ++i) kicks += int(rows[i].at("touches").find("2:1:") != std::string::npos);
        EXPECT_EQ(kicks, 1) << c.what;
        EXPECT_NE(rows[away].at("touches").find(std::string("2:1:") + c.touch), std::string::npos)
            << c.what << ": " << rows[away].at("touches");
        EXPECT_EQ(rows[away].at("last_kicker"), "2") << c.what;
        // Where the ball went: the next holder, the keeper's move, the height.
        size_t next = away;
        float highest = 0.0f;
        int keeperMove = -1;
        for (; next < rows.size() && rows[next].at("ball_owner") == "-1"; ++next) {
            highest = std::max(highest, std::stof(rows[next].at("ball_y")));
            if (keeperMove < 0) keeperMove = std::stoi(rows[next].at("p7_move"));
        }
        const std::string holder = next < rows.size() ? rows[next].at("ball_owner") : "-1";
        const std::string what = c.what;
        if (what == "shot") {
            EXPECT_GE(keeperMove, 43) << "a dive";
            EXPECT_LE(keeperMove, 50) << "a dive";
            EXPECT_EQ(holder, "7") << "held by the keeper";
        } else if (what == "pass to a mate") {
            ASSERT_NE(holder, "-1");
            EXPECT_LT(std::stoi(holder), 4) << "a mate of his took it";
            EXPECT_LT(highest, 40.0f);
        } else if (what == "pass") {
            EXPECT_LT(highest, 40.0f) << "low";
            EXPECT_LT(std::stof(rows[away + 10].at("ball_x")), std::stof(rows[away].at("ball_x")) - 100.0f)
                << "along the stick, -x";
        } else {
            EXPECT_GT(highest, 100.0f) << "a cross climbs";
        }
    }
}

}  // namespace

namespace {

// One pad plays team 0, which attacks the goal at -625 in the first half.
// From the kick-off its player runs left, takes the ball and, with the stick
// held to the side, shoots it past the keeper.
// Then, for half a minute, he plays every ball he gets as a long ball toward
// the +z touchline, high over the boards; from then on he taps pass every
// 1.2 s, so that he also takes his side's restarts.
// The seed on which the scenario's pad scores the match's first goal, from
// its shot at frame 410.
constexpr int32_t kScenarioSeed = 130;
std::string ScenarioScript() {
    std::string s =
        "0 devices keyboard gamepad\n"
        "285 joy 0 axes -1000 0\n"
        "406 joy 0 axes -1000 1000\n"
        "410 joy 0 down 0\n"
        "435 joy 0 up 0\n"
        "443 joy 0 axes 0 0\n";
    auto at = [&s](int f, const char* what) { s += std::to_string(f) + " joy 0 " + what + "\n"; };
    for (int f = 480; f < 1500; f += 60) {
        at(f, "axes 0 -1000");
        at(f, "down 4");
        at(f + 25, "up 4");
        at(f + 30, "axes 0 0");
    }
    for (int f = 1500; f < kMatchRunDefaultFrames; f += 60) {
        at(f, "down 2");
        at(f + 4, "up 2");
    }
    return s;
}

// The states that follow the first entry of a state, repeats dropped.
std::vector<std::string> After(const std::vector<std::string>& states, const std::string& first, size_t n) {
    const auto at = std::find(states.begin(), states.end(), first);
    if (at == states.end()) return {};
    return std::vector<std::string>(at, at + std::min<size_t>(n + 1, size_t(states.end() - at)));
}

// A whole match by the rules, driven by the script: the human's goal and the
// kick-off after it, a ball out and its restart, half time with the ends
// swapped, the second half and the final whistle. (That a scripted match
// replays byte for byte, the golden matches with a pad and the keyboard and
// the random pads' whole matches prove.)
TEST_F(MatchRunTest, AScriptedMatchRunsThroughItsStates) {
    const std::string script = ScenarioScript();
    const Result a = Run("--seed " + std::to_string(kScenarioSeed), script);
    ASSERT_EQ(a.code, 0) << a.err;
    const auto rows = Rows(a.out);
    ASSERT_FALSE(rows.empty());
    const std::vector<std::string> states = Passed(rows, "state");

    // The pad's player scores: the last player on the ball before the goal
    // is his, and he shot.
    size_t goal = 0;
    while (goal < rows.size() && rows[goal].at("score0") == "0") ++goal;
    ASSERT_LT(goal, rows.size()) << "team 0 never scored";
    EXPECT_EQ(rows[goal].at("state"), "6");
    EXPECT_EQ(rows[goal].at("period"), "0");
    size_t last = goal;
    while (last > 0 && rows[last].at("ball_owner") == "-1") --last;
    const std::string scorer = rows[last].at("ball_owner");
    ASSERT_NE(scorer, "-1");
    EXPECT_LT(std::stoi(scorer), 4) << "a player of team 0";
    EXPECT_NE(rows[last].at("p" + scorer + "_channel"), "-1") << "played by the pad";
    EXPECT_EQ(rows[last].at("p" + scorer + "_kick"), "1") << "with a shot";

    // The goal, the kick-off by the beaten keeper and open play again.
    EXPECT_EQ(After(states, "6", 2), (std::vector<std::string>{"6", "5", "1"}));
    // The ball out, its restart and open play again.
    const std::vector<std::string> out = After(states, "8", 2);
    ASSERT_EQ(out.size(), 3u) << "no ball went out";
    EXPECT_TRUE(out[1] == "9" || out[1] == "10" || out[1] == "11") << out[1];
    EXPECT_EQ(out[2], "1");
    // Half time, the kick-off of the second half and open play in it.
    EXPECT_EQ(After(states, "21", 3), (std::vector<std::string>{"21", "3", "4", "1"}));

    // Each team's keeper stands at its goal before a kick-off whistle; the
    // second half has them at the other ends.
    const CsvRow* kickOff[2] = {nullptr, nullptr};
    for (const auto& row : rows)
        if (row.at("state") == "4") kickOff[row.at("period") == "1"] = &row;
    ASSERT_NE(kickOff[0], nullptr);
    ASSERT_NE(kickOff[1], nullptr) << "no second half";
    EXPECT_GT(std::stof(kickOff[0]->at("p3_x")), 500.0f);
    EXPECT_LT(std::stof(kickOff[0]->at("p7_x")), -500.0f);
    EXPECT_LT(std::stof(kickOff[1]->at("p3_x")), -500.0f);
    EXPECT_GT(std::stof(kickOff[1]->at("p7_x")), 500.0f);

    // It stops at the final whistle of the second half.
    EXPECT_EQ(rows.back().at("state"), "24");
    EXPECT_EQ(rows.back().at("period"), "1");
    EXPECT_LT(rows.size(), size_t(kMatchRunDefaultFrames));
}

// The rules' banner over the match, a moment after the pad's goal: across the
// upper middle of matchrun's picture, the plate's blue band with white
// letters. The banner is the match's own (the rules wait on it); the score
// and clock banner, the bars and the radar are the viewer's (below).
TEST_F(MatchRunTest, ShotsDrawTheRulesBannerOverTheMatch) {
    const std::string script = ScenarioScript();
    const Result a = Run("--seed " + std::to_string(kScenarioSeed) + " --frames 600", script);
    ASSERT_EQ(a.code, 0) << a.err;
    const auto all = Rows(a.out);
    size_t goal = 0;
    while (goal < all.size() && all[goal].at("score0") == "0") ++goal;
    ASSERT_LT(goal, all.size()) << "team 0 never scored";
    // The banner plays 0.3 s into the goal and lasts half a second.
    const int shot = std::stoi(all[goal].at("frame")) + 28;
    const std::string shots = dir_.path() + "/shots";
    ASSERT_EQ(::mkdir(shots.c_str(), 0755), 0);
    const Result b = Run("--seed " + std::to_string(kScenarioSeed) + " --frames " + std::to_string(shot) + " --shots " +
                             std::to_string(shot) + " " + shots,
                         script);
    ASSERT_EQ(b.code, 0) << b.err;
    const auto rows = Rows(b.out);
    ASSERT_EQ(rows.size(), size_t(shot));
    char name[32];
    std::snprintf(name, sizeof name, "/frame%06d.ppm", shot);
    const Pixmap pic = ReadPixmap(ReadFile(shots + name));
    ASSERT_EQ(pic.w, 640);
    ASSERT_EQ(pic.h, 480);
    // Overlays stand in screen units of two pixels, x from the middle and y up.
    auto px = [](float x) { return int(std::lround(320 + 2 * x)); };
    auto py = [](float y) { return int(std::lround(240 - 2 * y)); };

    // The banner: the plate's blue band with white letters, over the pitch.
    auto blue = [](const int* c) { return c[2] > 120 && c[2] > c[0] + 60 && c[1] < 100; };
    auto white = [](const int* c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; };
    int bluePixels = 0, whitePixels = 0;
    for (int y = py(58); y <= py(38); ++y)
        for (int x = px(-90); x <= px(90); ++x) bluePixels += blue(pic.At(x, y)), whitePixels += white(pic.At(x, y));
    EXPECT_GT(bluePixels, 9000);
    EXPECT_GT(whitePixels, 1000);
}

// The viewer's overlays over the match it shows, a moment after the pad's
// goal: the score and clock banner reading "1H", "1" and "0" and the scorer's
// team's power bar grown by one step of special-shot charge; once the goal's
// banner is over (the viewer hides the radar under it), on the radar each
// player's marker in his team's colour at his row's position over 25.
TEST_F(MatchRunTest, TheViewerDrawsItsOverlaysOverTheMatch) {
    const char* old = std::getenv("QUENOR_REGISTRY");
    const std::string saved = old ? old : "";
    ::setenv("QUENOR_REGISTRY", registry_.c_str(), 1);
    PlatRegistryReset();
    std::string error;
    ASSERT_TRUE(PlatInputScriptParse(ScenarioScript(), error)) << error;
    ASSERT_EQ(MatchRunSetUp(kScenarioSeed, error), 0) << error;
    // The match viewer's own start: its state, and the overlays it loads
    // after the venue; the devices chosen and the presentation over, as the
    // screens before the match leave them.
    ViewerReset();
    TimeBannerLoad();
    RadarLoad();
    RadarSetVisible(1);
    PowerBarInit();
    DevicesAssigned = PresentationDone = 1;
    // The match up to the goal and 27 frames on, not drawn (the viewer's
    // frames play the match matchrun plays, TheViewerScreenPlaysTheMatch…),
    // then the viewer's frames, each drawn and presented: the 28th after the
    // goal (the goal's banner plays 0.3 s into it) and on.
    int32_t goal = -1, frame = 0;
    while (frame < 600 && (goal < 0 || frame < goal + 27)) {
        MatchRunFrame(++frame);
        if (goal < 0 && TeamStats[0].goals > 0) goal = frame;
    }
    auto play = [&frame] {
        ++frame;
        PlatInputScriptFrame(frame);
        SndTick();
        TotInputUpdate();
        FadeUpdate();
        MatchViewerScreen.Run();
    };
    play();
    const std::string path = dir_.file("viewer.ppm"), after = dir_.file("after.ppm");
    const int written = ScreenshotWrite(DDraw3D, path.c_str(), PrimarySurface);
    // The frame after the banner's last shows the radar again.
    const int32_t bannerFrom = frame;
    while (frame < bannerFrom + 100 && !HudBannerDone()) play();
    play();
    const int writtenAfter = ScreenshotWrite(DDraw3D, after.c_str(), PrimarySurface);
    float at[8][2];
    for (int s = 0; s < 8; ++s) at[s][0] = PlayerBodies[s].Rec.X, at[s][1] = PlayerBodies[s].Rec.Z;
    MatchRunTearDown();
    if (old) ::setenv("QUENOR_REGISTRY", saved.c_str(), 1);
    else ::unsetenv("QUENOR_REGISTRY");
    PlatRegistryReset();
    ASSERT_GE(goal, 0) << "team 0 never scored";
    ASSERT_EQ(written, 0);
    ASSERT_EQ(writtenAfter, 0);
    const Pixmap pic = ReadPixmap(ReadFile(path)), radar = ReadPixmap(ReadFile(after));
    ASSERT_EQ(pic.w, 640);
    ASSERT_EQ(pic.h, 480);
    char name[32];
    // Overlays stand in screen units of two pixels, x from the middle and y up.
    auto px = [](float x) { return int(std::lround(320 + 2 * x)); };
    auto py = [](float y) { return int(std::lround(240 - 2 * y)); };

    // The time banner's cells, each read as the glyph of the alphabet it
    // matches best: the period, team A's goal and team B's none.
    std::vector<Pixmap> glyphs;
    for (int n = 1; n <= 40; ++n) {
        std::snprintf(name, sizeof name, "/_oalfa%02d.ppm", n);
        glyphs.push_back(ReadPixmap(ReadFile(root_ + "/tree/data/texture_3d" + name)));
        ASSERT_EQ(glyphs.back().w, 16) << n;
    }
    const char* const kAlphabet = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-%'";
    // Filtering greys the thin strokes.
    auto light = [](const int* c) { return c[0] > 140 && c[1] > 140 && c[2] > 140; };
    const float cells[6] = {-151, -142, -124, -115, -106, -97};
    std::string shown;
    for (float cx : cells) {
        // The picture may sit a pixel off the cell's grid.
        int best = 0, bestScore = 0;
        for (int g = 0; g < 40; ++g)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Light pixels on the glyph's ink count for it, off it
                    // against it: an empty cell reads as the blank glyph 0.
                    int score = 0;
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 16; ++x)
                            if (light(pic.At(px(cx) - 8 + x + dx, py(108) - 8 + y + dy)))
                                score += glyphs[size_t(g)].At(x, y)[0] > 128 ? 1 : -1;
                    if (score > bestScore) best = g, bestScore = score;
                }
        shown += kAlphabet[best];
    }
    EXPECT_EQ(shown, "1H1  0");

    // Bar 0 shows one step of eight: 8 of its 64 units, in the charge colour.
    auto bar = [](const int* c) { return c[1] > 140 && c[2] < 90 && c[0] < 200; };
    int barPixels = 0;
    for (int x = px(80); x <= px(150); ++x) barPixels += bar(pic.At(x, py(108)));
    EXPECT_NEAR(barPixels, 16, 3);

    // The radar: each marker where its player's row puts it.
    auto cyan = [](const int* c) { return c[2] > 180 && c[0] < 110; };
    auto red = [](const int* c) { return c[0] > 180 && c[1] < 110 && c[2] < 110; };
    for (int s = 0; s < 8; ++s) {
        const float mx = at[s][0] / 25.0f, mz = at[s][1] / 25.0f;
        const int x = px(-126 + mx), y = py(-92 + mz);
        if (s < 4) EXPECT_TRUE(AnyNear(radar, x, y, 2, cyan)) << "slot " << s << " at " << x << "," << y;
        else EXPECT_TRUE(AnyNear(radar, x, y, 2, red)) << "slot " << s << " at " << x << "," << y;
    }
}

}  // namespace

// The golden matches: computer matches (one with a penalty, one with a goal
// kick, one level through extra time to a shoot-out, one ended by a golden
// goal, one played as a shoot-out from the start), one with pads and one with
// the keyboard, each CSV's SHA-256 as committed in
// tests/matchrun/golden_matches.txt. A change that
// leaves the football alone leaves every one; a change that means to alter
// play renews them with scripts/golden.sh and says why.
TEST_F(MatchRunTest, TheGoldenMatchesPlayAsCommitted) {
    const std::string folder = std::string(QUENOR_SOURCE_DIR) + "/tests/matchrun/";
    std::istringstream lines(ReadFile(folder + "golden_matches.txt"));
    int played = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        const std::string sum = line.substr(0, space);
        std::string args = line.substr(space + 1);
        // The scripts are named by their file names in this folder.
        for (size_t at = args.find("golden_"); at != std::string::npos;
             at = args.find("golden_", at + folder.size() + 7))
            args.insert(at, folder);
        // The CSV on standard output: the file --csv writes holds the same
        // bytes (OneSeedAndScriptReplayByteForByte).
        const Result& r = Played(args);
        ASSERT_EQ(r.code, 0) << args << ": " << r.err;
        EXPECT_EQ(Sha256(r.out), sum) << "matchrun " << args
                                      << ": the match is not the golden one (scripts/golden.sh renews them when play "
                                         "is meant to change)";
        ++played;
    }
    EXPECT_EQ(played, 10);
}

// matchrun's own body check walks a limb from its pose of the frame before to
// this one: a limb turning in the frame sweeps round its joint. A foot that
// turns half round about its own length sweeps nothing beside it (the centre
// weighed between its two limb spaces came out inside it), and a shin swung
// a quarter round about the knee sweeps through a ball between its two poses.
TEST(MatchrunBodyCheck, ALimbTurningInAFrameSweepsRoundItsJoint) {
    struct Case {
        const char* what;
        float lo[3], hi[3];
        float nowRows[9];
        float ball[3];
        bool met;
    } const cases[] = {
        {"a foot turned half round its length",
         {-3, -2, -3},
         {3, 0, 8},
         {-1, 0, 0, 0, -1, 0, 0, 0, 1},
         {0, -40, 4},
         false},
        {"a shin swung a quarter round the knee",
         {-3, -17, -3},
         {3, 0, 3},
         {1, 0, 0, 0, 0, 1, 0, -1, 0},
         {0, -12, -12},
         true},
    };
    for (const Case& c : cases) {
        CheckLimb was{}, now{};
        for (int k = 0; k < 3; ++k) {
            was.lo[k] = now.lo[k] = c.lo[k];
            was.hi[k] = now.hi[k] = c.hi[k];
        }
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(was.m, identity, sizeof identity);
        std::memcpy(was.inv, identity, sizeof identity);
        std::memcpy(now.m, c.nowRows, sizeof c.nowRows);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) now.inv[3 * k + r] = c.nowRows[3 * r + k];
        float normal[3];
        // Clear of the ball in both poses: only the way between can meet it.
        ASSERT_FALSE(CheckSphereInLimbs(&was, 1, c.ball, 5.0f, normal)) << c.what;
        ASSERT_FALSE(CheckSphereInLimbs(&now, 1, c.ball, 5.0f, normal)) << c.what;
        bool met = false;
        for (int i = 0; i <= 50; ++i) {
            CheckLimb at;
            ASSERT_TRUE(CheckLimbBetween(was, now, float(i) / 50.0f, &at)) << c.what;
            met |= CheckSphereInLimbs(&at, 1, c.ball, 5.0f, normal);
        }
        EXPECT_EQ(met, c.met) << c.what;
    }
}

// The computer's own restart takers play a free kick, corner, throw-in or
// goal kick within a few seconds of its award, well inside the ten seconds a
// human is given: the players keep out of the square round the ball (one
// standing in it held the free kick until the referee's patience ran out),
// and the taker's own waits end three seconds after the ball was placed. A
// free kick once stood 10.6 s.
TEST_F(MatchRunTest, ComputerRestartTakersPlayWithinAFewSeconds) {
    const Result r = Run("--seed 4025 --frames 5700", "0 devices none\n");
    ASSERT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_FALSE(rows.empty());
    size_t restart = 0, longest = 0, restarts = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::string& state = rows[i].at("state");
        const bool kind = state == "9" || state == "10" || state == "11" || state == "13";
        restarts += kind && state != rows[i - 1].at("state");
        restart = kind && state == rows[i - 1].at("state") ? restart + 1 : 0;
        longest = std::max(longest, restart);
    }
    EXPECT_GE(restarts, 2u);
    EXPECT_LT(longest, 225u) << "frames a restart stood";
}
