// Convert DB: rewrites the six language files of a table from one record
// size to another (the game reads menu tables as 50-byte records).
#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platfile.h"
#include "tables/tables_internal.h"

namespace {
constexpr const char* kFilter = "All Files (*.*)\0*.*\0";
constexpr int32_t kMinRecord = 3;
constexpr int32_t kMaxRecord = 65535;

// The picked file must end in "." and one of the six language suffixes.
bool LanguageFileName(const std::string& path) {
    if (path.size() < 4 || path[path.size() - 4] != '.') return false;
    const std::string suffix = path.substr(path.size() - 3);
    for (const char* s : TableLanguageSuffix)
        if (::strcasecmp(suffix.c_str(), s) == 0) return true;
    return false;
}
}  // namespace

int TablesOpenFileName(HWND owner, char* path, const char* filter) {
    path[0] = 0;
    char file[260] = "";
    char title[260] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = nullptr;
    ofn.lpstrTitle = "Open a File";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES | OFN_SHOWHELP;
    if (GetOpenFileNameA(&ofn)) std::memcpy(path, file, std::strlen(file) + 1);
    InvalidateRect(owner, nullptr, TRUE);
    return 1;
}

namespace {

// The most a table file of records of `record` bytes holds: a record for
// each code and an incomplete last one.
uint64_t TableBytes(int32_t record) { return uint64_t(TABLE_LAST_CODE + 1) * uint64_t(record) - 1; }

// A table file read whole, as the game reads its files: a regular file (a
// pipe would wait for ever, a device read for ever), no larger than a table
// of its record size holds. Empty when it fails, with the reason.
std::string ReadTable(const std::string& path, int32_t record, std::string& data) {
    uint64_t length = 0;
    const uint64_t most = TableBytes(record);
    const int err = PlatFileReadAll(path, data, most, &length);
    if (err == EFBIG)
        return path + ": " + std::to_string(length) + " bytes, larger than any table of " + std::to_string(record) +
               "-byte records (at most " + std::to_string(most) + ")";
    return err ? path + ": " + PlatErrorText(err) : std::string();
}

// Something is at the path that is no file to convert, nor a missing one:
// a link that loops or leads nowhere. Its reason, else "".
std::string BrokenLink(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) == 0) return "";
    const int err = errno;
    return path + ": " + (err == ENOENT ? "a link to a missing file" : PlatErrorText(err));
}

bool AllZero(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Every record that this editor or a conversion writes ends in two zero
// bytes (a text holds at most size - 2 characters); a record that does not
// was cut from records of another size.
bool RecordsEnd(const std::string& data, size_t size) {
    for (size_t at = 0; at + size <= data.size(); at += size)
        if (data[at + size - 2] || data[at + size - 1]) return false;
    return true;
}

// Records of `small` bytes read as records of `big` (a multiple): in every
// big record, the small ones after the first. True when all of them are
// empty.
bool TailsEmpty(const std::string& data, size_t big, size_t small) {
    for (size_t at = 0; at + big <= data.size(); at += big)
        if (!AllZero(data.data() + at + small, big - small)) return false;
    return true;
}

}  // namespace

