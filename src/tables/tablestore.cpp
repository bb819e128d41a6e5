// The editor's storage layer. Table files are byte streams: record n of every
// language file lies at (n - 1) * 250, whatever the other files hold, so a
// text never moves to another code.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platfile.h"
#include "tables/tables.h"
#include "tables/tables_internal.h"

// The table the editor works on: its kind (error or menu) and number.
int32_t TableKind = TABLE_KIND_ERROR;
int32_t TableNumber = 0;
// Its codes' texts as read, and the six fields a dialog edits.
char EntryTable[TABLE_LAST_CODE + 1][TABLE_LANGUAGES][TABLE_RECORD];
char EditTexts[TABLE_LANGUAGES][TABLE_RECORD];
// The codes the dialogs stand on: the first free one, the one New Code
// fills, the one on screen, and the one Modify Code rewrites.
int32_t NextCode = 0, CurrentCode = 0, ShownCode = 0, EditCode = 0;
// The language whose text repeats another code's (New Code's refusal).
int32_t DuplicateLanguage = 0;
// A field changed since the dialog last wrote; the table chooser closed
// with Cancel.
int32_t ModifiedFlag = 0, ChooserCancelled = 0;

const char* const TableLanguageSuffix[TABLE_LANGUAGES] = {"ita", "eng", "fra", "ted", "ola", "spa"};

