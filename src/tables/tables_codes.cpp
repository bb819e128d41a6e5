// The code dialogs: New Code appends codes, Search Code shows them one by
// one, Modify Code rewrites one. Each asks for the table first and refuses
// texts that repeat a text already stored for the same language.
#include <cstring>
#include <string>

#include "tables/tables_internal.h"

namespace {

constexpr int kFirstField = 215;
constexpr int kCode = 611;
constexpr int kTable = 612;
constexpr int kState = 613;
constexpr int kOk = 701;
constexpr int kSave = 702;
constexpr int kClose = 703;
constexpr int kMap = 704;
constexpr int kNext = 411;
constexpr int kPrev = 412;

void SetInt(HWND dlg, int id, int32_t v) { SetDlgItemText(dlg, id, std::to_string(v).c_str()); }

void Enable(HWND dlg, int id, bool on) { EnableWindow(GetDlgItem(dlg, id), on ? TRUE : FALSE); }

// The six fields into EditTexts: at most 248 characters each, and a line
// break pasted into a field becomes a blank (records are single lines).
bool TakeFields(HWND dlg) {
    bool any = false;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        char* text = EditTexts[l];
        std::memset(text, 0, TABLE_RECORD);
        GetDlgItemText(dlg, kFirstField + l, text, TABLE_TEXT_MAX + 1);
        for (char* p = text; *p; ++p)
            if (*p == '\n' || *p == '\r' || *p == 0x1A) *p = ' ';
        any = any || text[0] != 0;
    }
    return any;
}

void EmptyFields(HWND dlg) {
    for (int l = 0; l < TABLE_LANGUAGES; ++l) SetDlgItemText(dlg, kFirstField + l, "");
}

// Opens the table's six files (`mode`: for writing, or only for reading
// when the dialog just shows codes) and reads them whole; false (and the
// entries left as they were) when they cannot be opened.
bool LoadTable(int mode) {
    TablesCloseAll();
    if (!TablesOpenLanguageFiles(mode)) return false;
    NextCode = TablesLoadEntries(TableKind);
    return true;
}

// New and Modify: the chosen table is loaded, or created when its files
// cannot be opened, and its next free code shown. False (after the box)
// when it can be neither.
bool ShowTable(HWND dlg) {
    TablesClearFailure();
    TablesShowNext(dlg);
    if (!LoadTable(TABLES_OPEN) && !TablesOpenLanguageFiles(TABLES_CREATE)) {
        TablesReportFailure(dlg);
        return false;
    }
    // Only a table of the editor's own 250-byte records is edited: codes
    // read at another size would be empty or cut, and a write would
    // scramble them.
    if (const std::string why = TablesRecordSizeRefusal(); !why.empty()) {
        MessageBox(dlg, ("The table cannot be edited.\n\n" + why + ".").c_str(), "Error", MB_OK | MB_ICONSTOP);
        TablesClearFailure();
        return false;
    }
    TablesClearFailure();
    TablesShowNext(dlg);
    return true;
}

void Leave(HWND dlg, bool hasSave) {
    if (hasSave) Enable(dlg, kSave, false);
    TablesCloseAll();
    TablesClearEntries();
    NextCode = 0;
    TableNumber = 0;
    EndDialog(dlg, 0);
}

void CharacterMap(HWND dlg) {
    Enable(dlg, kSave, false);
    if (WinExec("charmap.exe", SW_SHOW) == static_cast<UINT>(ERROR_FILE_NOT_FOUND))
        MessageBox(nullptr, "i can not open the file CHARMAP.exe", "Summary", MB_OK);
}

// "+" and "-" of Search and Modify: the code the dialog shows one up or
// down, within the table, read again from the files. The dialog may open on
// the next free code or show a typed one, so the field is what counts; a
// field that holds no code steps from the last code shown.
void Step(HWND dlg, int32_t delta) {
    BOOL ok = FALSE;
    const UINT shown = GetDlgItemInt(dlg, kCode, &ok, FALSE);
    const int32_t from = ok && shown <= static_cast<UINT>(TABLE_LAST_CODE) ? static_cast<int32_t>(shown)
                         : ok                                              ? TABLE_LAST_CODE
                                                                           : ShownCode;
    int32_t code = from + delta;
    if (code > TABLE_LAST_CODE) code = TABLE_LAST_CODE;
    if (code < 1) code = 1;
    ShownCode = code;
    LoadTable(TABLES_READ);
    TablesShowEntry(dlg, ShownCode);
    if (delta > 0) Enable(dlg, kCode, true);
}

