// The competitions' save files (see comp_save.h): each kind's live record
// written whole into a slot, and a slot read whole and checked before the
// live state takes it, so a missing, short or damaged file fails its load
// and leaves the running game as it was.
#include "competitions/comp_save.h"

#include <cstring>
#include <memory>
#include <string>

#include "competitions/knockout_dispatch.h"
#include "competitions/league_dispatch.h"
#include "competitions/worldcup_dispatch.h"
#include "engine/screen.h"
#include "frontend/options.h"
#include "match/lineup.h"
#include "match/teamdb.h"
#include "matchstate/host.h"
#include "platform/platfile.h"

namespace {

// One image per kind, shared by the writer and the reader.
LeagueSaveFile gLeagueImage;
WorldCupSaveFile gWorldCupImage;
CupTourSaveFile gCupTourImage;

// A competition kind's live record, image and record check.
template <class Block>
struct CompKind {
    CompSaveFile<Block>* image;
    Block* live;
    std::string (*check)(const void*, size_t);
    int32_t magic;
    int32_t gameMode;
};

template <class Block>
bool CompWrite(const CompKind<Block>& k, int32_t kind, const char* path, const char* text) {
    SaveDescriptionSet(k.image->Description, text);
    std::memcpy(&k.image->Record, k.live, sizeof(Block));
    k.image->Kind = kind;
    k.image->Unused = 0;
    k.image->Magic = k.magic;
    return SaveImageWrite(path, k.image, sizeof *k.image);
}

template <class Block>
bool CompRead(const CompKind<Block>& k, int32_t kind, const char* path, std::string& why) {
    auto image = std::make_unique<CompSaveFile<Block>>();
    if (!SaveImageRead(path, image.get(), sizeof *image, why)) return false;
    if (image->Kind != kind) {
        why = "has kind " + std::to_string(image->Kind) + ", not " + std::to_string(kind);
        return false;
    }
    if (image->Magic != k.magic) {
        why = "has magic " + std::to_string(image->Magic) + ", not " + std::to_string(k.magic);
        return false;
    }
    why = k.check(&image->Record, sizeof(Block));
    if (!why.empty()) return false;
    // The settings go live and, through a won competition's reward, into
    // option.dat: they keep option.dat's ranges.
    GameOptionClamp(&image->Record.Settings, PlatHostPath(path).c_str());
    *k.image = *image;
    std::memcpy(k.live, &image->Record, sizeof(Block));
    // The database tables are loaded once; the record's copies then replace
    // the players, teams and tactics. Capabilities are not saved.
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    std::memcpy(TeamTables.TeamTable, k.live->Teams, sizeof TeamTables.TeamTable);
    std::memcpy(TeamTables.TeamTacticTable, k.live->Tactics, sizeof TeamTables.TeamTacticTable);
    std::memcpy(TeamTables.PlayerTable, k.live->Players, sizeof TeamTables.PlayerTable);
    // The competition plays with its settings; the unlock flags and the draw
    // choice stay the live ones (an unlock earned after the save is never
    // taken back, a knock-out's zeroed draw choice is the record's alone),
    // and the player's own settings are held for the reward and the main
    // menu (a save made in another folder, or by another player, carries
    // settings that are not his).
    PlayerSettingsHold();
    GameOptionBlock settings = k.live->Settings;
    std::memcpy(settings.unlock, LiveSetup.options.unlock, sizeof settings.unlock);
    settings.levelScoreEnds = LiveSetup.options.levelScoreEnds;
    LiveSetup.options = settings;
    LiveSetup.gameMode = k.gameMode;
    return true;
}

const CompKind<LeagueBlock> kLeagueSave{&gLeagueImage, &LeagueRecord, LeagueRecordCheck, SAVE_MAGIC_LEAGUE,
                                        GAME_MODE_LEAGUE};
const CompKind<WorldCupBlock> kWorldCupSave{&gWorldCupImage, &WorldCupRecord, WorldCupRecordCheck, SAVE_MAGIC_WORLD_CUP,
                                            GAME_MODE_WORLD_CUP};
const CompKind<CupTourBlock> kCupTourSave{&gCupTourImage, &CupTourRecord, CupTourRecordCheck, SAVE_MAGIC_CUP_TOUR,
                                          GAME_MODE_CUP_TOUR};

}  // namespace

bool CompSaveWrite(int32_t kind, const char* path, const char* label) {
    switch (kind) {
    case SAVE_KIND_LEAGUE: return CompWrite(kLeagueSave, kind, path, label);
    case SAVE_KIND_WORLD_CUP: return CompWrite(kWorldCupSave, kind, path, label);
    case SAVE_KIND_CUP_TOUR: return CompWrite(kCupTourSave, kind, path, label);
    default: return false;
    }
}

bool CompSaveRead(int32_t kind, const char* path, std::string& why) {
    switch (kind) {
    case SAVE_KIND_LEAGUE: return CompRead(kLeagueSave, kind, path, why);
    case SAVE_KIND_WORLD_CUP: return CompRead(kWorldCupSave, kind, path, why);
    case SAVE_KIND_CUP_TOUR: return CompRead(kCupTourSave, kind, path, why);
    default: why = "is no competition"; return false;
    }
}

void CompSaveResume(int32_t kind) {
    switch (kind) {
    case SAVE_KIND_LEAGUE:
        LeagueEntryState = 1;
        ScreenPush(&LeagueDispatchScreen);
        break;
    case SAVE_KIND_WORLD_CUP:
        WorldCupEntryState = 1;
        ScreenPush(&WorldCupDispatchScreen);
        break;
    case SAVE_KIND_CUP_TOUR:
        CupEntryState = 1;
        ScreenPush(&CupTourDispatchScreen);
        break;
    default: break;
    }
}

void CompSaveReset() {
    gLeagueImage = {};
    gWorldCupImage = {};
    gCupTourImage = {};
}
