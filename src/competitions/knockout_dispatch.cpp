// The knock-out round dispatcher: one body over a member table, run for the
// cup tour on its own screen and for the world cup's knock-out phase by the
// world-cup dispatcher.
#include "competitions/knockout_dispatch.h"

#include <cstring>

#include "competitions/competitions_internal.h"
#include "competitions/cuptour_pages.h"
#include "competitions/cuptour_scorers.h"
#include "competitions/handover.h"
#include "competitions/match_sim.h"
#include "competitions/worldcup_dispatch.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
#include "engine/fatal.h"
#include "match/lineup.h"

namespace cup {
KnockoutState Knockout;
int32_t KnockoutPendingGet() { return Knockout.KnockoutPending; }
}  // namespace cup

namespace worldcup {
KnockoutState Knockout;
int32_t KnockoutPendingGet() { return Knockout.KnockoutPending; }
}  // namespace worldcup

int32_t CupEntryState;

ScreenRecord CupTourDispatchScreen = {
    -1, CupTourDispatchFrame, CupTourDispatchLoad, CupTourDispatchSuspend, CupTourDispatchResume, CupTourDispatchLeave};

namespace {

// What tells one member from the other: its state, its record's fields and
// its neighbours.
struct KnockoutMember {
    KnockoutState& state;

