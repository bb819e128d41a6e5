// The editor's main window and menu, the about box, the table chooser and
// the deletion of a table.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platfile.h"
#include "platform/strres.h"
#include "tables/tables_internal.h"

static HINSTANCE TablesInstance = nullptr;

namespace {

constexpr int kMenuError = 111;
constexpr int kMenuMenu = 112;
constexpr int kMenuExit = 106;
constexpr int kMenuNew = 210;
constexpr int kMenuSearch = 211;
constexpr int kMenuModify = 212;
constexpr int kMenuDelete = 40010;
constexpr int kMenuHelp = 4;
constexpr int kMenuAbout = 3;
constexpr int kMenuConvert = 40012;

int32_t gDeleteNumber = 0;
std::string gDeleteStem;

std::string CurrentDir() {
    char cwd[4096] = "";
    DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
    return n > 0 && n < sizeof cwd ? cwd : ".";
}

// Runs a dialog; after it the window is repainted (for some only when it
// answered non-zero).
void RunDialog(HWND wnd, LPCSTR tmpl, DLGPROC proc, bool onlyWhenNonZero) {
    INT_PTR r = DialogBox(TablesInstance, tmpl, wnd, proc);
    if (!onlyWhenNonZero || r != 0) InvalidateRect(wnd, nullptr, TRUE);
}

}  // namespace

const char* TablesKindName(int32_t kind) { return kind == TABLE_KIND_MENU ? "Men\xF9" : "Error"; }

int TablesWinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    std::string error;
    if (!PlatSetResources(&TablesResources(), error)) {
        std::fprintf(stderr, "quenor_tables: %s\n", error.c_str());
        return 1;
    }
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TablesWndProc;
    wc.hInstance = inst;
    wc.hIcon = LoadIcon(inst, "About2");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszMenuName = "About2";
    wc.lpszClassName = "About2";
    if (!RegisterClass(&wc)) return 0;
    HWND wnd = CreateWindowEx(0, "About2", "Main Error & Men\xF9 Create Program", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, inst, nullptr);
    if (!wnd) return 0;
    ShowWindow(wnd, show);
    UpdateWindow(wnd);
    MSG m{};
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    TablesCloseAll();
    return static_cast<int>(m.wParam);
}

LRESULT TablesWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: CheckMenuItem(GetMenu(wnd), kMenuError, MF_BYCOMMAND | MF_CHECKED); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(wnd, &ps);
        EndPaint(wnd, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kMenuError:
            CheckMenuItem(GetMenu(wnd), kMenuMenu, MF_BYCOMMAND | MF_UNCHECKED);
            CheckMenuItem(GetMenu(wnd), kMenuError, MF_BYCOMMAND | MF_CHECKED);
            TableKind = TABLE_KIND_ERROR;
            return 0;
        case kMenuMenu:
            CheckMenuItem(GetMenu(wnd), kMenuError, MF_BYCOMMAND | MF_UNCHECKED);
            CheckMenuItem(GetMenu(wnd), kMenuMenu, MF_BYCOMMAND | MF_CHECKED);
            TableKind = TABLE_KIND_MENU;
            return 0;
        case kMenuExit: PostQuitMessage(0); return 0;
        case kMenuNew: RunDialog(wnd, MAKEINTRESOURCE(201), TablesEntryDlgProc, true); return 0;
        case kMenuSearch: RunDialog(wnd, MAKEINTRESOURCE(202), TablesBrowseDlgProc, false); return 0;
        case kMenuModify: RunDialog(wnd, MAKEINTRESOURCE(204), TablesEntryEditDlgProc, false); return 0;
        case kMenuDelete: RunDialog(wnd, MAKEINTRESOURCE(102), TablesDeleteDlgProc, false); return 0;
        case kMenuAbout: RunDialog(wnd, "AboutBox", TablesAboutDlgProc, true); return 0;
        case kMenuConvert: RunDialog(wnd, MAKEINTRESOURCE(103), TablesConvertDlgProc, true); return 0;
        case kMenuHelp:
        default: {
            PAINTSTRUCT ps;
            BeginPaint(wnd, &ps);
            EndPaint(wnd, &ps);
            return 0;
        }
        }
    default: return DefWindowProc(wnd, msg, wParam, lParam);
    }
}

