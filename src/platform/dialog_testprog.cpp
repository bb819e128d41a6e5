// The dialog host's own test program: a main window with a menu and a dialog
// holding a control of each kind, a message box and the open-file dialog. The
// side programs show it until their own windows exist, and the host's tests
// drive it.
#include <cstdio>
#include <string>

#include "platform/dialog.h"

namespace {

// Exercises the dialog host with a small Win32-style program. It registers built-in resources,
// creates a main window with a menu, and that window posts itself the command that opens the test
// dialog. The dialog's buttons open a message box, a file dialog or another copy of the dialog,
// and write each outcome to a status control where a script can check it. The ids below tie the
// templates to the two window procedures.
constexpr int kMenuShow = 100;
constexpr int kMenuNested = 101;
constexpr int kMenuExit = 102;
constexpr int kMenuGrey = 103;

constexpr int kEdit = 20;
constexpr int kBoxButton = 10;
constexpr int kFileButton = 11;
constexpr int kNestedButton = 12;
constexpr int kQuitButton = 13;
constexpr int kCheck = 30;
constexpr int kCombo = 40;
constexpr int kList = 50;
constexpr int kStatus = 60;
// This button is created with WS_DISABLED, which gives scripts a control that must refuse a press.
constexpr int kDisabled = 14;

// Pixels outside the circle stay 0, alpha included. For size 16 the radius is 8 around pixel (8,
// 8): in row 8, column 0 gives 64 <= 64 and is filled, so the disc touches the left and top edges.
std::vector<uint32_t> Disc(int size, uint32_t colour) {
    std::vector<uint32_t> px(static_cast<size_t>(size * size), 0);
    const int r = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int dx = x - r, dy = y - r;
            if (dx * dx + dy * dy <= r * r) px[static_cast<size_t>(y * size + x)] = colour;
        }
    return px;
}

// Each stripe is 8 pixels wide: columns 0 to 7 get 0xFFE0E0E0, 8 to 15 get 0xFF2060C0. A width of
// 120 makes 15 stripes, light at both ends.
std::vector<uint32_t> Stripes(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y * w + x)] = (x / 8) % 2 ? 0xFF2060C0u : 0xFFE0E0E0u;
    return px;
}

// Built on the first call and kept until the program ends, so the address given to
// PlatSetResources stays valid while windows and dialogs use it.
const PlatResources& TestResources() {
    static const PlatResources res = [] {
        PlatResources r;
        r.Strings = {{1, "Dialog host test"}};
        // Controls with id -1 are never addressed by the program. The icon and the bitmap refer by
        // name to the pictures added further down, so "TestIcon" and "#7" must agree in both
        // places.
        r.Dialogs.push_back(DlgTemplate{1,
                                        "TestDialog",
                                        "Dialog host test",
                                        "MS Sans Serif",
                                        8,
                                        220,
                                        170,
                                        {
                                            {DlgCtl::GroupBox, "Fields", -1, 5, 5, 210, 75},
                                            {DlgCtl::Static, "Text:", -1, 12, 18, 30, 10},
                                            {DlgCtl::Edit, "", kEdit, 45, 16, 160, 12},
                                            {DlgCtl::CheckBox, "Check me", kCheck, 12, 34, 80, 10},
                                            {DlgCtl::ComboBox, "", kCombo, 100, 32, 105, 60},
                                            {DlgCtl::ListBox, "", kList, 12, 48, 80, 28},
                                            {DlgCtl::Icon, "TestIcon", -1, 100, 50, 16, 16},
                                            {DlgCtl::Bitmap, "#7", -1, 125, 50, 80, 24},
                                            {DlgCtl::Static, "", kStatus, 5, 85, 210, 10},
                                            {DlgCtl::Button, "&Box", kBoxButton, 5, 100, 50, 14},
                                            {DlgCtl::Button, "&File...", kFileButton, 60, 100, 50, 14},
                                            {DlgCtl::Button, "&Nested", kNestedButton, 115, 100, 50, 14},
                                            {DlgCtl::Button, "&Quit", kQuitButton, 170, 100, 45, 14},
                                            {DlgCtl::Button, "Never", kDisabled, 5, 120, 50, 14, WS_DISABLED},
                                            {DlgCtl::DefButton, "OK", IDOK, 110, 150, 50, 14},
                                            {DlgCtl::Button, "Cancel", IDCANCEL, 165, 150, 50, 14},
                                        }});
        r.Menus.push_back(MenuDef{"TestMenu",
                                  {{"&File",
                                    0,
                                    0,
                                    {{"&Show dialog", kMenuShow, 0, {}},
                                     {"&Nested dialog", kMenuNested, 0, {}},
                                     {"", 0, MF_SEPARATOR, {}},
                                     {"&Greyed", kMenuGrey, MF_GRAYED, {}},
                                     {"E&xit", kMenuExit, 0, {}}}}}});
        r.Icons.push_back(PictureDef{"TestIcon", 16, 16, Disc(16, 0xFFC02020u)});
        r.Bitmaps.push_back(PictureDef{"#7", 120, 39, Stripes(120, 39)});
        return r;
    }();
    return res;
}

