// Dialog programs on our Windows-shaped layer: dialog boxes built from
// templates given in code, their controls, menus, per-program resources,
// message boxes, the open-file dialog and the few system calls the two side
// programs make. Controls are data held here; a backend shows them (GTK) or a
// dialog script drives them (headless), and either way a click reaches the
// dialog procedure as the WM_COMMAND a script step posts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/win32.h"

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;

constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD LBN_SELCHANGE = 1;

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT LB_ERR = -1;

// Menu item flags (by command id).
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

// Window styles the templates use.
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000u;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020u;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_RETRYCANCEL = 0x5;

inline WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 16));
}
inline WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

// ---- Resources, given in code by each program ----

enum class DlgCtl : uint8_t {
    Button,     // push button
    DefButton,  // the default push button
    CheckBox,
    Edit,    // single-line edit field
    Static,  // text label
    GroupBox,
    ComboBox,  // drop-down list with an editable field
    DropList,  // drop-down list without one
    ListBox,
    Icon,    // icon resource named by the text
    Bitmap,  // bitmap resource named by the text
};

struct DlgItem {
    DlgCtl Kind;
    const char* Text;  // caption, or the icon/bitmap resource name
    int Id;            // -1: a label nobody addresses
    int X, Y, Cx, Cy;  // dialog units
    DWORD Style = 0;   // WS_DISABLED
};

struct DlgTemplate {
    int Id;             // numeric resource id, or 0
    const char* Name;   // resource name, or nullptr
    const char* Title;  // nullptr: no title
    const char* Font;
    int PointSize;
    int Cx, Cy;  // dialog units
    std::vector<DlgItem> Items;
};

struct MenuItemDef {
    const char* Text;
    int Id;
    UINT Flags = 0;                // MF_GRAYED, MF_CHECKED, MF_SEPARATOR
    std::vector<MenuItemDef> Sub;  // not empty: a popup
};

struct MenuDef {
    const char* Name;
    std::vector<MenuItemDef> Items;
};

// A picture resource: 0xAARRGGBB pixels, row by row.
struct PictureDef {
    const char* Name;  // icons by name; bitmaps by "#<id>" or a name
    int Width, Height;
    std::vector<uint32_t> Pixels;
};

struct StringDef {
    UINT Id;
    const char* Text;
};

struct PlatResources {
    std::vector<StringDef> Strings;
    std::vector<DlgTemplate> Dialogs;
    std::vector<MenuDef> Menus;
    std::vector<PictureDef> Icons;
    std::vector<PictureDef> Bitmaps;
};

// Installs the running program's resources (the game keeps its own string
// table when none is installed). A template that repeats a control id is
// refused: false and a message naming it.
bool PlatSetResources(const PlatResources* res, std::string& error);
const PlatResources* PlatGetResources();
const DlgTemplate* PlatFindDialogTemplate(LPCSTR name);
const PictureDef* PlatFindIcon(LPCSTR name);
const PictureDef* PlatFindBitmap(LPCSTR name);

// Dialog units to pixels: a unit is 1.5 pixels across and 1.625 down.
int PlatDluToPixelsX(int dlu);
int PlatDluToPixelsY(int dlu);

// ---- Dialogs and controls ----
INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param);
#define DialogBoxParamA DialogBoxParam
inline INT_PTR DialogBox(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc) {
    return DialogBoxParam(inst, tmpl, owner, proc, 0);
}
HWND CreateDialogParam(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param);
inline HWND CreateDialog(HINSTANCE inst, LPCSTR tmpl, HWND owner, DLGPROC proc) {
    return CreateDialogParam(inst, tmpl, owner, proc, 0);
}
BOOL EndDialog(HWND dlg, INT_PTR result);
HWND GetDlgItem(HWND dlg, int id);
int GetDlgCtrlID(HWND ctl);
HWND GetParent(HWND wnd);
BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text);
#define SetDlgItemTextA SetDlgItemText
// Copies at most size - 1 characters and a zero; answers the count.
UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int size);
#define GetDlgItemTextA GetDlgItemText
// The field as a decimal number; 0 and *ok FALSE when it is not one.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam);
#define SendDlgItemMessageA SendDlgItemMessage
BOOL EnableWindow(HWND wnd, BOOL enable);
BOOL IsWindowEnabled(HWND wnd);
HWND SetFocus(HWND wnd);
BOOL SetWindowText(HWND wnd, LPCSTR text);
#define SetWindowTextA SetWindowText
int GetWindowText(HWND wnd, LPSTR buf, int size);
BOOL InvalidateRect(HWND wnd, const RECT* rect, BOOL erase);
BOOL GetWindowRect(HWND wnd, RECT* rect);
BOOL SetWindowPos(HWND wnd, HWND after, int x, int y, int cx, int cy, UINT flags);
// Waits for a message; FALSE for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax);
#define GetMessageA GetMessage