std::string TablesConvertCheck(const std::vector<std::string>& files, int32_t presentSize, int32_t newSize) {
    const size_t p = static_cast<size_t>(presentSize), q = static_cast<size_t>(newSize);
    std::vector<std::string> contents;
    std::vector<std::string> names;
    for (const std::string& file : files) {
        const std::string path = PlatResolvePath(file.c_str());
        if (std::string why = BrokenLink(path); !why.empty()) return why;
        if (!PlatFileExists(path.c_str())) continue;  // a missing language is skipped
        std::string data;
        if (std::string why = ReadTable(path, presentSize, data); !why.empty()) return why;
        const std::string sizes = " (" + std::to_string(data.size()) + " bytes, present record size " +
                                  std::to_string(p) + ", new " + std::to_string(q) + ")";
        if (data.size() < p) return file + " holds no whole record of " + std::to_string(p) + " bytes" + sizes;
        if (!RecordsEnd(data, p))
            return file + " is not made of records of " + std::to_string(p) +
                   " bytes: its records do not end in zeros" + sizes;
        contents.push_back(std::move(data));
        names.push_back(file);
    }
    if (contents.empty()) return std::string();
    // Files that already hold records of the new size: converting them again
    // would cut every record into pieces, or glue pieces into one.
    bool already = true;
    bool someTail = false;
    for (const std::string& data : contents) {
        if (p < q) {
            already = already && q % p == 0 && data.size() % q == 0 && TailsEmpty(data, q, p);
        } else if (p > q) {
            already = already && p % q == 0 && RecordsEnd(data, q);
            someTail = someTail || !TailsEmpty(data, p, q);
        } else {
            already = false;
        }
    }
    if (p > q) already = already && someTail;
    if (already)
        return names.front() + " already holds records of " + std::to_string(q) + " bytes (" +
               std::to_string(contents.front().size()) + " bytes, present record size " + std::to_string(p) + ", new " +
               std::to_string(q) + ")";
    // Some files already converted and some not (a conversion stopped
    // half-way by an older editor): converting the table again would cut
    // the converted ones into pieces.
    std::string converted, not_;
    for (size_t i = 0; i < contents.size(); ++i) {
        const std::string& data = contents[i];
        const bool done = p < q   ? q % p == 0 && data.size() % q == 0 && TailsEmpty(data, q, p)
                          : p > q ? p % q == 0 && RecordsEnd(data, q) && !TailsEmpty(data, p, q)
                                  : false;
        (done ? converted : not_) += ((done ? converted : not_).empty() ? "" : ", ") + names[i];
    }
    if (!converted.empty() && !not_.empty())
        return "the table is converted in part: " + converted + " already hold" +
               (converted.find(',') == std::string::npos ? "s" : "") + " records of " + std::to_string(q) + " bytes, " +
               not_ + " of " + std::to_string(p);
    return std::string();
}

namespace {

// One file's records at the new size, in converted; false (with the failure
// set) when it cannot be read or holds no whole record.
bool ConvertFile(const std::string& file, const std::string& target, size_t presentSize, size_t newSize,
                 std::string& converted) {
    std::string data;
    if (std::string why = ReadTable(target, static_cast<int32_t>(presentSize), data); !why.empty())
        return TablesFailureSet(why);
    // The memory is the file and its conversion, no debug line per record
    // besides.
    converted.clear();
    converted.reserve(data.size() / presentSize * newSize);
    std::vector<char> out(newSize, 0);
    int written = 0;
    for (size_t at = 0; at + presentSize <= data.size(); at += presentSize) {
        size_t len = strnlen(data.data() + at, presentSize);
        if (len > newSize - 2) len = newSize - 2;
        std::memset(out.data(), 0, out.size());
        std::memcpy(out.data(), data.data() + at, len);
        converted.append(out.data(), out.size());
        ++written;
    }
    OutputDebugString(("Num obj Scritti " + file + " " + std::to_string(written)).c_str());
    // A conversion that converted nothing replaces nothing.
    if (written == 0)
        return TablesFailureSet(file + " holds no whole record of " + std::to_string(presentSize) + " bytes");
    return true;
}

}  // namespace