namespace {

// The tracked streams, by kind (1, 2): six language files and the index.
FILE* gLang[3][TABLE_LANGUAGES];
// The file names of the open language streams, for the reports.
std::string gLangName[3][TABLE_LANGUAGES];
FILE* gIndex[3];
std::string gFailure;

// The language files as they were when opened: a file another program
// replaced or wrote since is not written over unasked.
struct Seen {
    bool there = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    struct timespec mtime = {};
};
Seen gSeen[3][TABLE_LANGUAGES];

Seen SeenOf(const struct stat& st) {
    Seen s;
    s.there = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    return s;
}

bool SameSeen(const Seen& a, const Seen& b) {
    return a.there == b.there && (!a.there || (a.dev == b.dev && a.ino == b.ino && a.size == b.size &&
                                               a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec));
}

// Anything at a table's journal's name spares every temporary beside it.
const bool gJournalNamesKnown = (PlatJournalNameAdd(TablesJournalNamed), true);

// Remembers what failed: the file and the system's reason (err, else
// errno). Always false.
bool Failed(const std::string& file, int err = 0) {
    gFailure = file + ": " + PlatErrorText(err ? err : errno ? errno : EIO);
    return false;
}

bool KindOk(int32_t kind) { return kind == TABLE_KIND_ERROR || kind == TABLE_KIND_MENU; }

std::string LanguageFile(int32_t kind, int32_t number, int lang) {
    return std::string(TablesStem(kind)) + std::to_string(number) + "." + TableLanguageSuffix[lang];
}

long FileRecords(FILE* f) {
    if (!f || std::fseek(f, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(f);
    return size < 0 ? 0 : size / TABLE_RECORD;
}

// Closes the kind's language streams; false (and the failure kept) when
// one of them could not write what it still held.
bool CloseLanguageFiles(int32_t kind) {
    bool ok = true;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        FILE*& f = gLang[kind][l];
        errno = 0;
        if (f && std::fclose(f) != 0 && ok) ok = Failed(gLangName[kind][l]);
        f = nullptr;
    }
    return ok;
}

// Opens one language file of the current table into its stream.
FILE* OpenLanguage(int32_t kind, int lang, const char* mode) {
    gLangName[kind][lang] = LanguageFile(kind, TableNumber, lang);
    errno = 0;
    FILE* f = PlatFileOpen(gLangName[kind][lang].c_str(), mode);
    gLang[kind][lang] = f;
    struct stat st;
    gSeen[kind][lang] = f && ::fstat(::fileno(f), &st) == 0 ? SeenOf(st) : Seen{};
    return f;
}

// The whole of an open stream; false (with the failure kept) when it cannot
// be read or is larger than any table.
bool ReadStream(FILE* f, const std::string& name, std::string& data) {
    errno = 0;
    if (std::fseek(f, 0, SEEK_END) != 0) return Failed(name);
    const long size = std::ftell(f);
    if (size < 0) return Failed(name);
    if (uint64_t(size) > TABLE_FILE_MAX_BYTES)
        return TablesFailureSet(name + ": " + std::to_string(size) + " bytes, larger than any table (at most " +
                                std::to_string(TABLE_FILE_MAX_BYTES) + ")");
    data.assign(size_t(size), 0);
    std::rewind(f);
    if (size && std::fread(data.data(), 1, data.size(), f) != data.size()) return Failed(name);
    return true;
}

// The first language file that changed on disk since it was opened (another
// program wrote the table), or "".
std::string ChangedOnDisk(int32_t kind) {
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        if (!gLang[kind][l]) continue;
        struct stat st;
        const Seen now = ::stat(PlatResolvePath(gLangName[kind][l].c_str()).c_str(), &st) == 0 ? SeenOf(st) : Seen{};
        if (!SameSeen(now, gSeen[kind][l])) return gLangName[kind][l];
    }
    return "";
}

// The refusal while an earlier change's journal stands at its name, or "".
std::string EarlierJournalWhy(const std::string& journal) {
    struct stat st;
    if (::lstat(journal.c_str(), &st) != 0) return "";
    return journal + ": the journal of an earlier change is still there (" +
           (S_ISREG(st.st_mode) ? "unfinished" : "not a file") +
           "); nothing was written. The editor asks what to do with that change when the table is opened, once "
           "each time the editor is started";
}

// Writes each language's bytes to its file (an empty name: none), whole
// beside itself, and renames the six over the old ones only when all of
// them reached the disk, as one change through the table's journal. False,
// with the failure kept.
bool CommitLanguages(const std::string (&names)[TABLE_LANGUAGES], const std::string (&bytes)[TABLE_LANGUAGES],
                     const std::string& journal) {
    std::unique_ptr<PlatAtomicFile> out[TABLE_LANGUAGES];
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        if (names[l].empty()) continue;
        const std::string& name = names[l];
        out[l] = std::make_unique<PlatAtomicFile>(name.c_str());
        FILE* o = out[l]->file();
        errno = 0;
        if (!o) return Failed(name, out[l]->error());
        if (std::fwrite(bytes[l].data(), 1, bytes[l].size(), o) != bytes[l].size() && !out[l]->error())
            return Failed(name);
        if (!out[l]->Ready()) return Failed(name, out[l]->error());
    }
    // Two language names that are one file (a link beside it): the last
    // language written is what the file holds, as when they were written
    // one after the other.
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        for (int m = l + 1; m < TABLE_LANGUAGES && out[l]; ++m)
            if (out[m] && out[m]->target() == out[l]->target()) out[l].reset();
    std::vector<PlatAtomicFile*> group;
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        if (out[l]) group.push_back(out[l].get());
    if (group.empty()) return true;
    std::string failure;
    std::vector<std::string> renamed;
    if (PlatCommitTogether(group, journal, TablesJournalKind(false, journal), failure, &renamed)) return true;
    if (!PlatJournalOnDisk(journal)) return TablesFailureSet(failure);
    std::string done;
    for (const std::string& r : renamed) done += (done.empty() ? "" : ", ") + r;
    return TablesFailureSet("written: " + (done.empty() ? std::string("none yet") : done) + "; " + failure +
                            "; the next opening of the table finishes the change");
}

