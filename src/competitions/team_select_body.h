// The one body of the three selection members, driven by a member table.
#pragma once
#include <cstdint>

#include "competitions/team_select_comp.h"

struct TeamSelectMember {
    const char* file;  // named in the member's reports
    TeamSelectState* state;
    ScreenRecord* screen;
    uint16_t* size;  // the size, kept in the record of the competition set up
    int32_t freshSize;
    int32_t sizeTable;  // 0: 4, 6 ... 20 by steps of 2; 1: {4, 8, 16, 32}
    int32_t sizeFixed;  // 1: the size arrows are built inactive
    // Builds the pairing and, when it succeeds, the competition's record
    // from CompetitionTeamList: 1 started, 0 not.
    int32_t (*start)(int32_t size);
    ScreenRecord* dispatcher;
    int32_t* entryState;
    int32_t gameMode;
    void (*selClear)();
    void (*selInit)();
    int32_t (*selCount)();
};

void TeamSelectBodyLoad(const TeamSelectMember& m);
void TeamSelectBodyFrame(const TeamSelectMember& m);
void TeamSelectBodyResume(const TeamSelectMember& m);
void TeamSelectBodySuspend(const TeamSelectMember& m);
void TeamSelectBodyLeave(const TeamSelectMember& m);
void TeamSelectBodyDrawBox(const TeamSelectMember& m, int32_t box, SurfaceInt* target);
void TeamSelectBodyDrawBoxes(const TeamSelectMember& m, int32_t position, SurfaceInt* target);
void TeamSelectBodyDrawName(const TeamSelectMember& m, int32_t box, int32_t team, SurfaceInt* target);
void TeamSelectBodyDrawCounter(const TeamSelectMember& m, int32_t box, int32_t count, int32_t size, SurfaceInt* target);