    CompTeamEntry* teams;
    int32_t teamEntries;
    int32_t* stage;
    int32_t maxStage;
    int32_t* nextFixture;
    int32_t* stageMatchesDone;
    int32_t* finalPlayed;
    int32_t* advancePending;
    int32_t* noAdvance;
    int32_t* resultRecorded;
    const GameOptionBlock* settings;
    FixtureRow* (*block)(int32_t stage, int32_t* rows);
    // The round copy, row store and advance act only while this holds.
    bool (*active)();
    int32_t (*simulate)(uint32_t home, uint32_t away);
    void (*addScorers)(int32_t home, int32_t homeGoals, int32_t away, int32_t awayGoals, int32_t handedOver);
    void (*sortScorers)();
    ScreenRecord* mainPage;
    void (*matchPlayed)();
    // After the advance the working rows take the new stage (else cleared).
    bool copyAfterAdvance;
};

FixtureRow* CupBlock(int32_t stage, int32_t* rows) { return CupStageBlock(CupTourRecord, stage, rows); }
FixtureRow* WorldCupBlock_(int32_t stage, int32_t* rows) { return WorldCupKnockoutBlock(WorldCupRecord, stage, rows); }
bool Always() { return true; }
bool WorldCupKnockoutPhase() { return WorldCupRecord.Phase == 1; }

const KnockoutMember kCup = {cup::Knockout,
                             CupTourRecord.TourTeams,
                             CUP_MAX_TEAMS,
                             &CupTourRecord.Stage,
                             4,
                             &CupTourRecord.NextFixture,
                             &CupTourRecord.StageMatchesDone,
                             &CupTourRecord.FinalPlayed,
                             &CupTourRecord.AdvancePending,
                             &CupTourRecord.NoAdvance,
                             &CupTourRecord.ResultRecorded,
                             &CupTourRecord.Settings,
                             CupBlock,
                             Always,
                             CupMatchSimulate,
                             TourAddScorers,
                             TourSortScorers,
                             &CupTourMainScreen,
                             CupTourMatchPlayedMark,
                             false};

const KnockoutMember kKnockoutDispatchWorldCup = {worldcup::Knockout,
                                                  WorldCupRecord.KnockoutTeams,
                                                  WC_KNOCKOUT_TEAMS,
                                                  &WorldCupRecord.KnockoutStage,
                                                  3,
                                                  &WorldCupRecord.NextFixture,
                                                  &WorldCupRecord.GroupRoundMatches,
                                                  &WorldCupRecord.FinalPlayed,
                                                  &WorldCupRecord.AdvancePending,
                                                  &WorldCupRecord.NoAdvance,
                                                  &WorldCupRecord.NextMatchShown,
                                                  &WorldCupRecord.Settings,
                                                  WorldCupBlock_,
                                                  WorldCupKnockoutPhase,
                                                  WorldCupMatchSimulate,
                                                  WorldCupAddScorers,
                                                  WorldCupSortScorers,
                                                  &WorldCupMainScreen,
                                                  WorldCupMusicRestart,
                                                  true};

const CompTeamEntry& Side(const KnockoutMember& m, uint16_t slot) {
    QASSERT(slot < m.teamEntries, "knock-out slot outside the team list", "Range Error");
    return m.teams[slot];
}

// The current stage's block into the working rows; a stage outside the
// member's copies nothing.
void RoundCopy(const KnockoutMember& m) {
    if (!m.active()) return;
    std::memset(m.state.KnockoutRows, 0, sizeof(FixtureRow) * KNOCKOUT_ROWS);
    int32_t count = 0;
    const FixtureRow* block = *m.stage <= m.maxStage ? m.block(*m.stage, &count) : nullptr;
    if (!block) return;
    std::memcpy(m.state.KnockoutRows, block, sizeof(FixtureRow) * count);
    m.state.KnockoutRoundTeams = 2 << *m.stage;
}

// A decided row back into the record's block; the final's ends the
// competition.
void RowStore(const KnockoutMember& m, const FixtureRow& row, int32_t index) {
    if (!m.active()) return;
    int32_t count = 0;
    FixtureRow* block = m.block(*m.stage, &count);
    if (!block || index < 0 || index >= count) return;
    block[index] = row;
    if (*m.stage == 0) *m.finalPlayed = 1;
}

// The winners of stage i into the matches of stage i - 1.
void WinnersAdvance(const KnockoutMember& m) {
    if (!m.active()) return;
    int32_t from = *m.stage;
    if (from < 1 || from > m.maxStage) return;
    *m.stage = from - 1;
    const FixtureRow* old = m.block(from, nullptr);
    int32_t count = 0;
    FixtureRow* next = m.block(from - 1, &count);
    int32_t matches = 1 << (from - 1);
    if (!*m.noAdvance) {
        for (int32_t k = 0; k < matches; ++k) {
            next[k].home = KnockoutRowWinner(old[2 * k]);
            next[k].away = KnockoutRowWinner(old[2 * k + 1]);
        }
    }
    next[matches].round = ROUND_END;
    *m.advancePending = 0;
}

void ShowMainPage(const KnockoutMember& m) {
    m.sortScorers();
    ScreenPush(m.mainPage);
}

// The match of the row goes to the players (the page is pushed by the
// caller).
void HandOver(const KnockoutMember& m, const FixtureRow& row) {
    const CompTeamEntry& home = Side(m, row.home);
    const CompTeamEntry& away = Side(m, row.away);
    LineupTeams.MatchTeams[0] = home.team;
    LineupTeams.MatchTeams[1] = away.team;
    if (home.kind == KIND_COMPUTER) DevSel.SideComputer[0] = 1;
    if (away.kind == KIND_COMPUTER) DevSel.SideComputer[1] = 1;
    m.state.KnockoutPending = 1;
}

bool HasHuman(const KnockoutMember& m, const FixtureRow& row) {
    return Side(m, row.home).kind == KIND_HUMAN || Side(m, row.away).kind == KIND_HUMAN;
}

void Decided(const KnockoutMember& m) {
    ++*m.nextFixture;
    ++m.state.KnockoutDone;
    *m.stageMatchesDone = m.state.KnockoutDone;
}

void Frame(const KnockoutMember& m) {
    for (;;) {
        if (*m.finalPlayed) {
            ShowMainPage(m);
            m.state.KnockoutPending = 0;
            return;
        }
        if (m.state.KnockoutRoundStart) {
            m.state.KnockoutRoundStart = 0;
            *m.nextFixture = *m.stageMatchesDone = 0;
            if (!HasHuman(m, m.state.KnockoutRows[0])) m.state.KnockoutPending = 0;
            else if (!m.state.KnockoutRows[0].played) HandOver(m, m.state.KnockoutRows[0]);
            ShowMainPage(m);
            return;
        }
        if (m.state.KnockoutRoundOver) {
            WinnersAdvance(m);
            *m.stageMatchesDone = *m.nextFixture = 0;
            ShowMainPage(m);
            m.state.KnockoutPending = 0;
            m.state.KnockoutRoundOver = 0;
            if (m.copyAfterAdvance) RoundCopy(m);
            else std::memset(m.state.KnockoutRows, 0, sizeof(FixtureRow) * KNOCKOUT_ROWS);
            return;
        }
        int32_t matches = m.state.KnockoutRoundTeams / 2;
        // The walk never passes the stage's last match: only a damaged
        // record could lead it to the end marker.
        if (*m.nextFixture >= matches) m.state.KnockoutDone = matches;
        if (m.state.KnockoutDone == matches) {
            m.state.KnockoutDone = *m.stageMatchesDone = 0;
            m.state.KnockoutRoundOver = *m.advancePending = 1;
            ShowMainPage(m);
            m.state.KnockoutPending = 0;
            return;
        }
        int32_t at = *m.nextFixture;
        FixtureRow& row = m.state.KnockoutRows[at];
        if (!HasHuman(m, row)) {
            int32_t home = Side(m, row.home).team, away = Side(m, row.away).team;
            m.simulate(uint32_t(home), uint32_t(away));
            // A level score is drawn again in the next pass while the draw
            // choice forbids it.
            if (SimGoalsHome == SimGoalsAway && m.settings->levelScoreEnds == 0) continue;
            row.homeGoals = uint16_t(SimGoalsHome);
            row.awayGoals = uint16_t(SimGoalsAway);
            row.played = 1;
            m.addScorers(row.home, row.homeGoals, row.away, row.awayGoals, 0);
            RowStore(m, row, at);
            Decided(m);
            *m.resultRecorded = 1;
        } else if (!row.played) {
            HandOver(m, row);
            ShowMainPage(m);
            return;
        } else {
            // Only a damaged record holds a played human row here; it is
            // stepped over rather than walked for ever.
            Decided(m);
        }
        const FixtureRow* final = m.block(0, nullptr);
        if (m.active() && final[0].played) {
            *m.finalPlayed = 1;
            ShowMainPage(m);
            m.state.KnockoutPending = 0;
            return;
        }
    }
}

// The resume's recording of the handed-over match (everything but the
// member's enter).
void Record(const KnockoutMember& m) {
    if (m.state.KnockoutRoundOver) RoundCopy(m);
    if (*m.finalPlayed) m.state.KnockoutDone = *m.nextFixture = 0;
    if (m.state.KnockoutPending != 1) return;
    m.matchPlayed();
    int32_t at = *m.nextFixture;
    if (at < 0 || at >= KNOCKOUT_ROWS - 1) return;
    FixtureRow& row = m.state.KnockoutRows[at];
    CompHandedOverResult(row, Side(m, row.home).kind == KIND_HUMAN, Side(m, row.away).kind == KIND_HUMAN);
    if (row.played) RowStore(m, row, at);
    DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
    // Only the match just recorded is credited: a resume without one (the
    // page popping back) adds nothing.
    if (row.round != ROUND_END && row.played) {
        m.addScorers(row.home, row.homeGoals, row.away, row.awayGoals, 1);
        Decided(m);
    }
}

}  // namespace