// Writes slots first…last into their records of the open language files.
// Each file is written whole beside itself, and the six are renamed over
// the old ones only when all of them reached the disk, as one change
// through the table's journal: a failure (a full disk) leaves every file
// byte for byte as it was, a partial last record too, and a process killed
// between the renames leaves the journal, whose next opening finishes them,
// so a code is in all six languages or in none. The streams then read the
// new files. False, with the failure kept.
bool WriteRecords(int32_t kind, int32_t first, int32_t last) {
    const size_t from = size_t(first - 1) * TABLE_RECORD, to = size_t(last) * TABLE_RECORD;
    // One editor at a time from the journal's look to the journal's
    // removal; the look comes before any writer is made, since a writer
    // removes temporaries it takes for stale.
    const std::string journal = TablesConvertJournal(LanguageFile(kind, TableNumber, 0));
    PlatJournalLock lock(journal);
    if (!lock.held()) return TablesFailureSet(lock.error() + "; nothing was written");
    if (const std::string why = EarlierJournalWhy(journal); !why.empty()) return TablesFailureSet(why);
    // A whole range is written from memory: a table another program wrote
    // since it was read is not written over (no question is asked while
    // the lock is held).
    if (const std::string changed = ChangedOnDisk(kind); !changed.empty())
        return TablesFailureSet(changed + ": changed on disk since it was read; nothing was written");
    std::string bytes[TABLE_LANGUAGES];
    std::vector<std::string> names, datas;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        if (!gLang[kind][l]) continue;
        if (!ReadStream(gLang[kind][l], gLangName[kind][l], bytes[l])) return false;
        names.push_back(gLangName[kind][l]);
        datas.push_back(bytes[l]);
    }
    // Records of another size (a conversion stopped half-way) would be cut
    // and mixed by a write of 250-byte ones.
    if (std::string why = TablesRecordSizeWhy(names, datas); !why.empty())
        return TablesFailureSet(why + " (convert the table with Convert DB first); nothing was written");
    std::string files[TABLE_LANGUAGES];
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        if (!gLang[kind][l]) continue;
        files[l] = gLangName[kind][l];
        std::string& data = bytes[l];
        if (data.size() < to) data.resize(to, 0);
        for (int32_t c = first; c <= last; ++c)
            std::memcpy(&data[from + size_t(c - first) * TABLE_RECORD], EntryTable[c][l], TABLE_RECORD);
    }
    if (!CommitLanguages(files, bytes, journal)) return false;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        if (!gLang[kind][l]) continue;
        std::fclose(gLang[kind][l]);
        gLang[kind][l] = nullptr;
        if (!OpenLanguage(kind, l, "r+b")) return Failed(gLangName[kind][l], PlatFileOpenError());
    }
    return true;
}

// Code `code`'s six records in the disk's bytes (empty past a file's end),
// as the editor's slots hold them.
void RecordsOf(const std::string (&bytes)[TABLE_LANGUAGES], int32_t code, char (*out)[TABLE_RECORD]) {
    const size_t from = size_t(code - 1) * TABLE_RECORD;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        std::memset(out[l], 0, TABLE_RECORD);
        if (bytes[l].size() >= from + TABLE_RECORD) std::memcpy(out[l], bytes[l].data() + from, TABLE_RECORD);
        out[l][TABLE_RECORD - 1] = 0;
    }
}

bool SameRecords(const char (*a)[TABLE_RECORD], const char (*b)[TABLE_RECORD]) {
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        if (std::strncmp(a[l], b[l], TABLE_RECORD) != 0) return false;
    return true;
}

// The texts of two versions of a code that differ, language by language,
// for a question that names both.
std::string Differences(const char (*disk)[TABLE_RECORD], const char (*mine)[TABLE_RECORD]) {
    static const char* const kLanguage[TABLE_LANGUAGES] = {"Italian", "English", "French",
                                                           "German",  "Dutch",   "Spanish"};
    std::string out;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        if (std::strncmp(disk[l], mine[l], TABLE_RECORD) == 0) continue;
        out += std::string("\n") + kLanguage[l] + ": on disk \"" + disk[l] + "\", yours \"" + mine[l] + "\"";
    }
    return out;
}

// Reads the table's six files by name as they are now (another editor may
// have replaced them since the streams were opened): a missing one reads
// empty. False with the failure kept.
bool ReadDisk(int32_t kind, std::string (&bytes)[TABLE_LANGUAGES], std::vector<std::string>& names,
              std::vector<std::string>& datas) {
    names.clear();
    datas.clear();
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        const std::string name = LanguageFile(kind, TableNumber, l);
        uint64_t length = 0;
        const int err = PlatFileReadAll(PlatResolvePath(name.c_str()), bytes[l], TABLE_FILE_MAX_BYTES, &length);
        if (err == EFBIG)
            return TablesFailureSet(name + ": " + std::to_string(length) + " bytes, larger than any table (at most " +
                                    std::to_string(TABLE_FILE_MAX_BYTES) + ")");
        if (err && err != ENOENT) return Failed(name, err);
        names.push_back(name);
        datas.push_back(bytes[l]);
    }
    return true;
}

