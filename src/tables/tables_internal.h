// Shared by the editor's window, its dialogs and its resources.
#pragma once
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/platfile.h"
#include "tables/tables.h"

const PlatResources& TablesResources();

LRESULT TablesWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR TablesAboutDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR TablesChooseDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR TablesDeleteDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR TablesConvertDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR TablesEntryDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR TablesBrowseDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR TablesEntryEditDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);

int TablesChooseTable(HWND owner, int32_t kind);
int TablesLoadIndex(HWND owner, int32_t kind);
int TablesOpenFileName(HWND owner, char* path, const char* filter);
// Converts every existing one of `files` (a table's six languages) from
// `presentSize` to `newSize`, all or none: 1 when each was rewritten; 0 when
// one cannot be read, holds no whole record, or its new contents cannot be
// written (TablesFailure names the file and why, and no file changed).
int TablesConvertTable(const std::vector<std::string>& files, int32_t presentSize, int32_t newSize);
// The journal a conversion of the table of a language file keeps beside it
// while it renames ("men1000.cvt" for "men1000.eng").
std::string TablesConvertJournal(const std::string& file);
// Finishes a change of the table of a language file (a conversion or a
// write) that stopped between its renames (a killed editor): said on
// standard error and in a box (to owner) when there was one. A journal that
// cannot be finished is kept with every file as it is, and its box is shown
// once a run.
PlatJournalReport TablesConvertFinish(const std::string& file, HWND owner = nullptr);
// Whether the last TablesConvertTable that failed stopped after its journal
// was written: some files may be converted, and the next opening of the
// table finishes the others.
bool TablesConvertInPart();
// Why a table's language files (their names and bytes) are not all files of
// the editor's 250-byte records (most records of one hold a second text
// after their own, or one holds records of a larger size beside the
// others: records of another size, a conversion stopped half-way); "" when
// they are.
std::string TablesRecordSizeWhy(const std::vector<std::string>& names, const std::vector<std::string>& datas);
// The same for the current table's files as they are on disk ("" when the
// editor may write them).
std::string TablesRecordSizeRefusal();
// What a table's journal may change: its kinds and its six language files.
PlatJournalOwner TablesJournalOwner(const std::string& journal);
// Forgets which journals' ways out were offered in this run (a new start).
void TablesJournalsToldReset();
// Whether a plain name is a table's journal's ("men1000.cvt").
bool TablesJournalNamed(const std::string& name);
// The kind a table's journal names: a conversion, or the editor's write of
// codes.
std::string TablesJournalKind(bool convert, const std::string& journal);
// The same for one file.
int TablesConvertRecords(const char* file, int32_t presentSize, int32_t newSize);
// Why the existing ones of `files` cannot be converted from `presentSize`
// to `newSize`, naming the file and the sizes; empty when they can.
std::string TablesConvertCheck(const std::vector<std::string>& files, int32_t presentSize, int32_t newSize);
void TablesShowNext(HWND dlg);
// A file the editor could not open, write or close: a box naming it and the
// system's reason (TablesFailure), which is then forgotten.
void TablesReportFailure(HWND owner);
void TablesShowEntry(HWND dlg, int32_t code);
// "Error" or "Menù" (Latin-1).
const char* TablesKindName(int32_t kind);

// Behind tables.h.
extern int32_t CurrentCode;
extern int32_t ShownCode;
extern int32_t DuplicateLanguage;
extern int32_t EditCode;
extern int32_t ModifiedFlag;
extern int32_t ChooserCancelled;
