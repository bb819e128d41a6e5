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
// A working copy of the current stage's block, cleared before each copy.
static FixtureRow KnockoutRows[KNOCKOUT_ROWS];
int32_t KnockoutRoundTeams;
int32_t KnockoutDone;
int32_t KnockoutPending;
int32_t KnockoutRoundStart;
int32_t KnockoutRoundOver;
int32_t KnockoutPendingGet() { return KnockoutPending; }
}  // namespace cup

namespace worldcup {
static FixtureRow KnockoutRows[KNOCKOUT_ROWS];
int32_t KnockoutRoundTeams;
int32_t KnockoutDone;
int32_t KnockoutPending;
int32_t KnockoutRoundStart;
int32_t KnockoutRoundOver;
int32_t KnockoutPendingGet() { return KnockoutPending; }
}  // namespace worldcup

int32_t CupEntryState;

ScreenRecord CupTourDispatchScreen = {
    -1, CupTourDispatchFrame, CupTourDispatchLoad, CupTourDispatchSuspend, CupTourDispatchResume, CupTourDispatchLeave};

namespace {

// What tells one member from the other: its state, its record's fields and
// its neighbours.
struct KnockoutMember {
    FixtureRow* rows;
    int32_t* roundTeams;
    int32_t* done;
    int32_t* pending;
    int32_t* roundStart;
    int32_t* roundOver;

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

const KnockoutMember kCup = {cup::KnockoutRows,
                             &cup::KnockoutRoundTeams,
                             &cup::KnockoutDone,
                             &cup::KnockoutPending,
                             &cup::KnockoutRoundStart,
                             &cup::KnockoutRoundOver,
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

const KnockoutMember kKnockoutDispatchWorldCup = {worldcup::KnockoutRows,
                                                  &worldcup::KnockoutRoundTeams,
                                                  &worldcup::KnockoutDone,
                                                  &worldcup::KnockoutPending,
                                                  &worldcup::KnockoutRoundStart,
                                                  &worldcup::KnockoutRoundOver,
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
    std::memset(m.rows, 0, sizeof(FixtureRow) * KNOCKOUT_ROWS);
    int32_t count = 0;
    const FixtureRow* block = *m.stage <= m.maxStage ? m.block(*m.stage, &count) : nullptr;
    if (!block) return;
    std::memcpy(m.rows, block, sizeof(FixtureRow) * count);
    *m.roundTeams = 2 << *m.stage;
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
    MatchTeams[0] = home.team;
    MatchTeams[1] = away.team;
    if (home.kind == KIND_COMPUTER) SideComputer[0] = 1;
    if (away.kind == KIND_COMPUTER) SideComputer[1] = 1;
    *m.pending = 1;
}

bool HasHuman(const KnockoutMember& m, const FixtureRow& row) {
    return Side(m, row.home).kind == KIND_HUMAN || Side(m, row.away).kind == KIND_HUMAN;
}

void Decided(const KnockoutMember& m) {
    ++*m.nextFixture;
    ++*m.done;
    *m.stageMatchesDone = *m.done;
}

void Frame(const KnockoutMember& m) {
    for (;;) {
        if (*m.finalPlayed) {
            ShowMainPage(m);
            *m.pending = 0;
            return;
        }
        if (*m.roundStart) {
            *m.roundStart = 0;
            *m.nextFixture = *m.stageMatchesDone = 0;
            if (!HasHuman(m, m.rows[0])) *m.pending = 0;
            else if (!m.rows[0].played) HandOver(m, m.rows[0]);
            ShowMainPage(m);
            return;
        }
        if (*m.roundOver) {
            WinnersAdvance(m);
            *m.stageMatchesDone = *m.nextFixture = 0;
            ShowMainPage(m);
            *m.pending = 0;
            *m.roundOver = 0;
            if (m.copyAfterAdvance) RoundCopy(m);
            else std::memset(m.rows, 0, sizeof(FixtureRow) * KNOCKOUT_ROWS);
            return;
        }
        int32_t matches = *m.roundTeams / 2;
        // The walk never passes the stage's last match: only a damaged
        // record could lead it to the end marker.
        if (*m.nextFixture >= matches) *m.done = matches;
        if (*m.done == matches) {
            *m.done = *m.stageMatchesDone = 0;
            *m.roundOver = *m.advancePending = 1;
            ShowMainPage(m);
            *m.pending = 0;
            return;
        }
        int32_t at = *m.nextFixture;
        FixtureRow& row = m.rows[at];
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
            *m.pending = 0;
            return;
        }
    }
}

// The resume's recording of the handed-over match (everything but the
// member's enter).
void Record(const KnockoutMember& m) {
    if (*m.roundOver) RoundCopy(m);
    if (*m.finalPlayed) *m.done = *m.nextFixture = 0;
    if (*m.pending != 1) return;
    m.matchPlayed();
    int32_t at = *m.nextFixture;
    if (at < 0 || at >= KNOCKOUT_ROWS - 1) return;
    FixtureRow& row = m.rows[at];
    CompHandedOverResult(row, Side(m, row.home).kind == KIND_HUMAN, Side(m, row.away).kind == KIND_HUMAN);
    if (row.played) RowStore(m, row, at);
    SideComputer[0] = SideComputer[1] = 0;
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
        cup::KnockoutRoundStart = 0;
        cup::KnockoutRoundOver = 0;
        if (r.AdvancePending) {
            WinnersAdvance(kCup);
            r.NextFixture = 0;
            r.StageMatchesDone = 0;
        }
        cup::KnockoutDone = r.StageMatchesDone;
        CupEntryState = -1;
    }
    if (CupEntryState == 0) {
        cup::KnockoutDone = 0;
        CupEntryState = -2;
        cup::KnockoutRoundStart = 1;
        cup::KnockoutRoundOver = 0;
    }
    RoundCopy(kCup);
    cup::KnockoutPending = 0;
}

void CupTourDispatchFrame() {
    CompReturnScreen = &CupTourDispatchScreen;
    Frame(kCup);
}

void CupTourDispatchSuspend() {}

void CupTourDispatchResume() {
    Record(kCup);
    CupTourDispatchLoad();
    cup::KnockoutPending = 0;
}

void CupTourDispatchLeave() {
    if (CupTourRecord.FinalPlayed) cup::KnockoutDone = 0;
}

// ----------------------------------------------------------------- world cup

void WorldCupKnockoutRoundCopy() { RoundCopy(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutAdvance() { WinnersAdvance(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutFrame() { Frame(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutRecord() { Record(kKnockoutDispatchWorldCup); }
void WorldCupKnockoutLeave() {
    if (WorldCupRecord.Phase == 1 && WorldCupRecord.FinalPlayed) worldcup::KnockoutDone = 0;
}

void KnockoutDispatchReset() {
    std::memset(cup::KnockoutRows, 0, sizeof cup::KnockoutRows);
    std::memset(worldcup::KnockoutRows, 0, sizeof worldcup::KnockoutRows);
    cup::KnockoutRoundTeams = cup::KnockoutDone = cup::KnockoutPending = 0;
    cup::KnockoutRoundStart = cup::KnockoutRoundOver = 0;
    worldcup::KnockoutRoundTeams = worldcup::KnockoutDone = worldcup::KnockoutPending = 0;
    worldcup::KnockoutRoundStart = worldcup::KnockoutRoundOver = 0;
    CupEntryState = 0;
    CupTourDispatchScreen.StackIndex = -1;
}
