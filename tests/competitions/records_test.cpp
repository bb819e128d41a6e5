// Creating cup tours and world cups, and the checks a loaded record passes.
#include <functional>
#include <set>
#include <vector>

#include "comp_fixture.h"
#include "competitions/comp_tables.h"
#include "competitions/competitions_internal.h"
#include "competitions/cuptour.h"
#include "competitions/worldcup.h"

// For each legal size the test draws the pairs into the shared FixtureTable, makes a cup tour from
// them and checks the record field by field. A knock-out of n teams takes n - 1 matches and opens
// with n / 2 of them: 8 teams give 4 + 2 + 1 = 7 matches and open at stage 2. Stages count down to
// the final, so a larger field starts at a higher number.
TEST_F(CompTest, CupTourNewByTeamCount) {
    LiveSetup.options.levelScoreEnds = 1;
    LiveSetup.options.reservedA = 9;
    LiveSetup.options.unlock[5] = 1;
    for (int32_t n : {4, 8, 16, 32}) {
        CompTeamEntry list[32];
        Entries(list, n, 2, KIND_COMPUTER);
        list[1].kind = KIND_HUMAN;
        // The draw has to come before CupTourNew, which takes its opening pairs from row 0 of
        // FixtureTable. The loop below compares the record with that same row.
        CupPairingDraw(n);
        CupTourNew(FixtureTable, n, 0, list);
        const CupTourBlock& r = CupTourRecord;
        int32_t stage = n == 4 ? 1 : n == 8 ? 2 : n == 16 ? 3 : 4;
        EXPECT_EQ(r.Stage, stage);
        EXPECT_EQ(r.TeamCount, n);
        EXPECT_EQ(r.MatchTotal, n - 1);
        EXPECT_EQ(r.FirstStageMatches, n / 2);
        EXPECT_EQ(r.Valid, 1);
        // CupStageBlock gives the rows of the opening stage, whose number depends on n.
        FixtureRow* rows = CupStageBlock(CupTourRecord, stage);
        for (int32_t k = 0; k < n / 2; ++k) {
            EXPECT_EQ(rows[k].home, FixtureTable[0][k].home);
            EXPECT_EQ(rows[k].away, FixtureTable[0][k].away);
            EXPECT_EQ(rows[k].round, 1);
            EXPECT_EQ(rows[k].played, 0);
        }
        // The row after the last drawn match carries the end mark, so a stage block needs room for
        // n / 2 + 1 rows: 17 when 32 teams enter.
        EXPECT_EQ(rows[n / 2].round, ROUND_END);
        // The record's copy of the settings has levelScoreEnds cleared although the live option is
        // 1. The live option and the staging copy both keep the 1, while the other settings reach
        // the record unchanged.
        EXPECT_EQ(r.Settings.levelScoreEnds, 0);
        EXPECT_EQ(LiveSetup.options.levelScoreEnds, 1) << "the player's own option stays";
        EXPECT_EQ(r.Settings.reservedA, 9);
        EXPECT_EQ(r.Settings.unlock[5], 1);
        EXPECT_EQ(CupTourSettingsStaging.levelScoreEnds, 1);
        // Six scorer rows belong to each entrant, in list order: entrant 2 owns rows 12 to 17. The
        // link runs both ways, since paired[j] of the team leads to the row and the row's team
        // leads back. That back link is the position s in the list, not the team number
        // list[s].team.
        for (int32_t s = 0; s < n; ++s)
            for (int32_t j = 0; j < 6; ++j) {
                const ScorerRow& row = r.Scorers[6 * s + j];
                EXPECT_EQ(r.Teams[list[s].team].paired[j], 6 * s + j);
                EXPECT_EQ(row.team, s);
                EXPECT_STREQ(row.name, TeamTables.PlayerTable[TeamTables.TeamTable[list[s].team].squad[j]].name);
            }
        // rank and homeRow start as the row's own index in every row, used or not. Rows from 6 * n
        // up have no owner and must be blank, from row 24 on with 4 teams.
        for (int32_t i = 0; i < NUM_SCORER_ROWS; ++i) {
            EXPECT_EQ(r.Scorers[i].rank, i);
            EXPECT_EQ(r.Scorers[i].homeRow, i);
            EXPECT_EQ(r.Scorers[i].goals, 0);
            if (i >= 6 * n) {
                EXPECT_TRUE(r.Scorers[i].name[0] == 0 && r.Scorers[i].team == 0);
            }
        }
        EXPECT_EQ(CupTourRecordCheck(&r, sizeof r), "") << n;
        // An EXPECT that fails does not stop the loop, so the option is set again and the next
        // size starts from the same state.
        LiveSetup.options.levelScoreEnds = 1;
    }
    // Six teams: no stage, no fixtures, no scorers.
    CompTeamEntry list[6];
    // The entrants are still copied for a size that fits no stage; only the fixtures stay away.
    Entries(list, 6);
    CupTourNew(FixtureTable, 6, 0, list);
    EXPECT_EQ(CupTourRecord.Stage, 0);
    EXPECT_EQ(CupTourRecord.TourTeams[5].team, 5);
    // The 32-team pass just before left drawn matches in this record, so zero bytes here show that
    // the call cleared them. The range runs by offset from Stage4 up to MatchTotal and so depends
    // on the order of the members in CupTourBlock.
    const uint8_t* stages = reinterpret_cast<const uint8_t*>(CupTourRecord.Stage4);
    for (size_t i = 0; i < offsetof(CupTourBlock, MatchTotal) - offsetof(CupTourBlock, Stage4); ++i)
        ASSERT_EQ(stages[i], 0) << i;
}

