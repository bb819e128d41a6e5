// Save files. Every write goes through the atomic pair, so a crash mid-save
// never leaves half a slot; every read takes the whole file into a cleared
// image and checks it before anything live changes, so a missing, short or
// damaged file fails its load and leaves the running game as it was.
#include "frontend/save_util.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BallMote/bmpitch.h"
#include "engine/settings.h"
#include "frontend/frontend_internal.h"
#include "frontend/options.h"
#include "match/playermodel.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "ui2d/write_string2.h"

ReplaySetupBlock ReplaySetup;
int32_t RequestedSaveKind = SAVE_KIND_LEAGUE;
int32_t SaveScreenKind = SAVE_KIND_LEAGUE;
int32_t LoadScreenKind = SAVE_KIND_LEAGUE;
int32_t SaveTeamIndex = 0;
int32_t LoadFailed = 0;
int32_t LoadDone = 0;
TextBox SaveMenuText[SAVE_PAGE_ROWS];
SaveCompetitionHooks SaveCompetitions;

namespace {

// Why the last load failed, as its debug line says.
std::string gLoadFault;
// Why the last save failed, as its page shows it.
std::string gSaveFault;
const char* const kNoSlot = "NOT SAVED - NO SLOT";

const char* const kKindWord[SAVE_KINDS] = {"league", "quenorwc", "cuptour", "team", "replay", "arcade"};

// One image per kind, shared by the writer and the reader.
TeamSaveFile gTeamImage;
ReplayFileHead gReplayImage;
// The scans' one result buffer.
char gScanText[SAVE_DESCRIPTION_BYTES];

// A recording as ReplaySave writes it, at its longest.
constexpr size_t kRecordingMax = size_t(REC_HEADER_BYTES) + REPLAY_SETUP_BYTES + L_RECORD_BUFFER;

// The set-up block travels as the recorder's user block: the scene's
// start-up registers it, and a replay written or read before that must carry
// it all the same.
void SetupBlockRegister() {
    if (ObjectTable[0].dim != REPLAY_SETUP_BYTES) RecRegisterType(0, ObjectTable[0].handler, REPLAY_SETUP_BYTES);
}

void SaveUtilDebug(const std::string& line) { OutputDebugString((line + "\n").c_str()); }

const char* ScanResult(char* description) {
    description[SAVE_LABEL_MAX] = 0;
    std::snprintf(gScanText, sizeof gScanText, "%s", description);
    return gScanText;
}

// Reads the whole file: 0 when it does not open, else the bytes read (at
// most limit; one more than wanted tells a long file).
size_t ReadWhole(const char* path, void* image, size_t limit, bool* opened) {
    FILE* f = PlatFileOpen(path, "rb");
    *opened = f != nullptr;
    if (!f) return 0;
    PlatFileGuard guard(f);
    return std::fread(image, 1, limit, f);
}

// A failed save's reason as the player reads it on the page: a few words in
// the capitals, digits, spaces and "-" that the 2D and the 3D letters both
// draw, at most as long as a replay's name so that a slot's box holds it.
// A file the game will not write over is refused; the others failed.
std::string SaveFaultText(int err) {
    switch (err) {
    case PLAT_EREADONLY: return "REFUSED - READ-ONLY";
    case PLAT_ESTICKY: return "REFUSED - NOT OWNER";
    case EISDIR: return "REFUSED - A FOLDER";
    case ELOOP: return "REFUSED - LINK LOOP";
    case PLAT_ENOTREG: return "REFUSED - NOT A FILE";
    case ENOENT: return "NOT SAVED - NO FOLDER";
    case EACCES: return "NOT SAVED - NO ACCESS";
    case EROFS: return "NOT SAVED - READ-ONLY";
    case ENOSPC:
    case EDQUOT: return "NOT SAVED - DISK FULL";
    default: return "NOT SAVED - DISK ERROR";
    }
}

// The debug line of a save that failed: why, and what the slot holds now
// (an empty slot stays empty, it keeps no file); the page's words for it.
void SaveFailed(const char* path, int err) {
    gSaveFault = SaveFaultText(err ? err : EIO);
    const std::string host = PlatResolvePath(path);
    struct stat st;
    // A link that loops or leads to no file holds no save: the slot keeps
    // its link, not an old file.
    const bool had = ::stat(host.c_str(), &st) == 0;
    const bool link = !had && ::lstat(host.c_str(), &st) == 0;
    SaveUtilDebug(std::string("save: ") + PlatHostPath(path) +
                  " could not be written: " + PlatErrorText(err ? err : EIO) +
                  (had    ? "; the slot keeps its old file"
                   : link ? "; the slot keeps its link, which leads to no file, and stays empty"
                          : "; the slot stays empty"));
}

}  // namespace