// Writes code `code`'s six records (EntryTable's slot) into the table's
// files as they are on disk now, read, merged and written under the
// folder's lock: every other code stays as the disk holds it. New Code
// (append) whose code another program took meanwhile takes the next free
// code and says which; Modify Code (base: the code's texts as this editor
// read them) whose code another program changed asks first, naming both
// texts, without the lock, and reads the disk again after the answer. The
// code written, or 0 with the failure kept.
int32_t WriteCode(int32_t kind, int32_t code, const char (*base)[TABLE_RECORD], bool append) {
    const std::string journal = TablesConvertJournal(LanguageFile(kind, TableNumber, 0));
    // Each text padded with zeros, as the editor's records are: whatever a
    // slot held after its text's end is no part of it.
    char mine[TABLE_LANGUAGES][TABLE_RECORD] = {};
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        std::memcpy(mine[l], EntryTable[code][l], strnlen(EntryTable[code][l], TABLE_TEXT_MAX));
    char shown[TABLE_LANGUAGES][TABLE_RECORD] = {};
    bool asked = false;
    std::string moved;
    for (int round = 0;; ++round) {
        std::string question;
        {
            // One editor at a time from the journal's look to the journal's
            // removal; the look comes before any writer is made, since a
            // writer removes temporaries it takes for stale.
            PlatJournalLock lock(journal);
            if (!lock.held()) return TablesFailureSet(lock.error() + "; nothing was written");
            if (const std::string why = EarlierJournalWhy(journal); !why.empty()) return TablesFailureSet(why);
            std::string bytes[TABLE_LANGUAGES];
            std::vector<std::string> names, datas;
            if (!ReadDisk(kind, bytes, names, datas)) return 0;
            if (std::string why = TablesRecordSizeWhy(names, datas); !why.empty())
                return TablesFailureSet(why + "; nothing was written");
            size_t longest = 0;
            for (const std::string& b : bytes) longest = std::max(longest, b.size());
            const int32_t codes = int32_t(std::min<size_t>(longest / TABLE_RECORD, TABLE_LAST_CODE));
            char disk[TABLE_LANGUAGES][TABLE_RECORD];
            RecordsOf(bytes, code, disk);
            if (append && code <= codes) {
                char none[TABLE_LANGUAGES][TABLE_RECORD] = {};
                if (!SameRecords(disk, none)) {
                    // Another program's code is never written over: this
                    // one goes after the last code on disk.
                    const int32_t taken = code;
                    code = codes + 1;
                    if (code > TABLE_LAST_CODE)
                        return TablesFailureSet("code " + std::to_string(taken) + " of table " +
                                                std::to_string(TableNumber) +
                                                " was taken meanwhile by another program, and the table is now full; "
                                                "nothing was written");
                    moved = "Code " + std::to_string(taken) + " was taken meanwhile by another program: these texts " +
                            "are saved as code " + std::to_string(code) + ".";
                    RecordsOf(bytes, code, disk);
                }
            }
            if (!append && !SameRecords(disk, base) && !(asked && SameRecords(disk, shown)) &&
                !SameRecords(disk, mine)) {
                std::memcpy(shown, disk, sizeof shown);
                question = "Code " + std::to_string(code) + " of table " + std::to_string(TableNumber) +
                           " was changed by another program since this editor read it:" + Differences(disk, mine) +
                           "\n\nYes: write yours over it.\nNo: write nothing; the code keeps the texts on disk.";
            } else {
                const size_t from = size_t(code - 1) * TABLE_RECORD, to = size_t(code) * TABLE_RECORD;
                std::string files[TABLE_LANGUAGES];
                for (int l = 0; l < TABLE_LANGUAGES; ++l) {
                    files[l] = names[size_t(l)];
                    std::string& data = bytes[l];
                    if (data.size() < to) data.resize(to, 0);
                    std::memcpy(&data[from], mine[l], TABLE_RECORD);
                }
                if (!CommitLanguages(files, bytes, journal)) return 0;
                // The streams read the new files, and the editor holds the
                // codes as they are now (the bytes just written).
                CloseLanguageFiles(kind);
                for (int l = 0; l < TABLE_LANGUAGES; ++l)
                    if (!OpenLanguage(kind, l, "r+b")) return Failed(names[size_t(l)], PlatFileOpenError());
                size_t longestNow = 0;
                for (const std::string& b : bytes) longestNow = std::max(longestNow, b.size());
                const int32_t now = int32_t(std::min<size_t>(longestNow / TABLE_RECORD, TABLE_LAST_CODE));
                for (int32_t c = 1; c <= TABLE_LAST_CODE; ++c) {
                    if (c <= now) RecordsOf(bytes, c, EntryTable[c]);
                    else
                        for (int l = 0; l < TABLE_LANGUAGES; ++l) EntryTable[c][l][0] = 0;
                }
                break;
            }
        }
        // Asked without the lock; the disk is read again after the answer.
        if (round >= 3)
            return TablesFailureSet("code " + std::to_string(code) +
                                    " keeps being changed by another program; nothing was written");
        if (MessageBox(nullptr, question.c_str(), "Table", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return TablesFailureSet("code " + std::to_string(code) +
                                    " was changed by another program; nothing was written, it keeps the texts on disk");
        asked = true;
    }
    if (!moved.empty()) MessageBox(nullptr, moved.c_str(), "Table", MB_OK | MB_ICONINFORMATION);
    return code;
}

TableDuplicate FindDuplicate(const char (*texts)[TABLE_RECORD], int32_t skip) {
    for (int32_t c = 1; c <= TABLE_LAST_CODE; ++c) {
        if (c == skip) continue;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            if (texts[l][0] == 0) continue;
            if (std::strncmp(texts[l], EntryTable[c][l], TABLE_RECORD) == 0) return TableDuplicate{c, l + 1};
        }
    }
    return TableDuplicate{0, 0};
}

}  // namespace