bool TablesJournalNamed(const std::string& name) {
    // "err1000.cvt", "men2000.cvt": a stem of the two kinds, a number and
    // the journal's suffix.
    if (name.size() < 8 || ::strcasecmp(name.c_str() + name.size() - 4, ".cvt") != 0) return false;
    if (::strncasecmp(name.c_str(), "err", 3) != 0 && ::strncasecmp(name.c_str(), "men", 3) != 0) return false;
    for (size_t i = 3; i < name.size() - 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

std::string TablesConvertJournal(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    const std::string stem = dot == std::string::npos ? file + "." : file.substr(0, dot + 1);
    return PlatResolvePath((stem + "cvt").c_str());
}

namespace {

// The table a journal belongs to: its name without ".cvt" ("men1000").
std::string JournalTable(const std::string& journal) {
    const size_t slash = journal.find_last_of('/');
    std::string name = slash == std::string::npos ? journal : journal.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Whether a file's records of `size` bytes are each one text: every record
// ends in a zero, and after its text's end holds zeros only. Records of
// another size read at this one hold a second text, or none of their ends.
bool OneTextEach(const std::string& data, size_t size) {
    if (size < 3 || data.size() % size) return false;
    for (size_t at = 0; at < data.size(); at += size) {
        const char* r = data.data() + at;
        if (r[size - 1]) return false;
        const size_t len = strnlen(r, size);
        if (!AllZero(r + len, size - len)) return false;
    }
    return true;
}

size_t Gcd(size_t a, size_t b) {
    while (b) {
        const size_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// A file that reads at `record` as records of a k times larger size (every
// text k records apart, the records between empty, with a few texts to
// tell) beside one whose records between are not empty: a table of two
// record sizes. Why, else "".
std::string StretchWhy(const std::vector<std::string>& datas, const std::vector<std::string>& names, size_t record) {
    constexpr size_t kMostApart = 256;
    constexpr int kFewestTexts = 4;
    for (size_t i = 0; i < datas.size(); ++i) {
        const size_t n = datas[i].size() / record;
        for (size_t k = 2; k <= kMostApart && k <= n; ++k) {
            int texts = 0;
            bool between = false;
            for (size_t r = 0; r < n && !between; ++r) {
                const bool text = datas[i][r * record] != 0;
                if (r % k == 0) texts += text;
                else between = text;
            }
            if (between || texts < kFewestTexts) continue;
            for (size_t j = 0; j < datas.size(); ++j) {
                if (j == i) continue;
                for (size_t r = 0; r < datas[j].size() / record; ++r)
                    if (r % k && datas[j][r * record])
                        return names[i] + " holds records of " + std::to_string(record * k) + " bytes and " + names[j] +
                               " of " + std::to_string(record);
            }
        }
    }
    return "";
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string InFolderOf(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// What a table's journal may change: its six language files, by Convert DB
// or by the editor's writes (New Code, Modify Code), and with its kind's
// index by Delete Table.
PlatJournalOwner TableOwner(const std::string& journal) {
    const std::string table = JournalTable(journal);
    PlatJournalOwner owner{{"convert " + table, "codes " + table, "delete " + table}, {}, nullptr};
    for (const char* suffix : TableLanguageSuffix) owner.targets.push_back(table + "." + suffix);
    if (::strncasecmp(table.c_str(), "err", 3) == 0) owner.targets.push_back(TablesIndexName(TABLE_KIND_ERROR));
    else owner.targets.push_back(TablesIndexName(TABLE_KIND_MENU));
    // A conversion or a write of codes changes every language file the
    // table has (a second name of a listed file is that file): a journal
    // that lists some of them would leave the table in two states, part
    // changed, whatever each file it lists proves.
    const std::string folder = FolderOfPath(journal);
    owner.whole = [table, folder](const std::string& kind, const std::vector<std::string>& written) {
        if (kind.compare(0, 7, "delete ") == 0) return std::string();
        std::vector<std::pair<dev_t, ino_t>> listed;
        for (const std::string& w : written)
            if (struct stat st; ::stat(InFolderOf(folder, w).c_str(), &st) == 0)
                listed.emplace_back(st.st_dev, st.st_ino);
        for (const char* suffix : TableLanguageSuffix) {
            const std::string name = table + "." + suffix;
            bool named = false;
            for (const std::string& w : written) named = named || ::strcasecmp(w.c_str(), name.c_str()) == 0;
            struct stat st;
            if (named || ::stat(InFolderOf(folder, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            bool same = false;
            for (const auto& [dev, ino] : listed) same = same || (dev == st.st_dev && ino == st.st_ino);
            if (!same)
                return "the journal lists no file for " + name + ", which the table has: the change it names is " +
                       "not whole, and finishing it would leave the table part changed";
        }
        return std::string();
    };
    return owner;
}

// The last conversion stopped after its journal was written.
bool gInPart = false;

// Journals already said to be kept in this run: "+" in Search Code opens
// the table again at every press.
std::vector<std::string>& ToldKept() {
    static std::vector<std::string> told;
    return told;
}

}  // namespace

std::string TablesRecordSizeWhy(const std::vector<std::string>& names, const std::vector<std::string>& datas) {
    // The editor's own records: each a text of at most 248 characters
    // padded with zeros to 250, every file whole records. Anything else is
    // records of another size (Convert DB's), or a table converted in part.
    const size_t size = TABLE_RECORD;
    std::string first;
    for (size_t i = 0; i < datas.size() && first.empty(); ++i) {
        const std::string& data = datas[i];
        if (data.size() % size) {
            first = names[i] + " is " + std::to_string(data.size()) + " bytes, not whole records of " +
                    std::to_string(size);
            break;
        }
        for (size_t at = 0; at < data.size(); at += size) {
            const char* r = data.data() + at;
            const size_t len = strnlen(r, size);
            if (len > size_t(TABLE_TEXT_MAX) || !AllZero(r + len, size - len)) {
                first = names[i] + " record " + std::to_string(at / size + 1) + " is no text padded with zeros to " +
                        std::to_string(size) + " bytes";
                break;
            }
        }
    }
    if (first.empty()) return "";
    // Which size the files hold, for the words that say how to go on.
    size_t g = 0;
    std::vector<size_t> texts;
    for (size_t i = 0; i < datas.size(); ++i)
        if (!AllZero(datas[i].data(), datas[i].size())) {
            g = Gcd(g, datas[i].size());
            texts.push_back(i);
        }
    size_t record = 0;
    for (size_t d = std::min<size_t>(g, size_t(kMaxRecord)); d >= size_t(kMinRecord) && !record && g; --d) {
        if (g % d) continue;
        bool all = true;
        for (size_t i : texts) all = all && OneTextEach(datas[i], d);
        if (all) record = d;
    }
    std::vector<std::string> whole;
    for (size_t i : texts) whole.push_back(datas[i]);
    std::vector<std::string> wholeNames;
    for (size_t i : texts) wholeNames.push_back(names[i]);
    const std::string two = record ? StretchWhy(whole, wholeNames, record) : std::string();
    std::string stem = names.empty() ? std::string() : names.front();
    if (const size_t dot = stem.find_last_of('.'); dot != std::string::npos) stem.erase(dot);
    if (record && record != size && two.empty())
        return first + ": the table " + stem + " holds records of " + std::to_string(record) +
               " bytes. The editor writes 250-byte records only: convert the table first with Convert DB, present " +
               "record size " + std::to_string(record) + ", new record size " + std::to_string(size);
    return first + ": the table " + stem + " is not made of records of one size" +
           (two.empty() ? "" : " (" + two + ")") +
           ": no record size reads it whole, so neither the editor nor Convert DB changes it";
}

bool TablesConvertInPart() { return gInPart; }

void TablesJournalsToldReset() { ToldKept().clear(); }

PlatJournalOwner TablesJournalOwner(const std::string& journal) { return TableOwner(journal); }

std::string TablesJournalKind(bool convert, const std::string& journal) {
    return (convert ? "convert " : "codes ") + JournalTable(journal);
}

namespace {

// Said on standard error and, when there is a window, in a box.
void Tell(HWND owner, const std::string& text, UINT icon) {
    std::fprintf(stderr, "%s\n", text.c_str());
    MessageBox(owner, text.c_str(), "Table", MB_OK | icon);
}

// The way out of a journal that cannot be finished as it is: undo the
// change from the copies of the files it replaced where its journal proves
// them, else set the journal and what the change left aside; or leave
// everything as it is. Nothing the journal does not prove is finished.
// Asked once a run per journal, without the folder's lock (another program
// may save meanwhile); what is done is proven again under it.
PlatJournalReport OfferWayOut(const std::string& journal, PlatJournalReport r, HWND owner) {
    auto& told = ToldKept();
    for (const std::string& t : told)
        if (t == journal) return r;
    told.push_back(journal);
    const PlatJournalOwner tableOwner = TableOwner(journal);
    const std::string noUndo = PlatJournalUndoWhy(journal, tableOwner);
    const std::string head = journal + ": a change of this table stopped before its end, and its journal does not " +
                             "prove it: " + r.text + ". The change is not finished.";
    const std::string where =
        "a new folder beside the table (" + journal + ".aside, or .aside2 and on when that " + "name is taken)";
    const std::string leave = "No: leave everything as it is; the table is not written while the journal is there, " +
                              std::string("and the editor asks again when it is next started and opens the table.");
    const std::string question =
        noUndo.empty()
            ? head + "\n\nYes: undo the change: every file of the table goes back to what it held before the change; " +
                  "the files the change had already replaced, its temporaries and its journal are moved into " + where +
                  ".\n" + leave
            : head + "\n\nIt cannot be undone either: " + noUndo + ".\n\nYes: move the journal, the change's " +
                  "temporaries and the copies it kept into " + where + "; the table's files stay as they stand now.\n" +
                  leave;
    if (MessageBox(owner, question.c_str(), "Table", MB_YESNO | MB_ICONQUESTION) != IDYES) return r;
    std::string why, undone, place;
    {
        PlatJournalLock lock(journal);
        if (!lock.held()) why = lock.error();
        else place = PlatJournalSetAside(journal, tableOwner, &why, noUndo.empty(), &undone);
    }
    // Named whole, wherever the editor was started.
    char cwd[4096];
    if (!place.empty() && place[0] != '/' && ::getcwd(cwd, sizeof cwd)) place = std::string(cwd) + "/" + place;
    if (place.empty()) {
        Tell(owner, journal + ": nothing was moved: " + why + "; the journal and the table's files stay as they are",
             MB_ICONSTOP);
        return r;
    }
    r.state = PlatJournalReport::SetAside;
    r.text = "set aside in " + place + ": the journal and the change's temporaries" +
             (noUndo.empty()
                  ? (undone.empty() ? std::string("; the change is undone: no file of the table had been replaced yet")
                                    : "; the change is undone: " + undone +
                                          " hold again what they held before it, and what it had written there is "
                                          "in that folder too")
                  : std::string("; the table's files stay as they stood")) +
             (why.empty() ? "" : " (not moved: " + why + ")");
    Tell(owner, journal + ": " + r.text + ".", MB_ICONINFORMATION);
    return r;
}

}  // namespace

PlatJournalReport TablesConvertFinish(const std::string& file, HWND owner) {
    const std::string journal = TablesConvertJournal(file);
    struct stat st;
    if (::lstat(journal.c_str(), &st) != 0) {
        // Leftovers of writers killed before their journal: nothing lists
        // them, and they go now rather than at the file's next write.
        PlatRemoveStaleTemps(journal);
        for (const std::string& t : TableOwner(journal).targets)
            PlatRemoveStaleTemps(InFolderOf(FolderOfPath(journal), t));
        return PlatJournalReport{};
    }
    PlatJournalReport r;
    {
        // Another editor may be in the middle of this very change. The lock
        // goes before any box waits for the user.
        PlatJournalLock lock(journal);
        if (!lock.held()) {
            PlatJournalReport busy;
            busy.state = PlatJournalReport::Kept;
            busy.text = lock.error() + "; nothing renamed";
            std::fprintf(stderr, "%s: %s\n", journal.c_str(), busy.text.c_str());
            return busy;
        }
        r = PlatJournalFinish(journal, TableOwner(journal));
    }
    if (r.state == PlatJournalReport::None) return r;
    std::fprintf(stderr, "%s: %s\n", journal.c_str(), r.text.c_str());
    const bool convert = r.kind.compare(0, 8, "convert ") == 0;
    const std::string what = convert                                ? "A conversion of this table"
                             : r.kind.compare(0, 6, "codes ") == 0  ? "A write of this table's codes"
                             : r.kind.compare(0, 7, "delete ") == 0 ? "A deletion of this table"
                                                                    : "A change of this table";
    if (r.state == PlatJournalReport::Finished) {
        MessageBox(owner, (what + " had stopped before its end; " + r.text + ".").c_str(), "Table",
                   MB_OK | MB_ICONINFORMATION);
        return r;
    }
    // A sound journal whose rename failed is tried again at the next
    // meeting; only one that cannot be finished as it is has a way out.
    if (r.retry) {
        auto& told = ToldKept();
        for (const std::string& t : told)
            if (t == journal) return r;
        told.push_back(journal);
        Tell(owner, journal + ": " + what + " had stopped before its end and is not finished yet: " + r.text + ".",
             MB_ICONSTOP);
        return r;
    }
    return OfferWayOut(journal, r, owner);
}

int TablesConvertTable(const std::vector<std::string>& files, int32_t presentSize, int32_t newSize) {
    if (presentSize < kMinRecord || presentSize > kMaxRecord || newSize < kMinRecord || newSize > kMaxRecord) return 0;
    gInPart = false;
    if (files.empty()) return 0;
    // Every file is converted and reaches the disk beside itself before any
    // is renamed over its old one: a failure (a full disk at the third file)
    // leaves all of them as they were, and a half-converted table, which no
    // record size reads whole, never arises. The renames are one change
    // through a journal beside the table: a process killed between them
    // leaves it, and the next meeting with the table finishes them.
    // The journal is looked for before any writer is made (a writer
    // removes temporaries it takes for stale), under the lock that keeps
    // another editor out until this change's journal is gone.
    const std::string journal = TablesConvertJournal(files.front());
    PlatJournalLock lock(journal);
    if (!lock.held()) return TablesFailureSet(lock.error() + "; no file of the table changed");
    if (struct stat st; ::lstat(journal.c_str(), &st) == 0)
        return TablesFailureSet(journal + ": the journal of an earlier change is still there; no file of the table " +
                                "changed");
    std::vector<std::unique_ptr<PlatAtomicFile>> outs;
    std::vector<std::string> names;
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (const std::string& file : files) {
        if (!PlatFileExists(file.c_str())) continue;  // a missing language is skipped
        const std::string target = PlatResolvePath(file.c_str());
        // Two names of one file (a link) convert it once.
        struct stat st;
        if (::stat(target.c_str(), &st) == 0) {
            bool again = false;
            for (const auto& [dev, ino] : seen) again = again || (dev == st.st_dev && ino == st.st_ino);
            if (again) continue;
            seen.emplace_back(st.st_dev, st.st_ino);
        }
        std::string converted;
        if (!ConvertFile(file, target, static_cast<size_t>(presentSize), static_cast<size_t>(newSize), converted))
            return TablesFailureSet(TablesFailure() + "; no file of the table changed");
        auto out = std::make_unique<PlatAtomicFile>(target.c_str(), PlatPath::Host);
        errno = 0;
        const bool wrote =
            out->file() && std::fwrite(converted.data(), 1, converted.size(), out->file()) == converted.size();
        const int writeErr = wrote ? 0 : out->error() ? out->error() : PlatWriteError();
        if (!wrote || !out->Ready()) {
            TablesNoteFailure(file, writeErr ? writeErr : out->error());
            return TablesFailureSet(TablesFailure() + "; no file of the table changed");
        }
        outs.push_back(std::move(out));
        names.push_back(file);
    }
    if (outs.empty()) return 0;
    std::vector<PlatAtomicFile*> group;
    for (const auto& out : outs) group.push_back(out.get());
    std::string failure;
    std::vector<std::string> renamed;
    gInPart = false;
    if (PlatCommitTogether(group, journal, TablesJournalKind(true, journal), failure, &renamed)) return 1;
    // Nothing stood at the journal's name above: one there now is this
    // change's own.
    gInPart = PlatJournalOnDisk(journal);
    if (!gInPart) return TablesFailureSet(failure);
    std::string done;
    for (const std::string& r : renamed) done += (done.empty() ? "" : ", ") + r;
    return TablesFailureSet("converted: " + (done.empty() ? std::string("none yet") : done) + "; " + failure +
                            "; the next opening of the table finishes the conversion");
}

int TablesConvertRecords(const char* file, int32_t presentSize, int32_t newSize) {
    return TablesConvertTable({file}, presentSize, newSize);
}

INT_PTR TablesConvertDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case 1022: {
        char path[260];
        TablesOpenFileName(dlg, path, kFilter);
        SetDlgItemText(dlg, 1025, path);
        return TRUE;
    }
    case IDOK: {
        char path[260];
        if (SendDlgItemMessage(dlg, 1025, WM_GETTEXTLENGTH, 0, 0) >= static_cast<LRESULT>(sizeof path)) {
            // Cut to the buffer, it would name another file.
            MessageBox(dlg, "The path is longer than 259 characters.", "Convert DB", MB_OK | MB_ICONSTOP);
            return TRUE;
        }
        GetDlgItemText(dlg, 1025, path, sizeof path);
        BOOL okP = FALSE, okQ = FALSE;
        UINT p = GetDlgItemInt(dlg, 1027, &okP, FALSE);
        UINT q = GetDlgItemInt(dlg, 1029, &okQ, FALSE);
        if (!okP) p = 0;
        if (!okQ) q = 0;
        const std::string file = path;
        if (!file.empty() && p > 0 && q > 0 && file.find('.') != std::string::npos) {
            if (p < static_cast<UINT>(kMinRecord) || p > static_cast<UINT>(kMaxRecord) ||
                q < static_cast<UINT>(kMinRecord) || q > static_cast<UINT>(kMaxRecord)) {
                MessageBox(dlg, "Record size must be 3 to 65535.", "Convert DB", MB_OK);
                return TRUE;
            }
            if (LanguageFileName(file)) {
                const std::string stem = file.substr(0, file.size() - 3);
                std::vector<std::string> files;
                for (const char* suffix : TableLanguageSuffix) files.push_back(stem + suffix);
                // A change of this table that stopped half-way is met
                // first, its questions asked without the folder's lock.
                const std::string journal = TablesConvertJournal(file);
                if (TablesConvertFinish(file, dlg).state == PlatJournalReport::Kept) {
                    MessageBox(
                        dlg,
                        (journal + ": an unfinished change of this table is kept.\n\nNothing was converted.").c_str(),
                        "Convert DB", MB_OK | MB_ICONSTOP);
                    return TRUE;
                }
                // One editor at a time from the journal's look to the
                // conversion's end: the check sees what is converted. The
                // lock goes before the box that says how it went.
                std::string said;
                {
                    PlatJournalLock lock(journal);
                    struct stat st;
                    bool any = false;
                    for (const std::string& f : files) any = any || PlatFileExists(f.c_str());
                    if (!lock.held()) {
                        said = lock.error() + ".\n\nNothing was converted.";
                    } else if (::lstat(journal.c_str(), &st) == 0) {
                        said = journal + ": an unfinished change of this table is there.\n\nNothing was converted.";
                    } else if (const std::string refusal =
                                   TablesConvertCheck(files, static_cast<int32_t>(p), static_cast<int32_t>(q));
                               !refusal.empty()) {
                        // Every file is checked before any is replaced: sizes
                        // that do not fit the files would scramble or empty
                        // the table.
                        said = refusal + ".\n\nNothing was converted.";
                    } else if (!any) {
                        said = file + ": no file of this table exists.";
                    } else {
                        TablesClearFailure();
                        if (!TablesConvertTable(files, static_cast<int32_t>(p), static_cast<int32_t>(q))) {
                            // Stopped after its journal: some files may be
                            // converted, and the next opening finishes the
                            // others.
                            said = (TablesConvertInPart() ? "The table was converted in part.\n\n"
                                                          : "The table was not converted.\n\n") +
                                   TablesFailure();
                            TablesClearFailure();
                        }
                    }
                }
                if (!said.empty()) {
                    MessageBox(dlg, said.c_str(), "Convert DB", MB_OK | MB_ICONSTOP);
                    return TRUE;
                }
            }
        }
        EndDialog(dlg, 0);
        return TRUE;
    }
    case IDCANCEL:
        TablesCloseAll();
        EndDialog(dlg, 0);
        return TRUE;
    default: return FALSE;
    }
}
