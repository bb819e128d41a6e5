// The world-cup dispatcher.
#include "competitions/worldcup_dispatch.h"

#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/fixture_sched.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/match_sim.h"
#include "competitions/worldcup.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
#include "engine/fatal.h"
#include "frontend/options.h"
#include "match/lineup.h"

// Runs a world cup from its first group match to the knock-out. In the group phase each frame
// works through the matches, simulating those between computer teams and stopping with the main
// page when a human takes part; the resume then books the result. WorldCupRecord holds the
// progress that is saved, while the knock-out state's counters steer the group phase too and are
// rebuilt from the record on load. Once the 48th result is in, the next resume or load builds the
// knock-out, and frames go to its own code.
ScreenRecord WorldCupDispatchScreen = {-1,
                                       WorldCupDispatchFrame,
                                       WorldCupDispatchLoad,
                                       WorldCupDispatchSuspend,
                                       WorldCupDispatchResume,
                                       WorldCupDispatchLeave};
int32_t ShownGroup;
int32_t WorldCupEntryState;

namespace {

// Eight groups with six matches each.
constexpr int32_t GROUP_MATCHES = 48;

WorldCupBlock& W() { return WorldCupRecord; }
KnockoutState& K() { return worldcup::Knockout; }

int32_t Group(int32_t g) {
    QASSERT(g >= 0 && g < WC_GROUPS, "group outside 0-7", "Range Error");
    return g;
}

// The first of a group's six match rows in that round, or 0 when none is.
int32_t FirstRowOfRound(int32_t group, int32_t round) {
    // The end mark in the last row is left out of the search. As the rows are filled, round 2
    // starts at row 2 and round 3 at row 4.
    for (int32_t i = 0; i < WC_GROUP_ROWS - 1; ++i)
        if (W().GroupFixtures[Group(group)][i].round == round) return i;
    return 0;
}

const CompTeamEntry& WorldcupDispatchSide(uint16_t index) {
    QASSERT(index < WC_TEAMS, "group slot outside the team list", "Range Error");
    return W().GroupTeams[index];
}

void WorldcupDispatchShowMainPage() {
    ScreenPush(&WorldCupMainScreen);
    // With this at 0, GroupRecord returns at once, so coming back from a page shown for
    // information books no result.
    K().KnockoutPending = 0;
}

// A group result into the table and the scorers, and counted.
void GroupDecided(const FixtureRow& row, int32_t group, int32_t handedOver) {
    WorldCupAddGroupResult(group, row.home, row.away, row.homeGoals, row.awayGoals);
    WorldCupAddScorers(row.home, row.homeGoals, row.away, row.awayGoals, handedOver);
    WorldCupShowMatch(W().CurRound, group);
    ++W().GroupMatchesPlayed;
    ++K().KnockoutDone;
    // The running count is mirrored into the record, because WorldCupDispatchLoad restores
    // KnockoutDone from there.
    W().GroupRoundMatches = K().KnockoutDone;
}

void GroupStageOver() {
    W().GroupStageDone = 1;
    WorldCupSortStandings();
    WorldcupDispatchShowMainPage();
}

// Each pass tests the states from the furthest on to the nearest, and the order matters. The
// 48-match test comes before the round and group changes, so the last group match ends the stage
// and does not open a fourth round.
void GroupFrame() {
    WorldCupBlock& r = W();
    for (;;) {
        if (r.GroupStageDone) {
            K().KnockoutPending = 0;
            return;
        }
        if (r.GroupMatchesPlayed >= GROUP_MATCHES) {
            GroupStageOver();
            return;
        }
        if (K().KnockoutRoundOver) {
            K().KnockoutRoundOver = r.RoundDone = 0;
            ++r.CurRound;
            // Each round begins again with the current group, which was set to 0 when the previous
            // round ended.
            r.NextFixture = FirstRowOfRound(r.CurGroup, r.CurRound);
            WorldCupSortStandings();
            WorldCupShowMatch(r.CurRound, r.CurGroup);
            WorldcupDispatchShowMainPage();
            return;
        }
        if (K().KnockoutRoundStart) {
            r.NextMatchShown = 1;
            K().KnockoutRoundStart = 0;
            WorldCupShowMatch(r.NextFixture + 1, r.CurGroup);
            WorldcupDispatchShowMainPage();
            return;
        }
        // Two matches complete a group's share of the round, so play moves on to the next group in
        // the same round.
        if (K().KnockoutDone >= 2) {
            K().KnockoutDone = r.GroupRoundMatches = 0;
            ++r.CurGroup;
            if (r.CurGroup < WC_GROUPS) {
                ShownGroup = r.CurGroup;
                r.NextFixture = FirstRowOfRound(r.CurGroup, r.CurRound);
                K().KnockoutPending = 0;
                return;
            }
            WorldCupSortStandings();
            WorldCupShowMatch(r.CurRound, 0);
            ScreenPush(&WorldCupMainScreen);
            // The new round is opened by a later frame, after the page pushed here has been shown.
            K().KnockoutRoundOver = r.RoundDone = 1;
            K().KnockoutDone = r.GroupRoundMatches = 0;
            ShownGroup = r.CurGroup = 0;
            // Leaves the record at the next round's first row: after round 1 it goes from 1 to 2.
            // A cup saved now can then read its round from that row on load.
            ++r.NextFixture;
            K().KnockoutPending = 0;
            return;
        }
        if (r.NextFixture < 0 || r.NextFixture >= WC_GROUP_ROWS - 1) {
            // Only a damaged record walks past the group's six matches: the
            // group's round counts as handled.
            K().KnockoutDone = 2;
            continue;
        }
        FixtureRow& row = r.GroupFixtures[Group(ShownGroup)][r.NextFixture];
        const CompTeamEntry& home = WorldcupDispatchSide(row.home);
        const CompTeamEntry& away = WorldcupDispatchSide(row.away);
        // Neither the simulation nor GroupRecord moves NextFixture on. The step happens here, when
        // a later pass finds the row already played.
        if (row.played) {
            ++r.NextFixture;
            ShownGroup = r.CurGroup;
        } else if (home.kind != KIND_HUMAN && away.kind != KIND_HUMAN) {
            WorldCupMatchSimulate(uint32_t(home.team), uint32_t(away.team));
            // A level score is drawn again in the next pass while the draw
            // choice a played match would have forbids it.
            if (SimGoalsHome == SimGoalsAway && CompMatchDrawChoice(LiveSetup) == 0) continue;
            row.homeGoals = uint16_t(SimGoalsHome);
            row.awayGoals = uint16_t(SimGoalsAway);
            row.played = 1;
            GroupDecided(row, ShownGroup, 0);
        } else {
            LineupTeams.MatchTeams[0] = home.team;
            LineupTeams.MatchTeams[1] = away.team;
            // These flags mark the computer's side for the coming match and are cleared again in
            // GroupRecord.
            if (home.kind == KIND_COMPUTER) DevSel.SideComputer[0] = 1;
            if (away.kind == KIND_COMPUTER) DevSel.SideComputer[1] = 1;
            WorldCupShowMatch(r.CurRound, ShownGroup);
            ScreenPush(&WorldCupMainScreen);
            // Tells GroupRecord that the next resume brings back a result for this row.
            K().KnockoutPending = 1;
            return;
        }
        // Checked again because a simulated match may just have been the 48th; without a return
        // here the loop would go on to change groups.
        if (r.GroupMatchesPlayed >= GROUP_MATCHES) {
            GroupStageOver();
            return;
        }
    }
}

void GroupRecord() {
    WorldCupBlock& r = W();
    // Resumes that follow a plain page leave here before the row or the computer flags are
    // touched.
    if (K().KnockoutPending != 1) return;
    WorldCupMusicRestart();
    FixtureRow& row = r.GroupFixtures[Group(ShownGroup)][r.NextFixture];
    CompHandedOverResult(row, WorldcupDispatchSide(row.home).kind == KIND_HUMAN,
                         WorldcupDispatchSide(row.away).kind == KIND_HUMAN);
    DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
    // A match that came back without a result is not counted; its row stays open and the next
    // frame offers it again.
    if (!row.played) return;
    GroupDecided(row, ShownGroup, 1);
    WorldCupSortStandings();
}

}  // namespace