const char* TablesStem(int32_t kind) {
    return kind == TABLE_KIND_ERROR ? "err" : kind == TABLE_KIND_MENU ? "men" : nullptr;
}

const char* TablesIndexName(int32_t kind) {
    return kind == TABLE_KIND_ERROR ? "error.dat" : kind == TABLE_KIND_MENU ? "menu.dat" : nullptr;
}

const std::string& TablesFailure() { return gFailure; }
bool TablesNoteFailure(const std::string& file, int err) { return Failed(file, err); }
bool TablesFailureSet(const std::string& text) {
    gFailure = text;
    return false;
}
void TablesClearFailure() { gFailure.clear(); }

int TablesOpenLanguageFiles(int mode) {
    const int32_t kind = TableKind;
    if (!KindOk(kind)) return 1;
    CloseLanguageFiles(kind);
    // A conversion of this table that a killed editor left half-way is
    // finished before any of its files is read or written.
    TablesConvertFinish(LanguageFile(kind, TableNumber, 0));
    if (mode == TABLES_OPEN || mode == TABLES_READ) {
        // A table exists when any of its six files does. Opened for writing,
        // the missing ones are made empty and nothing that exists is
        // truncated; opened for reading, a missing one reads empty and
        // nothing is made.
        bool any = false;
        for (int l = 0; l < TABLE_LANGUAGES; ++l)
            any = any || PlatFileExists(LanguageFile(kind, TableNumber, l).c_str());
        if (!any) return 0;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            const std::string name = LanguageFile(kind, TableNumber, l);
            if (mode == TABLES_READ) {
                if (!OpenLanguage(kind, l, "rb") && PlatFileExists(name.c_str())) return Failed(name);
                continue;
            }
            if (!OpenLanguage(kind, l, "r+b") && !PlatFileExists(name.c_str())) OpenLanguage(kind, l, "w+b");
            if (!gLang[kind][l]) return Failed(name);
        }
        return 1;
    }
    if (mode == TABLES_CREATE) {
        NextCode = 1;
        // The files this creation made: a table the index cannot take leaves
        // none of them behind. A name that is a link to a file still to be
        // made keeps its link: what goes is the file made where it leads,
        // and only while it is still that file.
        bool made[TABLE_LANGUAGES] = {};
        struct stat madeStat[TABLE_LANGUAGES] = {};
        auto undo = [&] {
            CloseLanguageFiles(kind);
            for (int l = 0; l < TABLE_LANGUAGES; ++l) {
                if (!made[l]) continue;
                std::string file;
                struct stat st;
                if (PlatLinkTarget(PlatResolvePath(LanguageFile(kind, TableNumber, l).c_str()), file) == 0 &&
                    ::stat(file.c_str(), &st) == 0 && st.st_dev == madeStat[l].st_dev &&
                    st.st_ino == madeStat[l].st_ino)
                    std::remove(file.c_str());
            }
        };
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            // A file that exists but does not open is never truncated.
            const std::string name = LanguageFile(kind, TableNumber, l);
            if (!OpenLanguage(kind, l, "r+b") && !PlatFileExists(name.c_str()))
                made[l] =
                    OpenLanguage(kind, l, "w+b") != nullptr && ::fstat(::fileno(gLang[kind][l]), &madeStat[l]) == 0;
            if (!gLang[kind][l]) {
                const int err = errno;
                undo();
                return Failed(name, err);
            }
        }
        if (TablesAppendIndex(kind, TableNumber)) return 1;
        const std::string failure = TablesFailure();
        undo();
        return TablesFailureSet(failure);
    }
    return 1;
}

