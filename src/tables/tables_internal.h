// Shared by the editor's window, its dialogs and its resources.
#pragma once
#include "platform/dialog.h"
#include "tables/tables.h"

const PlatResources& TablesResources();
extern HINSTANCE TablesInstance;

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
int TablesConvertRecords(const char* file, int32_t presentSize, int32_t newSize);
void TablesShowNext(HWND dlg);
void TablesShowEntry(HWND dlg, int32_t code);
// "Error" or "Menù" (Latin-1).
const char* TablesKindName(int32_t kind);
