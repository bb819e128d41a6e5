#include "frontend/unlock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/fatal.h"
#include "frontend/frontend_internal.h"
#include "frontend/options.h"
#include "match/lineup.h"
#include "platform/platfile.h"
#include "platform/win32.h"

const int32_t StarPlayerRow[NUM_STAR_FLAGS] = {197, 212, 196, 198, 214, 193, 203, 195,
                                               202, 199, 192, 201, 211, 194, 200, 213};
UnlockListRecord UnlockList;
int32_t PlayerUse[NUM_PLAYER_USE];

namespace {
constexpr char kPlayerUseFile[] = "PlayerUse.dat";
// Lists the reward's two temporaries while they are renamed.
constexpr char kRewardJournal[] = "reward.jnl";

// Set for the rest of the run once "PlayerUse.dat" is there but may not be
// replaced, by option.dat's rule: it did not open or read (anything but
// "does not exist"), or it is read-only. The run goes on without writing
// it rather than put a list over what it could not read, or over the
// player's wish that the file stays as it is.
bool gPlayerUseKept = false;

void KeepPlayerUse(const std::string& why) {
    if (gPlayerUseKept) return;
    gPlayerUseKept = true;
    std::fprintf(stderr, "PlayerUse.dat: %s: kept as it is; the star list of this run is not saved to it\n",
                 why.c_str());
}

// Reads the file into out (twenty entries, -1 where the file has no row);
// false when there is no file to read. Finds the file to keep.
bool ReadEntries(int32_t* out) {
    for (int32_t i = 0; i < NUM_PLAYER_USE; ++i) out[i] = -1;
    FILE* f = PlatFileOpen(kPlayerUseFile, "r");
    if (!f) {
        if (const int err = PlatFileOpenError(); err != ENOENT) KeepPlayerUse(PlatErrorText(err));
        return false;
    }
    PlatFileGuard guard(f);
    // Also as root, who may write anything: no write permission at all is
    // the player's wish that the file stays as it is.
    if (PlatFileReadOnly(PlatResolvePath(kPlayerUseFile))) KeepPlayerUse("read-only");
    char line[64];
    errno = 0;
    for (int32_t i = 0; i < NUM_PLAYER_USE && std::fgets(line, sizeof line, f); ++i) {
        // A line longer than the buffer is no number of ours: skip its rest.
        const bool whole = std::strchr(line, '\n') || std::feof(f);
        if (!whole) {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            continue;
        }
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(line, &end, 10);
        const bool digits = end != line;
        while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
        if (!digits || *end != 0 || errno != 0 || v < -1 || v >= NUM_PLAYER_RECORDS) continue;
        out[i] = int32_t(v);
    }
    if (std::ferror(f)) {
        KeepPlayerUse(std::string("cannot be read: ") + PlatErrorText(errno ? errno : EIO));
        for (int32_t i = 0; i < NUM_PLAYER_USE; ++i) out[i] = -1;
        return false;
    }
    return true;
}

struct UnlockInit {
    UnlockInit() {
        UnlockReset();
        // Anything at the reward's journal's name spares the temporaries
        // beside it.
        PlatJournalNameAdd([](const std::string& name) { return name == kRewardJournal; });
    }
} gUnlockInit;
}  // namespace

void UnlockSet(int32_t i) {
    QASSERT(i >= 0 && i < NUM_UNLOCK_FLAGS, "Fatal Error!", "Range Error");
    LiveSetup.options.unlock[i] = 1;
    if (i < NUM_STAR_FLAGS && UnlockList.count < NUM_STAR_FLAGS) UnlockList.flags[UnlockList.count++] = i;
}

int32_t UnlockGet(int32_t i) {
    QASSERT(i >= 0 && i < NUM_UNLOCK_FLAGS, "Fatal Error!", "Range Error");
    return LiveSetup.options.unlock[i];
}

void UnlockListClear() { UnlockList.count = 0; }

void UnlockListCopy(int32_t* out, int32_t* count) {
    for (int32_t i = 0; i < UnlockList.count; ++i) out[i] = UnlockList.flags[i];
    *count = UnlockList.count;
}

void UnlockStarList(int32_t* out, int32_t* count) {
    int32_t n = 0;
    for (int32_t i = 0; i < NUM_STAR_FLAGS; ++i)
        if (LiveSetup.options.unlock[i]) out[n++] = i;
    *count = n;
    for (int32_t i = n; i < NUM_STAR_FLAGS - 1; ++i) out[i] = -1;
}

int32_t StarFlagSpecial(int32_t i) { return i == 0 || i == 6 ? 1 : 0; }

