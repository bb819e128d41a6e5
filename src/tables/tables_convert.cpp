// Convert DB: rewrites the six language files of a table from one record
// size to another (the game reads menu tables as 50-byte records).
#include <strings.h>
#include <sys/stat.h>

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

// What a table's journal may change: its six language files, by Convert DB
// or by the editor's writes (New Code, Modify Code).
PlatJournalOwner TableOwner(const std::string& journal) {
    const std::string table = JournalTable(journal);
    PlatJournalOwner owner{{"convert " + table, "codes " + table}, {}};
    for (const char* suffix : TableLanguageSuffix) owner.targets.push_back(table + "." + suffix);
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

bool TablesConvertInPart() { return gInPart; }

std::string TablesJournalKind(bool convert, const std::string& journal) {
    return (convert ? "convert " : "codes ") + JournalTable(journal);
}

PlatJournalReport TablesConvertFinish(const std::string& file, HWND owner) {
    const std::string journal = TablesConvertJournal(file);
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
    auto& told = ToldKept();
    for (const std::string& t : told)
        if (t == journal) return r;
    told.push_back(journal);
    MessageBox(owner,
               (journal + ": a change of this table that stopped before its end cannot be finished: " + r.text +
                ".\n\nThe table's files stay as they are, and the table is not written while this journal is "
                "there.")
                   .c_str(),
               "Table", MB_OK | MB_ICONSTOP);
    return r;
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
    const std::string journal = TablesConvertJournal(files.front());
    struct stat before;
    const bool journalThere = ::lstat(journal.c_str(), &before) == 0;
    gInPart = false;
    if (PlatCommitTogether(group, journal, TablesJournalKind(true, journal), failure, &renamed)) return 1;
    gInPart = !journalThere && PlatJournalOnDisk(journal);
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