// The test takes one record through both forms of WorldCupNew: 32 teams lay out eight groups, then
// 16 teams set up the knock-out on top of them. The second form must leave the groups' fixtures
// and the scorers as they were.
TEST_F(CompTest, WorldCupNewGroupsAndKnockout) {
    LiveSetup.options.reservedA = 7;
    LiveSetup.options.unlock[0] = 1;
    // The four-team schedule must stand in FixtureTable before WorldCupNew, which lays out the
    // matches of each group from it.
    ASSERT_EQ(FixtureScheduleBuildB(4), 1);
    CompTeamEntry list[32];
    Entries(list, 32, 0, KIND_COMPUTER);
    list[9].kind = KIND_HUMAN;
    // Stale state of an earlier world cup goes.
    std::memset(&WorldCupRecord, 0x5A, sizeof WorldCupRecord);
    WorldCupNew(FixtureTable, 32, 0, list);
    const WorldCupBlock& r = WorldCupRecord;
    std::set<int32_t> teams;
    for (int32_t i = 0; i < 32; ++i) {
        teams.insert(r.GroupTeams[i].team);
        EXPECT_EQ(r.GroupTeams[i].team, list[i].team);
    }
    EXPECT_EQ(int(teams.size()), 32);
    // Group g owns the entrant positions 4 * g to 4 * g + 3, and its rows name those positions
    // rather than team numbers: group 2 plays with 8 to 11. Four teams need three rounds of two
    // matches, hence six rows and the end mark in the seventh.
    for (int32_t g = 0; g < 8; ++g) {
        const int32_t rounds[] = {1, 1, 2, 2, 3, 3};
        for (int32_t i = 0; i < 6; ++i) {
            const FixtureRow& row = r.GroupFixtures[g][i];
            EXPECT_EQ(row.round, rounds[i]);
            EXPECT_EQ(row.played, 0);
            EXPECT_TRUE(row.home >= 4 * g && row.home <= 4 * g + 3 && row.away >= 4 * g && row.away <= 4 * g + 3);
            EXPECT_EQ(row.homeGoals, 0);
        }
        EXPECT_EQ(r.GroupFixtures[g][6].round, ROUND_END);
        // The slot in a table line counts inside its group, from 0 to 3, unlike home and away in
        // the fixture rows.
        EXPECT_EQ(r.Standings[g][2].slot, 2);
    }
    // 32 teams with six scorers each fill rows 0 to 191; the rest stay blank but still hold their
    // own index as rank.
    for (int32_t i = 192; i < NUM_SCORER_ROWS; ++i) {
        EXPECT_TRUE(r.Scorers[i].name[0] == 0 && r.Scorers[i].team == 0 && r.Scorers[i].goals == 0);
        EXPECT_EQ(r.Scorers[i].rank, i);
    }
    // The live reservedA is 7, yet the record gets 0. A cup tour keeps the live value instead, as
    // the test above expects.
    EXPECT_EQ(r.Settings.reservedA, 0);
    EXPECT_EQ(r.Settings.unlock[0], 1);
    EXPECT_EQ(r.KnockoutStage, 0);
    EXPECT_EQ(WorldCupRecordCheck(&r, sizeof r), "");
    // This copy is the reference for both calls that follow: the refused size must match it whole,
    // the knock-out only in its group fixtures and scorers.
    std::vector<uint8_t> groups = RecordImage(r);

    // Unknown counts change nothing.
    WorldCupNew(FixtureTable, 20, 0, list);
    EXPECT_EQ(RecordImage(r), groups);

    LiveSetup.options.levelScoreEnds = 1;
    // The draw overwrites the group schedule in FixtureTable. That does no harm here, as the
    // record already holds its group fixtures.
    CupPairingDrawB(16);
    // The knock-out form gets no list and must not need one.
    WorldCupNew(FixtureTable, 16, 0, nullptr);
    EXPECT_EQ(r.TeamCount, 16);
    // In the knock-out form these fields take other meanings: FixturesPerGroup holds the 16 / 2 =
    // 8 matches of the first stage and RoundCount the 16 - 1 = 15 matches in all.
    EXPECT_EQ(r.FixturesPerGroup, 8);
    EXPECT_EQ(r.RoundCount, 15);
    EXPECT_EQ(r.Phase, 1);
    EXPECT_EQ(r.KnockoutStage, 3);
    EXPECT_EQ(r.Knockout3[7].home, FixtureTable[0][7].home);
    EXPECT_EQ(r.Knockout3[8].round, ROUND_END);
    EXPECT_EQ(r.Settings.levelScoreEnds, 0);
    EXPECT_EQ(LiveSetup.options.levelScoreEnds, 1) << "the player's own option stays";
    EXPECT_EQ(
        std::memcmp(r.GroupFixtures, groups.data() + offsetof(WorldCupBlock, GroupFixtures), sizeof r.GroupFixtures),
        0);
    EXPECT_EQ(std::memcmp(r.Scorers, groups.data() + offsetof(WorldCupBlock, Scorers), sizeof r.Scorers), 0);
    // The game builds a knock-out only from a finished group stage: one made
    // without it is no record a save can hold.
    for (int32_t i = 0; i < 16; ++i) WorldCupRecord.KnockoutTeams[i] = r.GroupTeams[2 * i];
    // The loop above puts 16 different entrants into KnockoutTeams, so the fault reported is the
    // contradiction between the phase and the unplayed groups, not a bad team.
    EXPECT_EQ(WorldCupRecordCheck(&r, sizeof r), "world-cup record: Phase 1 with 0 group results and GroupStageDone 0");
}

