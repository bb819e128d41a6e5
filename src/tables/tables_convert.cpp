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

// Language files as a finished change leaves them (host paths): "" when
// every one that holds a text is whole records of one size, the same in
// every language, else why not. The size is the largest at which every
// file is records of one text each; a file that reads at it as records
// of a k times larger size (every text k records apart, the records
// between empty) beside one whose records between are not empty is a
// table of two sizes (a conversion stopped half-way).
std::string AlikeWhy(const std::vector<std::string>& files) {
    std::vector<std::string> datas, names;
    size_t g = 0;
    for (const std::string& f : files) {
        std::string data;
        if (const std::string why = ReadTable(f, kMaxRecord, data); !why.empty()) return why;
        if (AllZero(data.data(), data.size())) continue;  // no text: any record size
        g = Gcd(g, data.size());
        datas.push_back(std::move(data));
        names.push_back(f.substr(f.find_last_of('/') + 1));
    }
    if (datas.empty()) return "";
    size_t record = 0;
    for (size_t d = std::min<size_t>(g, size_t(kMaxRecord)); d >= size_t(kMinRecord) && !record; --d) {
        if (g % d) continue;
        bool all = true;
        for (const std::string& data : datas) all = all && OneTextEach(data, d);
        if (all) record = d;
    }
    if (!record) {
        std::string sizes;
        for (size_t i = 0; i < datas.size(); ++i)
            sizes += (i ? ", " : "") + names[i] + " " + std::to_string(datas[i].size()) + " bytes";
        return "no record size fits every file (" + sizes + ")";
    }
    return StretchWhy(datas, names, record);
}

std::string AlikeAnySize(const std::vector<std::string>& files) { return AlikeWhy(files); }

// What a table's journal may change: its six language files, by Convert DB
// or by the editor's writes (New Code, Modify Code).
PlatJournalOwner TableOwner(const std::string& journal) {
    const std::string table = JournalTable(journal);
    PlatJournalOwner owner{{"convert " + table, "codes " + table}, {}, AlikeAnySize};
    for (const char* suffix : TableLanguageSuffix) owner.targets.push_back(table + "." + suffix);
    return owner;
}

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string InFolderOf(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

// A stopped change whose journal cannot be read as it is, proved by its
// temporaries alone: for each language file (through its link in the
// folder, as the writer follows it) at most one temporary a process that
// is gone (or this one) left, at least one in all, and the files as they stand once the
// temporaries replace theirs whole records of one size, alike in every
// language. The renames (temporary, target) in renames; "" when proved,
// else why not.
std::string ProveByTemps(const std::string& journal, std::vector<std::pair<std::string, std::string>>& renames) {
    renames.clear();
    const std::string folder = FolderOfPath(journal);
    const PlatJournalOwner owner = TableOwner(journal);
    std::vector<std::string> names;
    for (const std::string& t : owner.targets) {
        std::string to;
        const std::string path = InFolderOf(folder, t);
        if (PlatLinkTarget(path, to) != 0) to = path;
        if (FolderOfPath(to) != folder && to != path) return t + " is a link into another folder";
        names.push_back(to.substr(to.find_last_of('/') + 1));
    }
    std::vector<std::string> found[TABLE_LANGUAGES];
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            for (int l = 0; l < TABLE_LANGUAGES; ++l) {
                const long pid = PlatTempOwner(e->d_name, names[size_t(l)]);
                if (pid > 0 && (pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))) {
                    bool again = false;
                    for (const std::string& f : found[l]) again = again || f == e->d_name;
                    if (!again) found[l].push_back(e->d_name);
                }
            }
        ::closedir(d);
    }
    std::vector<std::string> after;
    std::vector<std::string> done;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        bool seen = false;
        for (const std::string& n : done) seen = seen || n == names[size_t(l)];
        if (seen) continue;  // two languages that are one file (a link)
        done.push_back(names[size_t(l)]);
        if (found[l].size() > 1)
            return "two temporaries of " + names[size_t(l)] + " (" + found[l][0] + ", " + found[l][1] + ")";
        const std::string target = InFolderOf(folder, names[size_t(l)]);
        if (found[l].empty()) {
            if (PlatFileExists(target.c_str())) after.push_back(target);
            continue;
        }
        const std::string temp = InFolderOf(folder, found[l][0]);
        struct stat st;
        if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return found[l][0] + " is no file";
        renames.emplace_back(temp, target);
        after.push_back(temp);
    }
    if (renames.empty()) return "no temporary of the change is there";
    return AlikeAnySize(after);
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
    const size_t size = TABLE_RECORD;
    std::vector<std::string> whole;
    for (size_t i = 0; i < datas.size(); ++i) {
        const std::string& data = datas[i];
        whole.push_back(data.substr(0, data.size() - data.size() % size));
        // Most records holding a second text after their own: records of
        // a smaller size (a lone byte after a text is a record's own).
        size_t records = 0, second = 0;
        for (size_t at = 0; at + size <= data.size(); at += size, ++records) {
            const char* r = data.data() + at;
            const size_t len = strnlen(r, size);
            second += !AllZero(r + len, size - len);
        }
        if (records >= 2 && second * 2 > records)
            return names[i] + " does not hold " + std::to_string(size) + "-byte records: " + std::to_string(second) +
                   " of its " + std::to_string(records) + " records hold a second text after their own";
    }
    return StretchWhy(whole, names, size);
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