// ---- Menus ----
HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
HMENU GetMenu(HWND wnd);
// Answers the previous check state, or -1 (as a DWORD) for an unknown item.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags);
// Flags of an item (MF_CHECKED, MF_GRAYED), or -1 (as a UINT) when absent.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);

void MessageBeep(UINT type);

// ---- The open-file dialog ----
struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter;  // pairs of zero-ended strings, ended by an empty one
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
};
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
// TRUE with the picked path in lpstrFile (and its name in lpstrFileTitle);
// FALSE when cancelled or when the path does not fit the buffer.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);

// ---- System calls of the side programs ----
// (ERROR_FILE_NOT_FOUND and ERROR_ACCESS_DENIED come with the registry.)
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
DWORD GetLastError();
void SetLastError(DWORD code);
constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
// The system's text of an error code, into buf (or, with ALLOCATE_BUFFER, a
// LocalAlloc'd buffer stored at *(char**)buf, freed with LocalFree).
DWORD FormatMessage(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPSTR buf, DWORD size,
                    void* args);
#define FormatMessageA FormatMessage
void* LocalFree(void* mem);

// The Windows directory: $QUENOR_WINDIR, else $XDG_CONFIG_HOME/quenor/windows,
// else ~/.config/quenor/windows, made on first use. Answers the length, or
// the size needed (with the zero) when the buffer is too small.
UINT GetWindowsDirectory(LPSTR buf, UINT size);
#define GetWindowsDirectoryA GetWindowsDirectory
DWORD GetCurrentDirectory(DWORD size, LPSTR buf);
#define GetCurrentDirectoryA GetCurrentDirectory
// The language of LC_ALL, LC_MESSAGES or LANG: de 7, es 10, fr 12, it 16,
// anything else 9 (English).
WORD GetSystemDefaultLangID();
BOOL DeleteFile(LPCSTR path);
#define DeleteFileA DeleteFile
BOOL MoveFileA(LPCSTR from, LPCSTR to);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags);
#define MoveFileExA MoveFileEx

// ---- The host: backend, script, logs ----

enum class PlatDialogBackendKind { Headless, Gtk };

// Reads QUENOR_DIALOG_BACKEND, then "--backend gtk|headless" and
// "--script FILE" (removing them). GTK is the default when a display is
// present. False and a message for a bad option.
bool PlatParseDialogArgs(int& argc, char** argv, std::string& error);
// Starts the chosen backend and loads the script; false and a message when
// the backend cannot start or the script cannot be read (with `scriptError`
// set for the latter).
bool PlatStartDialogHost(std::string& error, bool* scriptError = nullptr);
void PlatStopDialogHost();

// Loads a dialog script from text (tests) or a file. Lines: "dialog ID",
// "set ID TEXT", "pick ID ITEM", "press ID", "check ID 0|1", "menu ID",
// "close", "answer ok|cancel|yes|no", "file PATH|cancel", "expect ID TEXT",
// "enabled ID 0|1"; "#" starts a comment. A bad line: false and a message.
bool PlatDialogScriptLoadText(const std::string& text, std::string& error);
bool PlatDialogScriptLoad(const std::string& path, std::string& error);

// What the host did: message boxes, beeps, file dialogs and started
// programs, one line each.
const std::vector<std::string>& PlatDialogLog();

// Forget dialogs, script, answers, logs and resources (tests).
void PlatDialogReset();

// The host's own test dialog: a control of each kind, a menu, a box and the
// file chooser. The side programs show it until their own windows exist.
int PlatDialogTestProgram(HINSTANCE inst);

// The whole main of a dialog program: "--help", the backend and script
// options, the host's start, `winMain`, and the exit code (0 after the quit
// message, 1 when the backend cannot start, 2 for a bad option or step).
int PlatDialogProgramMain(int argc, char** argv, const char* program, const char* purpose,
                          int (*winMain)(HINSTANCE, HINSTANCE, LPSTR, int));