INT_PTR TablesAboutDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) EndDialog(dlg, 1);
    else if (LOWORD(wParam) == IDCANCEL) EndDialog(dlg, 0);
    else return FALSE;
    return TRUE;
}

INT_PTR TablesChooseDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        // The list, and a line saying where it came from: a folder without
        // the index offers nothing, and the player must learn where the
        // editor looked.
        const std::string where = CurrentDir() + "/" + TablesIndexName(TableKind);
        std::string said;
        if (FILE* index = TablesOpenIndex(TableKind, false)) {
            const std::vector<int32_t> numbers = TablesReadIndex(index);
            for (int32_t n : numbers)
                SendDlgItemMessage(dlg, 614, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(n).c_str()));
            said = numbers.empty() ? "No " + std::string(TablesKindName(TableKind)) + " table is listed in " + where
                                   : std::to_string(numbers.size()) + (numbers.size() == 1 ? " table" : " tables") +
                                         " listed in " + where;
        } else {
            // A folder without tables: New Code makes the first, at the
            // number typed here.
            said = "No " + std::string(TablesKindName(TableKind)) + " table here: " + where + ": " +
                   PlatErrorText(PlatFileOpenError()) + ". New Code makes one: type its number (1-" +
                   std::to_string(TABLE_NUMBER_MAX) + ") and press Ok.";
        }
        SetDlgItemText(dlg, TABLES_CHOOSER_WHERE, said.c_str());
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            char label[30];
            LoadString(TablesInstance, static_cast<UINT>(1001 + l), label, sizeof label);
            SetDlgItemText(dlg, 1101 + l, label);
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 701: {
            BOOL ok = FALSE;
            UINT n = GetDlgItemInt(dlg, 614, &ok, FALSE);
            if (!ok) n = 1000;  // empty or not a number
            if (n < 1 || n > static_cast<UINT>(TABLE_NUMBER_MAX)) {
                // Outside the numbers a table can have: asked again.
                SetFocus(GetDlgItem(dlg, 614));
                MessageBeep(MB_OK);
                return TRUE;
            }
            TableNumber = static_cast<int32_t>(n);
            EndDialog(dlg, 1);
            TablesCloseAll();
            return TRUE;
        }
        case 703:
            ChooserCancelled = 1;
            EndDialog(dlg, 0);
            TablesCloseAll();
            return TRUE;
        case IDCANCEL: return TRUE;  // only Ok and Close end the chooser
        default: return FALSE;
        }
    default: return FALSE;
    }
}

namespace {
// Runs the chooser for a kind: true when a table was chosen. A quit that ends
// the chooser (the program is closing) chooses nothing.
bool RunChooser(HWND owner, int32_t kind) {
    const int32_t saved = TableKind;
    TableKind = kind;
    INT_PTR chosen = DialogBox(TablesInstance, MAKEINTRESOURCE(203), owner, TablesChooseDlgProc);
    TableKind = saved;
    const bool cancelled = ChooserCancelled || chosen != 1;
    ChooserCancelled = 0;
    return !cancelled;
}
}  // namespace

int TablesChooseTable(HWND owner, int32_t kind) {
    if (!RunChooser(owner, kind)) return 0;
    if (!TablesOpenIndex(kind, false) && !PlatFileExists(TablesIndexName(kind))) {
        TablesClearFailure();
        if (!TablesAppendIndex(kind, TableNumber)) {
            TablesReportFailure(owner);
            TablesCloseAll();
            return 0;
        }
    }
    return 1;
}