// The way out of a journal that cannot be finished as it is: finish the
// change from its temporaries where they prove it, or set the journal and
// them aside; or leave everything as it is. Asked once a run per journal.
PlatJournalReport OfferWayOut(const std::string& journal, PlatJournalReport r, HWND owner) {
    auto& told = ToldKept();
    for (const std::string& t : told)
        if (t == journal) return r;
    told.push_back(journal);
    std::vector<std::pair<std::string, std::string>> renames;
    const std::string unproved = ProveByTemps(journal, renames);
    std::string temps;
    for (const auto& [temp, target] : renames)
        temps += (temps.empty() ? "" : ", ") + temp.substr(temp.find_last_of('/') + 1);
    const std::string head = journal + ": a change of this table stopped before its end, and its journal cannot be " +
                             "finished as it is: " + r.text + ".";
    const std::string aside = "set the journal and the change's temporaries aside in a folder beside the table (" +
                              journal + ".aside), and the table's files stay as they are";
    const std::string leave = "leave everything as it is; the table is not written while the journal is there";
    int answer;
    if (unproved.empty()) {
        answer = MessageBox(owner,
                            (head + "\n\nIts temporaries (" + temps +
                             ") hold whole files of one record size, alike in every language.\n\nYes: finish the "
                             "change: they replace their files.\nNo: " +
                             aside + ".\nCancel: " + leave + ".")
                                .c_str(),
                            "Table", MB_YESNOCANCEL | MB_ICONQUESTION);
    } else {
        answer = MessageBox(owner,
                            (head + "\n\nIts temporaries do not prove the change (" + unproved + ").\n\nYes: " + aside +
                             ".\nNo: " + leave + ".")
                                .c_str(),
                            "Table", MB_YESNO | MB_ICONQUESTION);
        if (answer == IDYES) answer = IDNO;  // set aside
        else answer = IDCANCEL;
    }
    if (answer == IDCANCEL) return r;
    std::string done;
    if (answer == IDYES) {
        for (const auto& [temp, target] : renames) {
            errno = 0;
            if (std::rename(temp.c_str(), target.c_str()) != 0) {
                Tell(owner,
                     journal + ": " + target + ": " + PlatErrorText(errno ? errno : EIO) +
                         (done.empty() ? "" : "; finished: " + done) + "; the journal is kept",
                     MB_ICONSTOP);
                return r;
            }
            done += (done.empty() ? "" : ", ") + target.substr(target.find_last_of('/') + 1);
        }
    }
    std::string why;
    std::string place = PlatJournalSetAside(journal, TableOwner(journal), &why);
    // Named whole, wherever the editor was started.
    char cwd[4096];
    if (!place.empty() && place[0] != '/' && ::getcwd(cwd, sizeof cwd)) place = std::string(cwd) + "/" + place;
    if (place.empty()) {
        Tell(owner,
             journal + ": " + (done.empty() ? "" : "finished: " + done + "; ") + "cannot be set aside: " + why +
                 "; the journal is kept",
             MB_ICONSTOP);
        return r;
    }
    r.state = done.empty() ? PlatJournalReport::SetAside : PlatJournalReport::Finished;
    r.text = (done.empty() ? std::string() : "finished from its temporaries: " + done + "; ") + "set aside in " +
             place + (why.empty() ? "" : " (" + why + ")");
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
    // Another editor may be in the middle of this very change.
    PlatJournalLock lock(journal);
    if (!lock.held()) {
        PlatJournalReport busy;
        busy.state = PlatJournalReport::Kept;
        busy.text = lock.error() + "; nothing renamed";
        std::fprintf(stderr, "%s: %s\n", journal.c_str(), busy.text.c_str());
        return busy;
    }
    const PlatJournalReport r = PlatJournalFinish(journal, TableOwner(journal));
    if (r.state == PlatJournalReport::None) return r;
    std::fprintf(stderr, "%s: %s\n", journal.c_str(), r.text.c_str());
    const bool convert = r.kind.compare(0, 8, "convert ") == 0;
    const std::string what = convert                               ? "A conversion of this table"
                             : r.kind.compare(0, 6, "codes ") == 0 ? "A write of this table's codes"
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
                // One editor at a time from the journal's look to the
                // conversion's end: the check sees what is converted.
                PlatJournalLock lock(TablesConvertJournal(file));
                if (!lock.held()) {
                    MessageBox(dlg, (lock.error() + ".\n\nNothing was converted.").c_str(), "Convert DB",
                               MB_OK | MB_ICONSTOP);
                    return TRUE;
                }
                // A conversion of this table that stopped half-way is
                // finished first: the check then sees the table whole.
                if (TablesConvertFinish(file, dlg).state == PlatJournalReport::Kept) {
                    MessageBox(dlg,
                               (TablesConvertJournal(file) +
                                ": an unfinished change of this table is kept.\n\nNothing was converted.")
                                   .c_str(),
                               "Convert DB", MB_OK | MB_ICONSTOP);
                    return TRUE;
                }
                // Every file is checked before any is replaced: sizes that
                // do not fit the files would scramble or empty the table.
                const std::string refusal = TablesConvertCheck(files, static_cast<int32_t>(p), static_cast<int32_t>(q));
                if (!refusal.empty()) {
                    MessageBox(dlg, (refusal + ".\n\nNothing was converted.").c_str(), "Convert DB",
                               MB_OK | MB_ICONSTOP);
                    return TRUE;
                }
                bool any = false;
                for (const std::string& f : files) any = any || PlatFileExists(f.c_str());
                if (!any) {
                    MessageBox(dlg, (file + ": no file of this table exists.").c_str(), "Convert DB",
                               MB_OK | MB_ICONSTOP);
                    return TRUE;
                }
                TablesClearFailure();
                if (!TablesConvertTable(files, static_cast<int32_t>(p), static_cast<int32_t>(q))) {
                    // Stopped after its journal: some files may be converted,
                    // and the next opening finishes the others.
                    const bool part = TablesConvertInPart();
                    MessageBox(dlg,
                               ((part ? "The table was converted in part.\n\n" : "The table was not converted.\n\n") +
                                TablesFailure())
                                   .c_str(),
                               "Convert DB", MB_OK | MB_ICONSTOP);
                    TablesClearFailure();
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