// Serves the first dialog and the nested ones alike and keeps no state of its own; everything is
// read from and written to the dialog it is called for.
INT_PTR TestDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        // The entries are added at run time for each new dialog, so a nested one starts with its
        // own full lists.
        for (const char* s : {"1000", "2000", "3000"})
            SendDlgItemMessage(dlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        for (const char* s : {"alpha", "beta"})
            SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kBoxButton: {
            char text[64];
            GetDlgItemText(dlg, kEdit, text, sizeof text);
            // Blocks until the box is answered. The typed text becomes the question, and an empty
            // field gets a fixed one instead.
            int a = MessageBox(dlg, text[0] ? text : "Is this a box?", "Test box", MB_YESNO | MB_ICONQUESTION);
            SetDlgItemText(dlg, kStatus, a == IDYES ? "yes" : a == IDNO ? "no" : "other");
            return TRUE;
        }
        case kFileButton: {
            // Must start as an empty string, because the file dialog reads this buffer as the
            // initial file name before writing the result to it.
            char path[260] = "";
            OPENFILENAMEA ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = dlg;
            // Pairs of label and pattern, each ended by a null, with one more null to end the
            // list; the literal's own terminator supplies that last one.
            ofn.lpstrFilter = "All Files (*.*)\0*.*\0";
            ofn.nFilterIndex = 1;
            ofn.lpstrFile = path;
            ofn.nMaxFile = sizeof path;
            ofn.lpstrTitle = "Open a File";
            ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
            BOOL ok = GetOpenFileNameA(&ofn);
            SetDlgItemText(dlg, kStatus, ok ? path : "no file");
            return TRUE;
        }
        case kNestedButton: {
            // Opens the same template with this dialog as its owner, and returns only when the
            // inner one ends. OK ends it with 1, so the outer status then reads "nested 1".
            INT_PTR r = DialogBox(nullptr, "TestDialog", dlg, TestDlgProc);
            SetDlgItemText(dlg, kStatus, ("nested " + std::to_string(r)).c_str());
            return TRUE;
        }
        case kQuitButton: PostQuitMessage(0); return TRUE;
        case IDOK: EndDialog(dlg, 1); return TRUE;
        case IDCANCEL:
            // Escape and the close box are ignored: only the buttons end it.
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

LRESULT TestWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Posted and not opened right here, because a modal dialog inside WM_CREATE would keep
    // CreateWindowEx from returning until it closed.
    case WM_CREATE: PostMessage(wnd, WM_COMMAND, kMenuShow, 0); return 0;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kMenuShow:
        case kMenuNested: {
            INT_PTR r = DialogBox(nullptr, "TestDialog", wnd, TestDlgProc);
            std::printf("test dialog ended: %ld\n", static_cast<long>(r));
            return 0;
        }
        case kMenuExit: PostQuitMessage(0); return 0;
        default: return 0;
        }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
    }
}

}  // namespace

int PlatDialogTestProgram(HINSTANCE inst) {
    std::string error;
    // Has to come first: the window class names its menu and DialogBox its template, and both
    // names refer to these resources.
    if (!PlatSetResources(&TestResources(), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.hInstance = inst;
    // The window is created with a null menu, so it takes the one named by its class.
    wc.lpszMenuName = "TestMenu";
    wc.lpszClassName = "DialogHostTest";
    if (!RegisterClass(&wc)) return 1;
    HWND wnd = CreateWindowEx(0, "DialogHostTest", "Dialog host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, inst, nullptr);
    if (!wnd) return 1;
    ShowWindow(wnd, SW_SHOW);
    MSG m{};
    // GetMessage returns 0 on WM_QUIT, which ends the loop. That message's wParam carries the
    // value given to PostQuitMessage, and it becomes the result.
    while (GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return static_cast<int>(m.wParam);
}