// Turns the final group tables into a 16-team knock-out: clear the old rounds, sort, pick two
// teams per group, draw the pairs and write the first round. Phase becomes 1 here, which sends
// later frames and resumes to the knock-out code.
void WorldCupKnockoutBuild() {
    WorldCupBlock& r = W();
    K().KnockoutDone = r.GroupRoundMatches = r.NextFixture = 0;
    r.CurRound = 1;
    r.Phase = 1;
    r.KnockoutStage = 3;
    KnockoutClear();
    // Ordered again here: a world cup loaded after its 48th result goes on
    // from the ranks as they stand.
    WorldCupSortStandings();
    // Winner of group 2k, runner-up of 2k + 1, runner-up of 2k, winner of
    // 2k + 1.
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t groups[4] = {2 * k, 2 * k + 1, 2 * k, 2 * k + 1};
        const int32_t ranks[4] = {0, 1, 1, 0};
        for (int32_t i = 0; i < 4; ++i) {
            int32_t slot = StandingsFindRank(ranks[i], groups[i]);
            QASSERT(slot >= 0, "a group without its first two", "Range Error");
            // The slot found is within the group, so it needs the group's offset. For k = 1 and i
            // = 1 the runner-up of group 3 in slot 2 is GroupTeams[14] and goes to
            // KnockoutTeams[5].
            r.KnockoutTeams[4 * k + i] = r.GroupTeams[4 * groups[i] + slot];
        }
    }
    CupPairingDrawB(WC_KNOCKOUT_TEAMS);
    // Null is allowed because the 16-team branch never reads the team list.
    if (FixtureDoneGet() == 1) WorldCupNew(FixtureTable, WC_KNOCKOUT_TEAMS, 0, nullptr);
    K().KnockoutRoundStart = 1;
    WorldCupKnockoutRoundCopy();
}