void SaveDescriptionSet(char* description, const char* text) {
    std::memset(description, 0, SAVE_DESCRIPTION_BYTES);
    if (text) std::snprintf(description, SAVE_DESCRIPTION_BYTES, "%.23s", text);
}

bool SaveImageRead(const char* path, void* image, size_t size, std::string& why) {
    static std::vector<uint8_t> buffer;
    buffer.assign(size + 1, 0);
    bool opened = false;
    const size_t n = ReadWhole(path, buffer.data(), buffer.size(), &opened);
    if (!opened) {
        why = "does not open: " + PlatErrorText(PlatFileOpenError());
        return false;
    }
    if (n != size) {
        why = n > size ? "is longer than " + std::to_string(size) + " bytes"
                       : "holds " + std::to_string(n) + " of " + std::to_string(size) + " bytes";
        return false;
    }
    std::memcpy(image, buffer.data(), size);
    return true;
}

bool SaveImageWrite(const char* path, const void* image, size_t size) {
    int err = 0;
    if (PlatFileWriteAtomic(path, image, size, &err)) return true;
    SaveFailed(path, err);
    return false;
}

namespace {

// A saved team names rows of the tables and tactics the team AI can play.
std::string TeamImageCheck(const TeamSaveFile& t) {
    if (t.Kind != SAVE_KIND_TEAM) return "has kind " + std::to_string(t.Kind) + ", not 3";
    if (t.Magic != SAVE_MAGIC_TEAM) return "has magic " + std::to_string(t.Magic) + ", not 800";
    if (t.TeamIndex < 0 || t.TeamIndex >= NUM_TEAMS)
        return "team index " + std::to_string(t.TeamIndex) + " outside 0-34";
    if (std::memchr(t.Team.name, 0, sizeof t.Team.name) == nullptr) return "team name not terminated";
    for (int32_t p = 0; p < SQUAD_SIZE; ++p)
        if (t.Team.squad[p] < 0 || t.Team.squad[p] >= NUM_PLAYER_RECORDS)
            return "squad place " + std::to_string(p) + " names player " + std::to_string(t.Team.squad[p]);
    for (int32_t e = 0; e < 3; ++e) {
        const TacticEntry& x = t.Tactics.entries[e];
        if (x.number < 0 || x.number >= NUM_TACTICS || x.first < 0 || x.first > 3 || x.second < 0 || x.second > 2)
            return "tactic line " + std::to_string(e) + " is damaged";
    }
    return "";
}

void LoadFail(const char* path, const std::string& why) {
    SaveUtilDebug(std::string("load: ") + PlatHostPath(path) + " " + why + "; nothing was loaded");
    gLoadFault = why;
    LoadFailed = 1;
    LoadDone = 0;
}

// A replay's set-up block and recording header, as ReplayLoad accepts them.
std::string ReplayRecordingCheck(const uint8_t* rec, size_t size) {
    if (size < size_t(REC_HEADER_BYTES) + REPLAY_SETUP_BYTES) return "has no whole recording header";
    int32_t h[3];
    std::memcpy(h, rec, sizeof h);
    const RecHeader head = {h[0], h[1], h[2]};
    if (head.FrameCount < 0 || head.FrameCount > REC_RING_FRAMES)
        return "records " + std::to_string(head.FrameCount) + " frames";
    if (head.FrameLength == -1) {
        if (head.FrameCount != 0 || head.FirstFrame != 0) return "has a damaged recording header";
    } else if (head.FrameLength < 1 || int64_t(head.FrameLength) * head.FrameCount > L_RECORD_BUFFER ||
               head.FrameLength > REC_MAX_FRAME_LENGTH) {
        return "has frames of " + std::to_string(head.FrameLength) + " bytes";
    } else if (head.FrameCount < REC_RING_FRAMES ? head.FirstFrame != 0
                                                 : head.FirstFrame < 0 || head.FirstFrame >= REC_RING_FRAMES) {
        return "has a damaged recording header";
    }
    const size_t frames = head.FrameLength > 0 ? size_t(head.FrameLength) * size_t(head.FrameCount) : 0;
    const size_t want = size_t(REC_HEADER_BYTES) + REPLAY_SETUP_BYTES + frames;
    if (size != want) return "holds " + std::to_string(size) + " recording bytes, not " + std::to_string(want);
    ReplaySetupBlock setup;
    std::memcpy(&setup, rec + REC_HEADER_BYTES, sizeof setup);
    for (int32_t side = 0; side < 2; ++side)
        if (setup.Teams[side] < 0 || setup.Teams[side] >= NUM_TEAMS)
            return "names team " + std::to_string(setup.Teams[side]);
    if (std::memchr(setup.Venue, 0, sizeof setup.Venue) == nullptr) return "has a venue name without its end";
    if (PitchFind(setup.Venue) < 0) return std::string("names the unknown venue \"") + setup.Venue + "\"";
    // Every frame's records, as the recorder will play them.
    const std::string walk =
        RecFramesCheck(rec + REC_HEADER_BYTES + REPLAY_SETUP_BYTES, head.FrameCount, head.FrameLength);
    if (!walk.empty()) return "has a damaged recording: " + walk;
    return "";
}

// The twelve footballers can be dressed from the data tree.
std::string ReplayProfilesCheck(const FootballerProfile* profiles) {
    for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) {
        bool asked = false;
        for (int32_t i = 0; i < j && !asked; ++i)
            asked = profiles[i].ModelVariant == profiles[j].ModelVariant &&
                    profiles[i].FaceNumber == profiles[j].FaceNumber;
        if (asked) continue;
        const std::string why = PlayerLookCheck(profiles[j].ModelVariant, profiles[j].FaceNumber);
        if (!why.empty()) return "has footballer " + std::to_string(j) + " of " + why;
    }
    return "";
}