int TablesLoadIndex(HWND owner, int32_t kind) {
    if (!RunChooser(owner, kind)) return 0;
    // The whole index is read, however long it is. A table that cannot be
    // opened is said with the reason, as every other refusal is.
    const std::string name = TablesIndexName(kind);
    std::string why;
    if (FILE* index = TablesOpenIndex(kind, false)) {
        const std::vector<int32_t> numbers = TablesReadIndex(index);
        for (int32_t n : numbers)
            if (n == TableNumber) return 1;
        long size = std::fseek(index, 0, SEEK_END) == 0 ? std::ftell(index) : 0;
        why = numbers.empty() ? name + " holds no table number (" + std::to_string(size) + " bytes)"
                              : "Table " + std::to_string(TableNumber) + " is not in " + name + ".";
    } else {
        why = name + ": " + PlatErrorText(PlatFileOpenError());
    }
    TablesCloseAll();
    MessageBox(owner, ("The table cannot be opened.\n\n" + why).c_str(), "Error", MB_OK | MB_ICONSTOP);
    return 0;
}

INT_PTR TablesDeleteDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG: {
        NextCode = 0;
        TableNumber = 0;
        // Only chosen: a deletion makes no index where there is none.
        if (!RunChooser(dlg, TableKind)) {
            TablesCloseAll();
            EndDialog(dlg, 0);
            return TRUE;
        }
        gDeleteNumber = TableNumber;
        TableNumber = 0;
        gDeleteStem = std::string(TablesStem(TableKind)) + std::to_string(gDeleteNumber);
        std::string shown = CurrentDir().substr(0, 260) + "/" + gDeleteStem;
        SetDlgItemText(dlg, 1024, shown.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            char field[261];
            GetDlgItemText(dlg, 1024, field, sizeof field);
            if (!field[0]) return TRUE;
            // The index goes first, written whole beside itself and renamed
            // over the old one; the six files go only once it no longer
            // lists the table. Files gone while the index still named them
            // would leave a table the editor offers and cannot open.
            const char* indexName = TablesIndexName(TableKind);
            TablesCloseAll();
            // What a stopped change of the table left (its journal and its
            // temporaries) goes with it, once said: a new table of this
            // number then starts clean.
            const std::string journal = TablesConvertJournal(gDeleteStem + "." + TableLanguageSuffix[0]);
            auto leftoversNow = [&journal] {
                std::vector<std::string> leftovers = PlatJournalTemps(journal, TablesJournalOwner(journal));
                if (struct stat st; ::lstat(journal.c_str(), &st) == 0)
                    leftovers.insert(leftovers.begin(), journal.substr(journal.find_last_of('/') + 1));
                return leftovers;
            };
            std::vector<std::string> leftovers;
            std::string refused;
            {
                PlatJournalLock lock(journal);
                if (!lock.held()) refused = lock.error();
                else leftovers = leftoversNow();
            }
            // Asked without the folder's lock, and looked at again under it.
            if (refused.empty() && !leftovers.empty()) {
                std::string list;
                for (const std::string& l : leftovers) list += "\n" + l;
                if (MessageBox(dlg,
                               ("A change of this table stopped before its end and left these files, which are "
                                "deleted with the table:" +
                                list + "\n\nOk: delete the table and them.\nCancel: delete nothing.")
                                   .c_str(),
                               "Delete Table", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
                    EndDialog(dlg, 0);
                    return TRUE;
                }
            }
            std::string why, left, stay;
            if (refused.empty()) {
                PlatJournalLock lock(journal);
                if (!lock.held()) refused = lock.error();
                else if (leftoversNow() != leftovers)
                    refused = "what the stopped change left changed while the question was open; nothing was deleted";
                if (refused.empty()) {
                    // What the stopped change left goes first (its journal
                    // stands at the name this deletion's takes).
                    const std::string folder = journal.substr(0, journal.find_last_of('/') + 1);
                    for (size_t i = leftovers.size(); i-- > 0;) {
                        errno = 0;
                        if (std::remove((folder + leftovers[i]).c_str()) != 0 && errno != ENOENT)
                            left += "\n" + leftovers[i] + ": " + PlatErrorText(errno ? errno : EIO);
                    }
                    std::string data;
                    const std::string index = PlatResolvePath(indexName);
                    const int err = PlatFileReadAll(index, data, TABLE_FILE_MAX_BYTES);
                    std::unique_ptr<PlatAtomicFile> out;
                    if (err == ENOENT) {
                        // No index lists the table: none is made to list nothing.
                    } else if (err) {
                        why = std::string(indexName) + ": " +
                              (err == EFBIG
                                   ? "larger than any index (at most " + std::to_string(TABLE_FILE_MAX_BYTES) + ")"
                                   : PlatErrorText(err));
                    } else {
                        std::string kept;
                        for (size_t at = 0; at + 4 <= data.size(); at += 4) {
                            const auto* b = reinterpret_cast<const uint8_t*>(&data[at]);
                            const int32_t n = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                                      uint32_t(b[3]) << 24);
                            if (n != gDeleteNumber) kept.append(&data[at], 4);
                        }
                        out = std::make_unique<PlatAtomicFile>(indexName);
                        errno = 0;
                        if (!out->file() ||
                            (!kept.empty() && std::fwrite(kept.data(), 1, kept.size(), out->file()) != kept.size()) ||
                            !out->Ready())
                            why = std::string(indexName) + ": " +
                                  PlatErrorText(out->error() ? out->error() : PlatWriteError());
                        // An index kept in another folder (a link) cannot
                        // be part of the folder's change: written first.
                        else if (out->target().substr(0, out->target().find_last_of('/') + 1) != folder &&
                                 !(folder.empty() && out->target().find('/') == std::string::npos)) {
                            if (!out->Commit()) why = std::string(indexName) + ": " + PlatErrorText(out->error());
                            out.reset();
                        }
                    }
                    if (why.empty()) {
                        // The index and the six files change as one: the
                        // files go to copies named in the journal, which go
                        // last, so a deletion stopped half-way is finished
                        // or undone whole at the next meeting. A link in a
                        // language's name holds no text and goes after.
                        std::vector<std::string> removes, links;
                        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
                            const std::string name = folder + gDeleteStem + "." + TableLanguageSuffix[l];
                            const std::string path = PlatResolvePath(name.c_str());
                            struct stat st;
                            if (::lstat(path.c_str(), &st) != 0) continue;
                            (S_ISREG(st.st_mode) ? removes : links).push_back(path);
                        }
                        std::vector<PlatAtomicFile*> group;
                        if (out) group.push_back(out.get());
                        std::string failure;
                        if (!group.empty() || !removes.empty()) {
                            if (!PlatCommitTogether(group, journal, "delete " + gDeleteStem, failure, nullptr,
                                                    removes)) {
                                if (PlatJournalOnDisk(journal))
                                    stay = failure + "; the next opening of the table finishes the deletion";
                                else if (out) why = failure;
                                else stay = failure;
                            }
                        }
                        for (const std::string& l : links) {
                            errno = 0;
                            if (!DeleteFile(l.c_str()) && errno != ENOENT)
                                left += "\n" + l + ": " + PlatErrorText(errno ? errno : EIO);
                        }
                    }
                }
            }
            // The boxes after the lock is gone.
            if (!refused.empty())
                MessageBox(dlg, ("The table was not deleted.\n\n" + refused).c_str(), "Error", MB_OK | MB_ICONSTOP);
            else if (!why.empty())
                MessageBox(dlg, ("The table was not deleted: its index cannot be written.\n\n" + why).c_str(), "Error",
                           MB_OK | MB_ICONSTOP);
            else if (!stay.empty())
                MessageBox(dlg, ("The table was taken out of its index, but its files stay:\n" + stay + left).c_str(),
                           "Error", MB_OK | MB_ICONSTOP);
            else if (!left.empty())
                MessageBox(
                    dlg, ("The table was taken out of its index, but these files could not be deleted:" + left).c_str(),
                    "Error", MB_OK | MB_ICONSTOP);
            EndDialog(dlg, 0);
            return TRUE;
        }
        case IDCANCEL:
            TablesCloseAll();
            EndDialog(dlg, 0);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}