void WorldCupDispatchLoad() {
    WorldCupBlock& r = W();
    // An entry state of 1 continues a loaded cup and 0 starts afresh. Both are replaced by a
    // negative value, so the later calls from a resume skip the two branches and just clear the
    // pending flag.
    if (WorldCupEntryState == 1) {
        WorldCupEntryState = -1;
        // A stale start from an earlier world cup would restart the loaded
        // one's round.
        K().KnockoutRoundStart = 0;
        if (r.Phase == 0 && r.GroupStageDone) {
            // Saved after the 48th result: the knock-out is built at once
            // (only a resume would build it, and none comes).
            WorldCupKnockoutBuild();
        } else if (r.Phase == 0) {
            const FixtureRow& row = r.GroupFixtures[Group(r.CurGroup)][r.NextFixture];
            // On the end mark there is no round to read, so the round and the counters stay as
            // they are.
            if (row.round != ROUND_END) {
                r.CurRound = row.round;
                r.RoundDone = 0;
                K().KnockoutRoundOver = 0;
                // KnockoutDone lives outside the record. A cup saved after one of a group's two
                // matches gets its 1 back here, so just one more is played before the group
                // changes.
                K().KnockoutDone = r.GroupRoundMatches;
            }
        } else {
            // A finished round moves its winners on before its rows are
            // taken, and the new round starts at its first match.
            if (r.AdvancePending) {
                WorldCupKnockoutAdvance();
                r.NextFixture = 0;
                r.GroupRoundMatches = 0;
            }
            WorldCupKnockoutRoundCopy();
            K().KnockoutDone = r.GroupRoundMatches;
        }
        K().KnockoutRoundOver = 0;
        ShownGroup = r.CurGroup;
    }
    if (WorldCupEntryState == 0) {
        K().KnockoutDone = 0;
        WorldCupEntryState = -2;
        // Makes the first group frame show the main page before a match is played.
        K().KnockoutRoundStart = 1;
        if (r.Phase == 1) WorldCupKnockoutRoundCopy();
        K().KnockoutRoundOver = 0;
        ShownGroup = r.CurGroup = 0;
    }
    K().KnockoutPending = 0;
}

void WorldCupDispatchFrame() {
    CompReturnScreen = &WorldCupDispatchScreen;
    if (W().Phase == 1) WorldCupKnockoutFrame();
    else GroupFrame();
}

void WorldCupDispatchSuspend() {}

void WorldCupDispatchResume() {
    WorldCupBlock& r = W();
    if (r.Phase == 0) {
        // GroupStageOver set this flag and pushed the main page, so the knock-out is built on the
        // return from that page. The early return keeps the code below from recording a match that
        // was not played.
        if (r.GroupStageDone) {
            WorldCupKnockoutBuild();
            return;
        }
        GroupRecord();
    } else {
        WorldCupKnockoutRecord();
    }
    WorldCupDispatchLoad();
    // Cleared after the result has been taken, so a second resume cannot book the same match
    // again.
    K().KnockoutPending = 0;
}

void WorldCupDispatchLeave() { WorldCupKnockoutLeave(); }

void WorldCupDispatchReset() {
    ShownGroup = 0;
    // Zero makes the next load take the fresh-start branch.
    WorldCupEntryState = 0;
    WorldCupDispatchScreen.StackIndex = -1;
}
