// The window record shared by the window layer and the dialog host: a
// top-level window, a dialog or a control is one of these.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/win32.h"

struct MenuObj;

struct WindowObj {
    std::string ClassName;
    std::string Title;  // a control's text
    WNDPROC Proc = nullptr;
    bool Shown = false;
    bool Alive = true;

    // Dialogs and controls.
    HWND Parent = nullptr;
    HWND Owner = nullptr;
    int CtlId = 0;
    bool IsControl = false;
    DlgCtl Kind = DlgCtl::Static;
    bool Enabled = true;
    UINT Checked = BST_UNCHECKED;
    std::vector<std::string> Items;
    int CurSel = -1;
    bool IsDialog = false;
    bool Modal = false;
    DLGPROC DlgProc = nullptr;
    bool Ended = false;
    INT_PTR Result = 0;
    const DlgTemplate* Template = nullptr;
    std::vector<HWND> Children;
    MenuObj* Menu = nullptr;
    int X = 0, Y = 0, Cx = 0, Cy = 0;  // pixels
    void* Native = nullptr;            // the backend's own record
};

// The live window behind a handle, or null.
WindowObj* PlatFindWindow(HWND wnd);
// Adds a window to the table (it gets no WM_CREATE).
HWND PlatAddWindow(std::unique_ptr<WindowObj> w);

// A dialog program sets this: the message queue calls it when it runs dry,
// instead of running a game frame. `wait` is set by GetMessage, which waits
// for a message; the hook may post one, or the quit message.
using PlatIdleHook = void (*)(bool wait);
void PlatSetIdleHook(PlatIdleHook hook);
bool PlatQuitPending();
// A message, or the quit message, waits in the queue.
bool PlatMessagesWaiting();