// The same choice twice from the same generator state gives byte-equal
// records, whatever the record held before.
TEST_F(CompTest, RecordsDependOnlyOnTheirCreation) {
    CompTeamEntry list[32];
    FixtureScheduleBuildB(4);
    Entries(list, 32);
    // The generator is seeded directly before WorldCupNew in both runs, after the list is made, so
    // both calls see the same random numbers.
    GameSrand(3);
    WorldCupNew(FixtureTable, 32, 0, list);
    std::vector<uint8_t> first = RecordImage(WorldCupRecord);
    // Both changes are leftovers a second creation has to wipe, one in a group row and one in the
    // knock-out state. Either one surviving would show in the byte comparison.
    WorldCupRecord.GroupFixtures[1][2].homeGoals = 4;
    WorldCupRecord.KnockoutStage = 2;
    // The list is made afresh too, so the second call gets the same input whatever the first did
    // to it.
    Entries(list, 32);
    GameSrand(3);
    WorldCupNew(FixtureTable, 32, 0, list);
    EXPECT_EQ(RecordImage(WorldCupRecord), first);
}

// A damaged image answers its first fault, naming record, field and value;
// a short one is refused before anything is read past it.
TEST_F(CompTest, RecordChecksNameTheFirstFault) {
    // The test makes one good record of each kind, damages copies of them one fault at a time and
    // compares the message. It then pushes the originals to the largest values still accepted, and
    // lastly to values that are in range but contradict the played rows.
    CompTeamEntry list[32];
    Entries(list, 32);
    // All three records are laid out through the one FixtureTable, so each schedule is built just
    // before the record that uses it and is lost when the next is built.
    CupPairingDraw(8);
    CupTourNew(FixtureTable, 8, 0, list);
    FixtureScheduleBuildB(4);
    WorldCupNew(FixtureTable, 32, 0, list);
    // A small league laid out by hand: 4 teams, each pair home and away.
    LeagueBlock& l = LeagueRecord;
    FixtureScheduleBuild(4);
    // The counts must agree with each other: 4 teams meeting home and away play 2 * 3 = 6 rounds
    // of 2 matches, 12 in all.
    l.TeamCount = 4;
    l.DoubleRound = 1;
    l.RoundCount = 6;
    l.FixtureCount = 12;
    l.CurRound = 1;
    l.Started = 1;
    Entries(l.LeagueTeams, 4, 10);
    CompTablesCopy(l.Players, l.Teams, l.Tactics);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t k = 0; k < 2; ++k) {
            // The first three rounds fill rows 0 to 5, and the same pairs with the sides swapped
            // fill rows 6 to 11 as rounds 4 to 6. With r = 1 and k = 0 the schedule has 1 against
            // 0: row 2 is that match in round 2, row 8 is 0 against 1 in round 5.
            l.Fixtures[2 * r + k] = {FixtureTable[r][k].home, FixtureTable[r][k].away, 0, 0, r + 1, 0};
            l.Fixtures[6 + 2 * r + k] = {FixtureTable[r][k].away, FixtureTable[r][k].home, 0, 0, r + 4, 0};
        }
    l.Fixtures[12].round = ROUND_END;
    for (int32_t i = 0; i < 20; ++i) l.Standings[i].homeSlot = l.Standings[i].slot = l.Standings[i].rank = i % 4;
    for (int32_t i = 0; i < 4; ++i) l.Standings[i].rank = i;
    // The linking works from the players, teams and entrants, so those must be in the record
    // already.
    CompScorerRowsLink(l.Players, l.Teams, l.LeagueTeams, 4, l.Scorers);
    // The undamaged records must pass first. Otherwise a message in the cases below could come
    // from the base record and not from the damage.
    ASSERT_EQ(LeagueRecordCheck(&l, sizeof l), "");
    ASSERT_EQ(CupTourRecordCheck(&CupTourRecord, sizeof CupTourRecord), "");
    ASSERT_EQ(WorldCupRecordCheck(&WorldCupRecord, sizeof WorldCupRecord), "");

    struct Case {
        const char* expect;
        std::function<void(LeagueBlock&, CupTourBlock&, WorldCupBlock&)> damage;
    };
    // Many of the ranges follow from the record's own size. The cup tour has 8 teams, so its stage
    // ends at 2 and its entrants at 7. A scorer's limit is 999 for each match a team can play: 6
    // in this league, 3 in this cup, and 3 group plus 4 knock-out matches in a world cup, giving
    // 5994, 2997 and 6993.
    const Case cases[] = {
        {"league record: TeamCount 21 outside 4\u201320", [](auto& l, auto&, auto&) { l.TeamCount = 21; }},
        {"league record: TeamCount 5 odd", [](auto& l, auto&, auto&) { l.TeamCount = 5; }},
        {"league record: LeagueTeams[2].kind 0 outside 1\u20132",
         [](auto& l, auto&, auto&) { l.LeagueTeams[2].kind = 0; }},
        {"league record: LeagueTeams[3].team 35 outside 0\u201334",
         [](auto& l, auto&, auto&) { l.LeagueTeams[3].team = 35; }},
        {"league record: Teams[34].squad[5] 218 outside 0\u2013217",
         [](auto& l, auto&, auto&) { l.Teams[34].squad[5] = 218; }},
        {"league record: Teams[11].paired[0] 24 outside 0\u201323",
         [](auto& l, auto&, auto&) { l.Teams[11].paired[0] = 24; }},
        {"league record: Fixtures[4].away 4 outside 0\u20133", [](auto& l, auto&, auto&) { l.Fixtures[4].away = 4; }},
        {"league record: Fixtures[5].round 7 outside 0\u20136", [](auto& l, auto&, auto&) { l.Fixtures[5].round = 7; }},
        {"league record: Fixtures[12].round 0 outside -1\u2013-1",
         [](auto& l, auto&, auto&) { l.Fixtures[12].round = 0; }},
        // A single round robin, which the game never starts.
        {"league record: DoubleRound 0 outside 1\u20131", [](auto& l, auto&, auto&) { l.DoubleRound = 0; }},
        {"league record: Fixtures[1].played 2 outside 0\u20131",
         [](auto& l, auto&, auto&) { l.Fixtures[1].played = 2; }},
        {"league record: NextFixture 13 outside 0\u201312", [](auto& l, auto&, auto&) { l.NextFixture = 13; }},
        {"league record: CurRound 0 outside 1\u20136", [](auto& l, auto&, auto&) { l.CurRound = 0; }},
        {"league record: row 5 played after NextFixture 2",
         [](auto& l, auto&, auto&) { l.NextFixture = 2, l.Fixtures[5].played = 1; }},
        {"league record: Scorers[30].homeRow 0 outside 30\u201330",
         [](auto& l, auto&, auto&) { l.Scorers[30].homeRow = 0; }},
        {"league record: Scorers[23].team 4 outside 0\u20133", [](auto& l, auto&, auto&) { l.Scorers[23].team = 4; }},
        {"cup-tour record: TeamCount 12 not 4, 8, 16 or 32", [](auto&, auto& c, auto&) { c.TeamCount = 12; }},
        {"cup-tour record: Stage 3 outside 0\u20132", [](auto&, auto& c, auto&) { c.Stage = 3; }},
        {"cup-tour record: NextFixture 5 outside 0\u20134", [](auto&, auto& c, auto&) { c.NextFixture = 5; }},
        {"cup-tour record: Stage1[0].home 8 outside 0\u20137", [](auto&, auto& c, auto&) { c.Stage1[0].home = 8; }},
        {"cup-tour record: FinalPlayed 3 outside 0\u20131", [](auto&, auto& c, auto&) { c.FinalPlayed = 3; }},
        {"world-cup record: Phase 2 outside 0\u20131", [](auto&, auto&, auto& w) { w.Phase = 2; }},
        {"world-cup record: TeamCount 16 outside 32\u201332", [](auto&, auto&, auto& w) { w.TeamCount = 16; }},
        {"world-cup record: GroupFixtures[2][3].home 3 outside 8\u201311",
         [](auto&, auto&, auto& w) { w.GroupFixtures[2][3].home = 3; }},
        {"world-cup record: GroupTeams[31].kind 3 outside 1\u20132",
         [](auto&, auto&, auto& w) { w.GroupTeams[31].kind = 3; }},
        {"world-cup record: Standings[7][3].homeSlot 0 outside 3\u20133",
         [](auto&, auto&, auto& w) { w.Standings[7][3].homeSlot = 0; }},
        {"world-cup record: GroupMatchesPlayed 49 outside 0\u201348",
         [](auto&, auto&, auto& w) { w.GroupMatchesPlayed = 49; }},
        {"cup-tour record: StageMatchesDone 5 outside 0\u20134", [](auto&, auto& c, auto&) { c.StageMatchesDone = 5; }},
        {"cup-tour record: Stage2[3] played after NextFixture 1",
         [](auto&, auto& c, auto&) { c.NextFixture = 1, c.Stage2[3].played = 1; }},
        {"cup-tour record: FinalPlayed 1 with the final unplayed (stage 2)",
         [](auto&, auto& c, auto&) { c.FinalPlayed = 1; }},
        {"cup-tour record: FinalPlayed 1 with the final unplayed (stage 0)",
         [](auto&, auto& c, auto&) { c.FinalPlayed = 1, c.Stage = 0; }},
        {"world-cup record: CurGroup 8 outside 0\u20137", [](auto&, auto&, auto& w) { w.CurGroup = 8; }},
        {"world-cup record: CurRound 4 outside 1\u20133", [](auto&, auto&, auto& w) { w.CurRound = 4; }},
        {"world-cup record: KnockoutStage 4 outside 0\u20133", [](auto&, auto&, auto& w) { w.KnockoutStage = 4; }},
        {"world-cup record: NextFixture 6 outside 0\u20135", [](auto&, auto&, auto& w) { w.NextFixture = 6; }},
        {"world-cup record: GroupMatchesPlayed 2 unlike the 1 played group rows",
         [](auto&, auto&, auto& w) { w.GroupFixtures[3][1].played = 1, w.GroupMatchesPlayed = 2; }},
        {"world-cup record: FinalPlayed 1 in the group stage", [](auto&, auto&, auto& w) { w.FinalPlayed = 1; }},
        // A group's second round the same as its first: two pairs meet
        // twice, two never, and the table counts them so.
        {"world-cup record: GroupFixtures[1][2] has teams 4 and 5 meeting a second time in one pass",
         [](auto&, auto&, auto& w) {
             // Rows 0 and 2 become 4 against 5, rows 1 and 3 become 6 against 7. Every team is
             // still in its group and plays once a round, so only a check of the pairs can see it,
             // and row 2 is the first repeat.
             for (int32_t i : {0, 2}) {
                 w.GroupFixtures[1][i].home = 4, w.GroupFixtures[1][i].away = 5;
                 w.GroupFixtures[1][i + 1].home = 6, w.GroupFixtures[1][i + 1].away = 7;
             }
         }},
        // Goals past what the matches can give, up to the largest count.
        {"league record: Scorers[5].goals 2147483647 outside 0\u20135994",
         [](auto& l, auto&, auto&) { l.Scorers[5].goals = INT32_MAX; }},
        {"cup-tour record: Scorers[0].goals 2998 outside 0\u20132997",
         [](auto&, auto& c, auto&) { c.Scorers[0].goals = 3 * 999 + 1; }},
        {"world-cup record: Scorers[217].goals 6994 outside 0\u20136993",
         [](auto&, auto&, auto& w) { w.Scorers[217].goals = 7 * 999 + 1; }},
        // Players the data cannot dress.
        {"league record: Players[0] body model -1, face -1: no such footballer look",
         [](auto& l, auto&, auto&) { std::memset(l.Players, 0xFF, sizeof l.Players); }},
        {"cup-tour record: Players[100] body model 9, face 0: the data has no skin9\\_Cfac00.ppm",
         [](auto&, auto& c, auto&) { c.Players[100].bodyModel = 9; }},
        {"world-cup record: Players[7] body model 1, face 12: the data has no skin1\\_Cfac12.ppm",
         [](auto&, auto&, auto& w) { w.Players[7].bodyModel = 1, w.Players[7].face = 12; }},
    };
    // Each case works on fresh copies, so no damage reaches the next case. The copies live on the
    // heap because the blocks are large.
    for (const Case& c : cases) {
        auto league = std::make_unique<LeagueBlock>(LeagueRecord);
        auto cup = std::make_unique<CupTourBlock>(CupTourRecord);
        auto world = std::make_unique<WorldCupBlock>(WorldCupRecord);
        c.damage(*league, *cup, *world);
        // A case damages one record and the other two answer empty, so the first answer that is
        // not empty belongs to the damaged one. Damage that goes unseen leaves got empty and fails
        // the comparison.
        std::string got = LeagueRecordCheck(league.get(), sizeof *league);
        if (got.empty()) got = CupTourRecordCheck(cup.get(), sizeof *cup);
        if (got.empty()) got = WorldCupRecordCheck(world.get(), sizeof *world);
        EXPECT_EQ(got, c.expect);
    }
    // At the largest counts the rows can give, and with every skill at its
    // largest byte, the records hold: a finished league (its last played row
    // kept at NextFixture) where team 0 scored 999 in each of its six
    // matches, all of them by its place 5, the table as the rows make it
    // (999 a match, the most a row takes).
    l.LeagueOver = 1;
    l.NextFixture = 11;
    for (int32_t i = 0; i < 12; ++i) {
        FixtureRow& f = l.Fixtures[i];
        f.played = 1;
        // home and away are entrant positions, so 0 means the first team of the league. It plays
        // in each of the six rounds and takes 999 goals every time; the matches without it end
        // 0-0.
        f.homeGoals = f.home == 0 ? 999 : 0;
        f.awayGoals = f.away == 0 ? 999 : 0;
        // The table lines are added up from the same rows, after the goals are set, because the
        // check compares the two.
        CompAddResult(l.Standings[f.home], l.Standings[f.away], f.homeGoals, f.awayGoals);
    }
    for (int32_t i = 0; i < 4; ++i) l.Standings[i].team = l.LeagueTeams[i].team;
    // Row 5 is place 5 of team 0. Its 5994 goals are exactly what the team's rows give, so both
    // the limit for one row and the total for the team are just met.
    l.Scorers[5].goals = 6 * 999;
    WorldCupRecord.Scorers[217].goals = 7 * 999;  // a row no team of 32 uses
    for (PlayerRecord& p : l.Players) std::memset(p.skills, 0xFF, sizeof p.skills);
    EXPECT_EQ(LeagueRecordCheck(&l, sizeof l), "");
    EXPECT_EQ(WorldCupRecordCheck(&WorldCupRecord, sizeof WorldCupRecord), "");
    // A scorer's goals that no played row gives, and a table line the rows
    // do not make, contradict the record.
    CupTourRecord.Scorers[0].goals = 3 * 999;
    // 2997 is the largest value the range allows, one below the 2998 refused above. The fault
    // therefore comes from the comparison with the played rows, of which this cup has none.
    EXPECT_EQ(CupTourRecordCheck(&CupTourRecord, sizeof CupTourRecord),
              "cup-tour record: Scorers of team 0 hold 2997 goals, more than the 0 its played rows give");
    // Team 2 lost twice to team 0 and drew its other four matches 0-0, so its rows give no win.
    l.Standings[2].won = 3;
    EXPECT_EQ(LeagueRecordCheck(&l, sizeof l), "league record: Standings[2].won 3, not the 0 its played rows give");
    // Short images: only the given bytes are read (the sanitizer sees any
    // read past a buffer of exactly that size).
    std::vector<uint8_t> shortImage(sizeof(LeagueBlock) - 1);
    // The message spells out the size of LeagueBlock, so a change to its layout means changing
    // this text as well.
    EXPECT_EQ(LeagueRecordCheck(shortImage.data(), shortImage.size()),
              "league record: image of 31703 bytes, short of 31704");
    EXPECT_NE(CupTourRecordCheck(shortImage.data(), 100), "");
    // A null pointer with length 0 must be refused on the length alone, before the pointer is
    // used.
    EXPECT_NE(WorldCupRecordCheck(nullptr, 0), "");
}
