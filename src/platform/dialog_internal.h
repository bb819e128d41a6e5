// Between the dialog host and its backends (headless script, GTK).
#pragma once
#include <string>
#include <vector>

#include "platform/dialog.h"

// Where a backend put a control, in pixels of its dialog (tests): the
// widget's rectangle, the template's, and what its text needs.
struct PlatControlPlace {
    HWND Ctl;
    DlgCtl Kind;
    RECT Place;
    RECT Template;
    int NeedW, NeedH;
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    // The message queue ran dry; with `wait`, block until something happens.
    virtual void Idle(bool wait) = 0;
    // A dialog's windows are made hidden; it shows once WM_INITDIALOG is done.
    virtual void DialogCreated(HWND) {}
    virtual void DialogShown(HWND) {}
    virtual void DialogDestroyed(HWND) {}
    // A control's (or a window's) text, state, items or place changed.
    virtual void ControlChanged(HWND) {}
    virtual void MenuChanged(HMENU) {}
    virtual void WindowCreated(HWND) {}
    // A message box: answers IDOK, IDYES…
    virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
    // The open-file dialog: true and the path when a file was picked.
    virtual bool OpenFile(const OPENFILENAMEA& ofn, std::string& path) = 0;
    virtual void Beep(UINT) {}
    // The controls of a shown dialog as laid out, and a picture of it
    // (tests; a backend that shows nothing has neither).
    virtual std::vector<PlatControlPlace> Layout(HWND) { return {}; }
    virtual bool Photograph(HWND, const std::string&) { return false; }
    // A key pressed in a shown dialog (tests): true when the dialog took it.
    virtual bool PressKey(HWND, unsigned /*keyval*/) { return false; }
};

void PlatSetDialogBackend(DialogBackend* backend);
DialogBackend* PlatGetDialogBackend();
HWND PlatTopDialog();
// The dialog and its controls as text, one control a line.
std::string PlatDescribeDialog(HWND dlg);

struct MenuObjItem;
struct MenuItemView {
    const char* Text;
    int Id;
    UINT Flags;
    int Depth;
    bool Checkable;  // a check item: the program checks or unchecks it
};
const std::vector<const MenuObjItem*> PlatMenuItems(HMENU menu);
MenuItemView PlatMenuItemView(const MenuObjItem* item);
void PlatAttachMenu(HWND wnd, HMENU menu);
void PlatAttachClassMenu(HWND wnd, LPCSTR menuName);

void PlatDialogLogLine(const std::string& line);
// The programs' texts are Latin-1; the script and GTK speak UTF-8. A
// character outside Latin-1 (or a byte that is no UTF-8) becomes "?".
std::string PlatLatin1ToUtf8(const std::string& latin1);
std::string PlatUtf8ToLatin1(const std::string& utf8);
void PlatDialogCoreReset();

// The GTK backend (platform/gtk/), a library of its own that only the dialog
// programs link: null when it cannot start. Linked, it hands the host this
// maker before main; a program without it refuses "--backend gtk".
DialogBackend* PlatCreateGtkDialogBackend(std::string& error);
void PlatProvideGtkDialogBackend(DialogBackend* (*make)(std::string& error));

// The default answer of a message box of this type (its first button).
int PlatMessageBoxDefault(UINT type);
// The headless script driver: runs one step; the backends call it when idle.
// False when no step is left.
bool PlatDialogScriptStep();
bool PlatDialogScriptDone();
// Consumes the next step when it answers a box or a file dialog.
bool PlatDialogScriptTakeAnswer(UINT boxType, int& answer);
bool PlatDialogScriptTakeFile(std::string& path, bool& cancelled);
// The script ran out while the program waits: print the open dialog and quit.
void PlatDialogScriptFinished();
// Tests: the headless backend without a command line.
void PlatDialogStartHeadlessForTests();