uint16_t KnockoutRowWinner(const FixtureRow& row) { return row.homeGoals > row.awayGoals ? row.home : row.away; }

// ------------------------------------------------------------------ cup tour

void CupTourDispatchLoad() {
    CupTourBlock& r = CupTourRecord;
    if (CupEntryState == 1) {
        // A loaded tour goes on from the stage as saved: a finished stage
        // moves its winners on first, and the stage's count of decided
        // matches is the record's (else a stage saved part-way never ends).
        cup::Knockout.KnockoutRoundStart = 0;
        cup::Knockout.KnockoutRoundOver = 0;
        if (r.AdvancePending) {
            WinnersAdvance(kCup);
            r.NextFixture = 0;
            r.StageMatchesDone = 0;
        }
        cup::Knockout.KnockoutDone = r.StageMatchesDone;
        CupEntryState = -1;
    }
    if (CupEntryState == 0) {
        cup::Knockout.KnockoutDone = 0;
        CupEntryState = -2;
        cup::Knockout.KnockoutRoundStart = 1;
        cup::Knockout.KnockoutRoundOver = 0;
    }
    RoundCopy(kCup);
    cup::Knockout.KnockoutPending = 0;
}

void CupTourDispatchFrame() {
    CompReturnScreen = &CupTourDispatchScreen;
    Frame(kCup);
}

void CupTourDispatchSuspend() {}

void CupTourDispatchResume() {
    Record(kCup);
    CupTourDispatchLoad();
    cup::Knockout.KnockoutPending = 0;
}

void CupTourDispatchLeave() {
    if (CupTourRecord.FinalPlayed) cup::Knockout.KnockoutDone = 0;
}

// ----------------------------------------------------------------- world cup

void WorldCupKnockoutRoundCopy() { RoundCopy(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutAdvance() { WinnersAdvance(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutFrame() { Frame(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutRecord() { Record(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutLeave() {
    if (WorldCupRecord.Phase == 1 && WorldCupRecord.FinalPlayed) worldcup::Knockout.KnockoutDone = 0;
}

void KnockoutDispatchReset() {
    cup::Knockout = {};
    worldcup::Knockout = {};
    CupEntryState = 0;
    CupTourDispatchScreen.StackIndex = -1;
}