// Reads a replay file whole into file (n bytes) and its head; "" when it can
// be loaded, else why not.
std::string ReplayFileRead(const char* path, std::vector<uint8_t>& file, size_t* n, ReplayFileHead* head) {
    file.assign(sizeof(ReplayFileHead) + kRecordingMax + 1, 0);
    bool opened = false;
    *n = ReadWhole(path, file.data(), file.size(), &opened);
    if (!opened) return "does not open: " + PlatErrorText(PlatFileOpenError());
    if (*n < sizeof *head) return "holds " + std::to_string(*n) + " bytes, short of its 852-byte head";
    std::memcpy(head, file.data(), sizeof *head);
    if (head->Kind != SAVE_KIND_REPLAY) return "has kind " + std::to_string(head->Kind) + ", not 4";
    if (head->Magic != SAVE_MAGIC_REPLAY) return "has magic " + std::to_string(head->Magic) + ", not 900";
    const std::string why = ReplayRecordingCheck(file.data() + sizeof *head, *n - sizeof *head);
    return why.empty() ? ReplayProfilesCheck(head->Profiles) : why;
}

}  // namespace

bool SaveFileName(int32_t kind, int32_t slot, char* out, size_t size) {
    if (kind < 0 || kind >= SAVE_KINDS || slot < 1 || slot > SAVE_MAX_SLOT || !out || size == 0) return false;
    const int n = slot < 10 ? std::snprintf(out, size, "%s.00%d", kKindWord[kind], int(slot))
                            : std::snprintf(out, size, "%s.0%d", kKindWord[kind], int(slot));
    return n > 0 && size_t(n) < size;
}

bool SaveFilePath(int32_t kind, int32_t slot, char* out, size_t size) {
    char name[32];
    if (!SaveFileName(kind, slot, name, sizeof name)) return false;
    const int n = std::snprintf(out, size, "%s%s%s", DataRoot, "\\data\\save\\", name);
    return n > 0 && size_t(n) < size;
}