int TablesAppendIndex(int32_t kind, int32_t number) {
    const char* name = TablesIndexName(kind);
    if (!name) return 0;
    // Read and written under the folder's lock: two editors making tables
    // at once both find theirs listed.
    PlatJournalLock lock(PlatResolvePath(name));
    if (!lock.held()) return TablesFailureSet(lock.error() + "; " + name + " was not written");
    // Read and written whole, as the language files are: a failed write
    // leaves the old index as it was. An index whose length is not a
    // multiple of 4 ends in a partial number: the new one goes after the
    // last whole number.
    std::string data;
    uint64_t length = 0;
    const int err = PlatFileReadAll(PlatResolvePath(name), data, TABLE_FILE_MAX_BYTES, &length);
    if (err == EFBIG)
        return TablesFailureSet(std::string(name) + ": " + std::to_string(length) +
                                " bytes, larger than any index (at most " + std::to_string(TABLE_FILE_MAX_BYTES) + ")");
    if (err && err != ENOENT) return Failed(name, err);
    data.resize(data.size() - data.size() % 4);
    // A table is listed once, however many ways lead to its listing (the
    // chooser's first table, then its creation).
    for (size_t at = 0; at < data.size(); at += 4) {
        const auto* b = reinterpret_cast<const uint8_t*>(&data[at]);
        if (int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24) == number) {
            TableNumber = number;
            NextCode = 1;
            return 1;
        }
    }
    const char b[4] = {char(number), char(number >> 8), char(number >> 16), char(number >> 24)};
    data.append(b, 4);
    int written = 0;
    if (!PlatFileWriteAtomic(name, data.data(), data.size(), &written)) return Failed(name, written);
    TableNumber = number;
    NextCode = 1;
    return 1;
}

int32_t TablesLoadEntries(int32_t kind) {
    if (!KindOk(kind)) return 1;
    // The table has as many codes as its longest file holds whole records; an
    // incomplete last record is no code, and records a file lacks read empty.
    long codes = 0;
    long records[TABLE_LANGUAGES] = {};
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        records[l] = FileRecords(gLang[kind][l]);
        if (records[l] > codes) codes = records[l];
    }
    if (codes > TABLE_LAST_CODE) codes = TABLE_LAST_CODE;
    for (int32_t c = 1; c <= codes; ++c) {
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            char* slot = EntryTable[c][l];
            FILE* f = gLang[kind][l];
            if (c > records[l] || !f || std::fseek(f, static_cast<long>(c - 1) * TABLE_RECORD, SEEK_SET) != 0 ||
                std::fread(slot, 1, TABLE_RECORD, f) != TABLE_RECORD) {
                std::memset(slot, 0, TABLE_RECORD);
            }
            // A record without its zero is cut at 249 characters.
            slot[TABLE_RECORD - 1] = 0;
        }
    }
    for (int32_t c = static_cast<int32_t>(codes) + 1; c <= TABLE_LAST_CODE; ++c)
        for (int l = 0; l < TABLE_LANGUAGES; ++l) EntryTable[c][l][0] = 0;
    return static_cast<int32_t>(codes) + 1;
}

std::string TablesRecordSizeRefusal() {
    if (!KindOk(TableKind)) return "";
    std::string bytes[TABLE_LANGUAGES];
    std::vector<std::string> names, datas;
    if (!ReadDisk(TableKind, bytes, names, datas)) return TablesFailure();
    return TablesRecordSizeWhy(names, datas);
}