// No next code: the last table number is full, or the next table could not
// be made.
void TableFull(HWND dlg) {
    if (!TablesFailure().empty()) TablesReportFailure(dlg);
    else MessageBox(dlg, "The last table is full: no more codes can be added.", "Summary", MB_OK);
}

// After a write: nothing left to save, the fields ready for typing.
void AwaitTyping(HWND dlg) {
    Enable(dlg, kSave, false);
    SetFocus(GetDlgItem(dlg, kFirstField));
}

// A code dialog's opening: its table chosen (New Code) or picked from the
// index (Modify Code), then shown, nothing yet to save; false, the dialog
// left, when either fails.
bool OpenCodeDialog(HWND dlg, bool choose) {
    NextCode = 0;
    TableNumber = 0;
    if (!choose) EditCode = 0;
    if (!(choose ? TablesChooseTable(dlg, TableKind) : TablesLoadIndex(dlg, TableKind)) || !ShowTable(dlg)) {
        Leave(dlg, true);
        return false;
    }
    Enable(dlg, kSave, false);
    return true;
}

}  // namespace

void TablesReportFailure(HWND owner) {
    // A write stopped after its journal: the files it names are written,
    // and the next opening of the table finishes the others.
    const bool part = TablesFailure().compare(0, 9, "written: ") == 0;
    const std::string text =
        (part ? "The table was written in part.\n\n" : "The table was not written.\n\n") + TablesFailure();
    MessageBox(owner, text.c_str(), "Error", MB_OK | MB_ICONSTOP);
    TablesClearFailure();
}

void TablesShowNext(HWND dlg) {
    EmptyFields(dlg);
    CurrentCode = TablesNextCode(NextCode - 1);
    SetInt(dlg, kCode, CurrentCode);
    SetInt(dlg, kTable, TableNumber);
    SetInt(dlg, kState, ModifiedFlag);
    SetDlgItemText(dlg, kState, TablesKindName(TableKind));
}

void TablesShowEntry(HWND dlg, int32_t code) {
    SetInt(dlg, kCode, code);
    SetInt(dlg, kTable, TableNumber);
    if (code < 0 || code > TABLE_LAST_CODE) return;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) SetDlgItemText(dlg, kFirstField + l, EntryTable[code][l]);
}

INT_PTR TablesEntryDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    std::memset(EntryTable[0], 0, sizeof EntryTable[0]);
    if (msg == WM_INITDIALOG) {
        if (!OpenCodeDialog(dlg, true)) return TRUE;
        if (CurrentCode == 0) TableFull(dlg);
        Enable(dlg, kNext, false);
        Enable(dlg, kPrev, false);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case kOk: {
        Enable(dlg, kSave, false);
        if (TakeFields(dlg)) ModifiedFlag = 1;
        TableDuplicate d = TablesFindDuplicate(EditTexts);
        ShownCode = d.Code;
        DuplicateLanguage = d.Language;
        if (d.Code) {
            TablesShowEntry(dlg, d.Code);
            ModifiedFlag = 0;
            TablesShowEntry(dlg, CurrentCode);
        } else {
            Enable(dlg, kSave, true);
        }
        SetInt(dlg, kState, ModifiedFlag);
        SetFocus(GetDlgItem(dlg, kFirstField));
        return TRUE;
    }
    case kSave:
        if (ModifiedFlag && CurrentCode >= 1 && CurrentCode <= TABLE_LAST_CODE) {
            TablesClearFailure();
            char before[TABLE_LANGUAGES][TABLE_RECORD];
            std::memcpy(before, EntryTable[CurrentCode], sizeof before);
            std::memcpy(EntryTable[CurrentCode], EditTexts, sizeof EditTexts);
            if (!TablesAppendEntry(TableKind, CurrentCode)) {
                // Not stored: the code stays free and the fields keep
                // what was typed.
                std::memcpy(EntryTable[CurrentCode], before, sizeof before);
                TablesReportFailure(dlg);
                AwaitTyping(dlg);
                return TRUE;
            }
            std::memset(EditTexts, 0, sizeof EditTexts);
            EmptyFields(dlg);
            CurrentCode = TablesNextCode(NextCode);
            if (CurrentCode == 0) TableFull(dlg);
            SetInt(dlg, kCode, CurrentCode);
            SetInt(dlg, kTable, TableNumber);
            ModifiedFlag = 0;
            SetInt(dlg, kState, 0);
        }
        AwaitTyping(dlg);
        return TRUE;
    case kMap: CharacterMap(dlg); return TRUE;
    case kNext: Enable(dlg, kSave, false); return TRUE;
    case kClose: Leave(dlg, true); return TRUE;
    case IDCANCEL: return TRUE;  // only Close leaves
    default: return FALSE;
    }
}