const char* SaveSlotsScan(int32_t slot, int32_t kind) {
    gScanText[0] = 0;
    char path[600];
    if (!SaveFilePath(kind, slot, path, sizeof path)) return gScanText;
    bool opened = false;
    switch (kind) {
    case SAVE_KIND_LEAGUE:
    case SAVE_KIND_WORLD_CUP:
    case SAVE_KIND_CUP_TOUR:
    case SAVE_KIND_TEAM: {
        // The label is all a scan needs; the rest of the image is not
        // trusted until a load checks it.
        char description[SAVE_DESCRIPTION_BYTES] = {};
        const size_t n = ReadWhole(path, description, sizeof description, &opened);
        if (opened && n == sizeof description) return ScanResult(description);
        return gScanText;
    }
    default: {
        FILE* f = PlatFileOpen(path, "rb");
        if (f) std::fclose(f);
        return gScanText;
    }
    }
}

bool SaveGameWrite(int32_t row) {
    gSaveFault.clear();
    char path[600];
    if (row < 11 || row >= SAVE_PAGE_ROWS || !SaveFilePath(SaveScreenKind, row - 10, path, sizeof path)) {
        gSaveFault = kNoSlot;
        return false;
    }
    const char* text = SaveMenuText[row].text;
    switch (SaveScreenKind) {
    case SAVE_KIND_LEAGUE:
    case SAVE_KIND_WORLD_CUP:
    case SAVE_KIND_CUP_TOUR:
        if (!SaveCompetitions.Write) {
            gSaveFault = kNoSlot;
            return false;
        }
        return SaveCompetitions.Write(SaveScreenKind, path, text);
    case SAVE_KIND_TEAM: {
        const int32_t team = SaveTeamIndex >= 0 && SaveTeamIndex < NUM_TEAMS ? SaveTeamIndex : 0;
        SaveDescriptionSet(gTeamImage.Description, text);
        gTeamImage.Team = TeamTables.TeamTable[team];
        gTeamImage.Tactics = TeamTables.TeamTacticTable[team];
        gTeamImage.TeamIndex = team;
        gTeamImage.Kind = SAVE_KIND_TEAM;
        gTeamImage.Unused = 0;
        gTeamImage.Magic = SAVE_MAGIC_TEAM;
        return SaveImageWrite(path, &gTeamImage, sizeof gTeamImage);
    }
    default: return true;
    }
}

const std::string& SaveFault() { return gSaveFault; }

void LoadGameRead(int32_t row, int32_t first) {
    const int32_t kind = LoadScreenKind;
    if (kind < SAVE_KIND_LEAGUE || kind > SAVE_KIND_TEAM) return;
    char path[600];
    if (!SaveFilePath(kind, row - 11 + first, path, sizeof path)) {
        LoadFailed = 1;
        LoadDone = 0;
        SaveUtilDebug("load: no slot " + std::to_string(row - 11 + first));
        return;
    }
    std::string why;
    bool ok = false;
    switch (kind) {
    case SAVE_KIND_LEAGUE:
    case SAVE_KIND_WORLD_CUP:
    case SAVE_KIND_CUP_TOUR:
        if (SaveCompetitions.Read) ok = SaveCompetitions.Read(kind, path, why);
        else why = "is a competition, which this program does not load";
        break;
    default: {
        TeamSaveFile image{};
        ok = SaveImageRead(path, &image, sizeof image, why);
        if (ok) why = TeamImageCheck(image);
        ok = ok && why.empty();
        if (ok) {
            gTeamImage = image;
            TeamTables.TeamTable[image.TeamIndex] = image.Team;
            TeamTables.TeamTacticTable[image.TeamIndex] = image.Tactics;
        }
        break;
    }
    }
    if (!ok) {
        LoadFail(path, why);
        return;
    }
    gLoadFault.clear();
    LoadFailed = 0;
    LoadDone = 1;
}

const std::string& LoadFault() { return gLoadFault; }

void SaveTeamIndexSet(int32_t team) {
    ValueClamp(&team, 0, NUM_TEAMS - 1);
    SaveTeamIndex = team;
}