namespace {

// The list the file takes: the stars of the unlock flags, the entries no
// flag fills (16-18) carried from the file as it is (stored, when it was
// read), and the count last. Sets PlayerUse too.
std::string PlayerUseText(const int32_t* stored, bool read) {
    if (read)
        for (int32_t i = NUM_STAR_FLAGS; i < NUM_PLAYER_USE - 1; ++i) PlayerUse[i] = stored[i];
    int32_t set = 0;
    for (int32_t i = 0; i < NUM_STAR_FLAGS; ++i)
        if (LiveSetup.options.unlock[i]) {
            PlayerUse[i] = StarPlayerRow[i];
            ++set;
        }
    PlayerUse[NUM_PLAYER_USE - 1] = set;
    std::string text;
    for (int32_t v : PlayerUse) text += std::to_string(v) + "\n";
    return text;
}

// What a write that failed leaves, said as it is: a link to a missing file
// or a loop holds no old list.
const char* PlayerUseLeft() {
    const std::string host = PlatResolvePath(kPlayerUseFile);
    struct stat st;
    const bool had = ::stat(host.c_str(), &st) == 0;
    const bool link = !had && ::lstat(host.c_str(), &st) == 0;
    return had    ? "the old file stays"
           : link ? "the link stays, leading to no file: the star list is not saved"
                  : "no file is made: the star list is not saved";
}

// The files that are kept as they are (read first), in one phrase, or null.
const char* KeptFiles(int32_t* stored, bool* read) {
    *read = ReadEntries(stored);
    const bool optionKept = GameOptionFileKept();
    return optionKept && gPlayerUseKept ? "option.dat and PlayerUse.dat are kept as they are"
           : optionKept                 ? "option.dat is kept as it is"
           : gPlayerUseKept             ? "PlayerUse.dat is kept as it is"
                                        : nullptr;
}

}  // namespace

void PlayerUseWrite() {
    // The file as it is now: one that may not be replaced stays, and the
    // entries no flag fills (16-18) are carried through it.
    int32_t stored[NUM_PLAYER_USE];
    const bool read = ReadEntries(stored);
    if (gPlayerUseKept) {
        OutputDebugString("PlayerUse.dat: kept as it is, not written\n");
        return;
    }
    const std::string text = PlayerUseText(stored, read);
    // The player's stars are lost with a failed write: said to him, not
    // only to a debugger.
    int err = 0;
    if (!PlatFileWriteAtomic(kPlayerUseFile, text.data(), text.size(), &err))
        std::fprintf(stderr, "PlayerUse.dat: cannot be written: %s; %s\n", PlatErrorText(err).c_str(), PlayerUseLeft());
}

void UnlockCodePlayerUseWrite() {
    // The stars go with their flags: PlayerUse.dat is not written while
    // option.dat, which a reward would give the flags, is kept as it is.
    int32_t stored[NUM_PLAYER_USE];
    bool read = false;
    if (const char* kept = KeptFiles(stored, &read)) {
        std::fprintf(stderr, "%s: the unlock code's stars are not written to PlayerUse.dat\n", kept);
        return;
    }
    PlayerUseWrite();
}

bool CompetitionRewardWrite(std::string* why) {
    // Said on standard error, and handed to the caller to say where the
    // player sees it.
    auto notWritten = [why](const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        if (why) *why = reason;
        return false;
    };
    // The journal is looked for before either writer is made (a writer
    // removes temporaries it takes for stale), and one program at a time
    // writes a reward in this folder, from the reading of the two files
    // to the journal's end: a reward another program wrote meanwhile is
    // read here and kept.
    PlatJournalLock lock(kRewardJournal);
    if (!lock.held())
        return notWritten(lock.error() +
                          "; the reward's unlocks and stars are written to neither option.dat nor PlayerUse.dat");
    if (struct stat st; ::lstat(kRewardJournal, &st) == 0)
        return notWritten(std::string(kRewardJournal) + ": an earlier reward's journal is there (" +
                          (S_ISREG(st.st_mode) ? "unfinished" : "not a file") +
                          "); the reward's unlocks and stars are written to neither option.dat nor PlayerUse.dat. "
                          "The game's or comprun's next start finishes that change where its journal proves it, "
                          "else sets it aside");
    int32_t stored[NUM_PLAYER_USE];
    bool read = false;
    if (const char* kept = KeptFiles(stored, &read))
        return notWritten(std::string(kept) +
                          ": the reward's unlocks and stars are written to neither option.dat nor PlayerUse.dat");
    // Merged into the flags on disk: an unlock another program's reward
    // stored since this run read the file stays, with its star.
    GameOptionBlock disk;
    if (GameOptionRead(&disk))
        for (int32_t i = 0; i < NUM_UNLOCK_FLAGS; ++i)
            if (disk.unlock[i]) LiveSetup.options.unlock[i] = 1;
    // Both or neither: both files are written and reach the disk before
    // either replaces its old one, so a file that cannot be made (a folder
    // that takes no new file, a link into a missing folder, a full disk)
    // keeps the other as it was too.
    const GameOptionBlock own = PlayerSettingsBlock();
    const std::string text = PlayerUseText(stored, read);
    PlatAtomicFile options("option.dat");
    PlatAtomicFile use(kPlayerUseFile);
    if (options.file()) std::fwrite(&own, sizeof own, 1, options.file());
    if (use.file()) std::fwrite(text.data(), 1, text.size(), use.file());
    const bool optionsReady = options.Ready();
    PlatAtomicFile* failed = !optionsReady ? &options : !use.Ready() ? &use : nullptr;
    if (failed)
        return notWritten(std::string(failed == &options ? "option.dat" : kPlayerUseFile) +
                          ": cannot be written: " + PlatErrorText(failed->error()) +
                          "; the reward's unlocks and stars are written to neither option.dat nor PlayerUse.dat");
    // Both reached the disk: the two renames are one change through a
    // journal, which the next start finishes when this run stops between
    // them. Nothing stood at the journal's name above, so one there now is
    // this write's own.
    std::string failure;
    if (!PlatCommitTogether({&options, &use}, kRewardJournal, "reward", failure))
        return notWritten(
            failure + "; the reward's unlocks and stars are " +
            (PlatJournalOnDisk(kRewardJournal)
                 ? "not all written: its journal reward.jnl stays, and the game's or comprun's next start finishes "
                   "the reward from it where it proves it, else puts both files back as they were before it"
                 : "written to neither option.dat nor PlayerUse.dat"));
    return true;
}