INT_PTR TablesBrowseDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    std::memset(EntryTable[0], 0, sizeof EntryTable[0]);
    if (msg == WM_INITDIALOG) {
        NextCode = 0;
        TableNumber = 0;
        if (!TablesLoadIndex(dlg, TableKind)) {
            Leave(dlg, false);
            return TRUE;
        }
        TablesShowNext(dlg);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case kOk: {
        BOOL ok = FALSE;
        UINT typed = GetDlgItemInt(dlg, kCode, &ok, FALSE);
        int32_t code = ok && typed <= static_cast<UINT>(TABLE_LAST_CODE) ? static_cast<int32_t>(typed)
                                                                         : (ok ? TABLE_LAST_CODE + 1 : 0);
        if (code > TABLE_LAST_CODE || code < 1) {
            code = code > TABLE_LAST_CODE ? TABLE_LAST_CODE : 1;
            Enable(dlg, kCode, false);
        }
        ShownCode = code;
        LoadTable(TABLES_READ);
        TablesShowEntry(dlg, ShownCode);
        return TRUE;
    }
    case kNext: Step(dlg, 1); return TRUE;
    case kPrev: Step(dlg, -1); return TRUE;
    case kClose: Leave(dlg, false); return TRUE;
    case IDCANCEL: return TRUE;
    default: return FALSE;
    }
}

INT_PTR TablesEntryEditDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    std::memset(EntryTable[0], 0, sizeof EntryTable[0]);
    if (msg == WM_INITDIALOG) {
        OpenCodeDialog(dlg, false);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case kNext: Step(dlg, 1); return TRUE;
    case kPrev: Step(dlg, -1); return TRUE;
    case kOk: {
        Enable(dlg, kSave, false);
        TakeFields(dlg);
        ModifiedFlag = 1;
        // The code edited is the one the dialog shows.
        BOOL ok = FALSE;
        UINT shown = GetDlgItemInt(dlg, kCode, &ok, FALSE);
        EditCode = ok && shown >= 1 && shown <= static_cast<UINT>(TABLE_LAST_CODE) ? static_cast<int32_t>(shown) : 0;
        TableDuplicate d = TablesFindDuplicateExcept(EditTexts, EditCode);
        ShownCode = d.Code;
        DuplicateLanguage = d.Language;
        if (d.Code) {
            TablesShowEntry(dlg, d.Code);
            ModifiedFlag = 0;
            TablesShowEntry(dlg, EditCode);
        } else if (EditCode) {
            Enable(dlg, kSave, true);
        } else {
            ModifiedFlag = 0;
        }
        ShownCode = EditCode;
        SetInt(dlg, kState, ModifiedFlag);
        SetFocus(GetDlgItem(dlg, kFirstField));
        return TRUE;
    }
    case kSave:
        if (ModifiedFlag && EditCode >= 1) {
            TablesClearFailure();
            char before[TABLE_LANGUAGES][TABLE_RECORD];
            std::memcpy(before, EntryTable[EditCode], sizeof before);
            std::memcpy(EntryTable[EditCode], EditTexts, sizeof EditTexts);
            const bool written = TablesModifyEntry(TableKind, EditCode, before) != 0;
            if (!TablesCloseAll() || !written) {
                // The code keeps its stored texts; the fields keep the typed ones.
                std::memcpy(EntryTable[EditCode], before, sizeof before);
                TablesReportFailure(dlg);
            } else {
                ModifiedFlag = 0;
                SetInt(dlg, kState, 0);
            }
        }
        AwaitTyping(dlg);
        return TRUE;
    case kMap: CharacterMap(dlg); return TRUE;
    case kClose: Leave(dlg, true); return TRUE;
    case IDCANCEL: return TRUE;
    default: return FALSE;
    }
}