const char* ReplaySlotsScan(int32_t slot) {
    gScanText[0] = 0;
    char path[600];
    if (slot > REPLAY_SLOTS || !SaveFilePath(SAVE_KIND_REPLAY, slot, path, sizeof path)) return gScanText;
    // A file that would not load (missing, not a replay, or damaged) is an
    // empty slot.
    static std::vector<uint8_t> file;
    size_t n = 0;
    ReplayFileHead head{};
    if (!ReplayFileRead(path, file, &n, &head).empty()) return gScanText;
    gReplayImage = head;
    return ScanResult(gReplayImage.Description);
}

bool ReplaySave(int32_t slot, const char* description) {
    gSaveFault.clear();
    char path[600];
    if (slot > REPLAY_SLOTS || !SaveFilePath(SAVE_KIND_REPLAY, slot, path, sizeof path)) {
        gSaveFault = kNoSlot;
        return false;
    }
    SaveDescriptionSet(gReplayImage.Description, description);
    gReplayImage.Kind = SAVE_KIND_REPLAY;
    gReplayImage.Slot = slot;
    gReplayImage.Magic = SAVE_MAGIC_REPLAY;
    std::memcpy(gReplayImage.Profiles, Footballers.Profiles, sizeof gReplayImage.Profiles);
    // The set-up block names the line-up's teams and the venue, so the
    // replay choice can build the same scene.
    std::memset(&ReplaySetup, 0, sizeof ReplaySetup);
    ReplaySetup.Teams[0] = LineupTeams.MatchTeamIndex[0];
    ReplaySetup.Teams[1] = LineupTeams.MatchTeamIndex[1];
    std::snprintf(ReplaySetup.Venue, sizeof ReplaySetup.Venue, "%s", LiveSetup.venue);
    SetupBlockRegister();
    PlatAtomicFile out(path);
    bool ok = out.file() && std::fwrite(&gReplayImage, 1, sizeof gReplayImage, out.file()) == sizeof gReplayImage &&
              RecSave(out.file(), &ReplaySetup) == 1;
    const int writeErr = ok ? 0 : out.error() ? out.error() : PlatWriteError();
    ok = ok && out.Commit();
    if (!ok) SaveFailed(path, writeErr ? writeErr : out.error());
    return ok;
}

int32_t ReplayLoad(int32_t slot) {
    char path[600];
    if (slot > REPLAY_SLOTS || !SaveFilePath(SAVE_KIND_REPLAY, slot, path, sizeof path)) {
        LoadFailed = 1;
        SaveUtilDebug("load: no replay slot " + std::to_string(slot));
        return 0;
    }
    static std::vector<uint8_t> file;
    size_t n = 0;
    ReplayFileHead head{};
    std::string why = ReplayFileRead(path, file, &n, &head);
    if (why.empty()) {
        // Checked whole: the recorder starts empty and takes the recording.
        SetupBlockRegister();
        RecInit();
        FILE* rec = fmemopen(file.data() + sizeof head, n - sizeof head, "rb");
        const int32_t loaded = rec ? RecLoad(rec, &ReplaySetup) : 0;
        if (rec) std::fclose(rec);
        if (!loaded) why = "has a recording the recorder refused";
    }
    if (!why.empty()) {
        SaveUtilDebug(std::string("load: ") + PlatHostPath(path) + " " + why + "; the replay was not loaded");
        LoadFailed = 1;
        return 0;
    }
    for (FootballerProfile& p : head.Profiles) p.Name[FOOTBALLER_NAME_BYTES - 1] = 0;
    head.Description[SAVE_LABEL_MAX] = 0;
    gReplayImage = head;
    std::memcpy(Footballers.Profiles, gReplayImage.Profiles, sizeof gReplayImage.Profiles);
    LoadFailed = 0;
    return 1;
}

const FootballerProfile* ReplayLoadedProfiles() { return gReplayImage.Profiles; }

void SaveFilesReset() {
    gTeamImage = {};
    gReplayImage = {};
    ReplaySetup = {};
    gScanText[0] = 0;
    RequestedSaveKind = SaveScreenKind = LoadScreenKind = SAVE_KIND_LEAGUE;
    SaveTeamIndex = 0;
    LoadFailed = LoadDone = 0;
    gLoadFault.clear();
    gSaveFault.clear();
    for (TextBox& b : SaveMenuText) b = {};
}