std::string RewardFinish(bool* blocked) {
    if (blocked) *blocked = false;
    const PlatJournalOwner owner{{"reward"}, {"option.dat", kPlayerUseFile}, nullptr};
    struct stat st;
    if (::lstat(kRewardJournal, &st) != 0) {
        // Leftovers of runs killed before their journal: nothing lists them,
        // and they go now rather than at the files' next write.
        for (const char* file : {"option.dat", kPlayerUseFile, kRewardJournal})
            PlatRemoveStaleTemps(PlatResolvePath(file));
        return {};
    }
    PlatJournalLock lock(kRewardJournal);
    if (!lock.held()) {
        if (blocked) *blocked = true;
        return std::string(kRewardJournal) + ": " + lock.error() + "; a reward's writing is not finished now";
    }
    const PlatJournalReport r = PlatJournalFinish(kRewardJournal, owner);
    if (r.state == PlatJournalReport::None) return {};
    if (r.state == PlatJournalReport::Finished) {
        std::fprintf(stderr, "%s: a reward's writing stopped half-way; %s\n", kRewardJournal, r.text.c_str());
        return {};
    }
    if (r.retry) {
        // Sound but not renamed yet (a rename failed): the next start tries
        // again.
        if (blocked) *blocked = true;
        return std::string(kRewardJournal) + ": a reward's writing stopped half-way and is not finished yet: " + r.text;
    }
    // What cannot be finished is moved out of the way, never deleted: undone
    // where the copies of the files it replaced prove it (both files as
    // before that reward), else set aside with the files as they stand. The
    // next reward can then be written, and the stopped one can still be
    // looked at where it went.
    const std::string noUndo = PlatJournalUndoWhy(kRewardJournal, owner);
    std::string why, undone;
    const std::string place = PlatJournalSetAside(kRewardJournal, owner, &why, noUndo.empty(), &undone);
    if (place.empty()) {
        if (blocked) *blocked = true;
        return std::string(kRewardJournal) +
               ": a reward's writing that stopped half-way cannot be finished: " + r.text + "; nor set aside: " + why +
               "; option.dat and PlayerUse.dat stay as they stand, and no reward is written while it is there. Move "
               "it out of the game's folder";
    }
    // The place first: the start page's foot shows only a few lines.
    if (noUndo.empty())
        return "A reward's writing stopped half-way and cannot be finished: it is undone and set aside in the folder " +
               place + " of the game's folder; option.dat and PlayerUse.dat are as they were before it" +
               (undone.empty() ? std::string(" (neither had been replaced yet)") : " (put back: " + undone + ")") +
               ". Why: " + r.text + (why.empty() ? "" : " (" + why + ")");
    return "A reward's writing stopped half-way and cannot be finished nor undone: its journal and temporaries are "
           "set aside in the folder " +
           place +
           " of the game's folder; option.dat and PlayerUse.dat are left as they stand, and may hold part of "
           "that reward. Why: " +
           r.text + "; " + noUndo + (why.empty() ? "" : " (" + why + ")");
}

void PlayerUseRead() { ReadEntries(PlayerUse); }

void UnlockReset() {
    gPlayerUseKept = false;
    UnlockList = {};
    for (int32_t& v : PlayerUse) v = -1;
}