int TablesAppendEntry(int32_t kind, int32_t code) {
    if (!KindOk(kind) || code < 1 || code > TABLE_LAST_CODE) return 0;
    const int32_t written = WriteCode(kind, code, nullptr, true);
    if (written) NextCode = written;
    return written;
}

int TablesModifyEntry(int32_t kind, int32_t code, const char (*before)[TABLE_RECORD]) {
    if (!KindOk(kind) || code < 1 || code > TABLE_LAST_CODE || !before) return 0;
    return WriteCode(kind, code, before, false) ? 1 : 0;
}

int TablesWriteAll(int32_t kind, int32_t lastCode) {
    if (!TablesCloseAll()) return 0;
    if (!KindOk(kind)) return 0;
    const int32_t saved = TableKind;
    TableKind = kind;
    int opened = TablesOpenLanguageFiles(TABLES_OPEN);
    TableKind = saved;
    if (!opened) return 0;
    if (lastCode > TABLE_LAST_CODE) lastCode = TABLE_LAST_CODE;
    return lastCode < 1 || WriteRecords(kind, 1, lastCode) ? 1 : 0;
}

void TablesClearEntries() {
    for (int32_t c = 1; c <= TABLE_LAST_CODE; ++c)
        for (int l = 0; l < TABLE_LANGUAGES; ++l) EntryTable[c][l][0] = 0;
}

int32_t TablesNextCode(int32_t code) {
    int32_t next = code + 1;
    if (next <= TABLE_LAST_CODE) {
        NextCode = next;
        return next;
    }
    // The table is full: go on under the number 1000 higher. A table that
    // already exists there is opened and loaded, not truncated, and a full
    // one rolls on; the old table's files receive nothing more.
    for (;;) {
        if (TableNumber + 1000 > TABLE_NUMBER_MAX) {
            NextCode = 0;
            return 0;
        }
        TableNumber += 1000;
        TablesCloseAll();
        TablesClearEntries();
        if (TablesOpenLanguageFiles(TABLES_OPEN)) {
            NextCode = TablesLoadEntries(TableKind);
            if (NextCode <= TABLE_LAST_CODE) return NextCode;
            continue;
        }
        if (!TablesOpenLanguageFiles(TABLES_CREATE)) {
            NextCode = 0;
            return 0;
        }
        NextCode = 1;
        return 1;
    }
}

TableDuplicate TablesFindDuplicate(const char (*texts)[TABLE_RECORD]) { return FindDuplicate(texts, 0); }

TableDuplicate TablesFindDuplicateExcept(const char (*texts)[TABLE_RECORD], int32_t skipCode) {
    return FindDuplicate(texts, skipCode);
}

FILE* TablesOpenIndex(int32_t kind, bool create) {
    const char* name = TablesIndexName(kind);
    if (!name) return nullptr;
    if (gIndex[kind]) {
        std::fclose(gIndex[kind]);
        gIndex[kind] = nullptr;
    }
    // Only a stream that may have to make the index is opened for writing,
    // so a table set in a read-only folder can still be browsed.
    FILE* f = PlatFileOpen(name, create ? "r+b" : "rb");
    if (!f && create && !PlatFileExists(name)) f = PlatFileOpen(name, "w+b");
    gIndex[kind] = f;
    return f;
}

std::vector<int32_t> TablesReadIndex(FILE* index) {
    std::vector<int32_t> out;
    if (!index || std::fseek(index, 0, SEEK_SET) != 0) return out;
    uint8_t b[4];
    while (std::fread(b, 1, 4, index) == 4)
        out.push_back(static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24)));
    return out;
}

bool TablesCloseAll() {
    bool ok = true;
    for (int32_t k = 1; k <= 2; ++k) {
        if (!CloseLanguageFiles(k)) ok = false;
        if (gIndex[k]) std::fclose(gIndex[k]);
        gIndex[k] = nullptr;
    }
    return ok;
}

void TablesReset() {
    TablesCloseAll();
    TableKind = TABLE_KIND_ERROR;
    TableNumber = 0;
    std::memset(EntryTable, 0, sizeof EntryTable);
    std::memset(EditTexts, 0, sizeof EditTexts);
    NextCode = CurrentCode = ShownCode = DuplicateLanguage = EditCode = 0;
    ModifiedFlag = ChooserCancelled = 0;
    gFailure.clear();
    TablesJournalsToldReset();
}
