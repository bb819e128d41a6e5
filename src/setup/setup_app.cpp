// The launcher's start, its window and its two dialogs.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/settings.h"
#include "platform/platfile.h"
#include "platform/strres.h"
#include "setup/setup.h"
#include "setup/setup_internal.h"

int32_t LanguageBase = 100;
static HINSTANCE SetupInstance = nullptr;
static HWND SetupMainWnd = nullptr;

namespace {

constexpr const char* kProduct = "Quenor Demo";
constexpr const char* kFirstDataFile = "data\\sounds\\sndscntb.slt";
constexpr UINT MB_ICONASTERISK = 0x40;

struct Label {
    int Id, Offset;
};
constexpr Label kInstallLabels[] = {{5001, 0}, {5002, 4}, {5003, 14}, {5004, 2}, {5005, 3}, {5006, 5}};
constexpr Label kLauncherLabels[] = {{5001, 6}, {5006, 15}, {5002, 1}, {5003, 2}, {5004, 3}, {5005, 5}};

template <size_t N>
void SetLabels(HWND dlg, const Label (&labels)[N]) {
    for (const Label& l : labels) SetDlgItemText(dlg, l.Id, SetupText(l.Offset));
}

void Centre(HWND dlg, HWND after, UINT flags) {
    RECT r{};
    GetWindowRect(dlg, &r);
    int x = GetSystemMetrics(SM_CXSCREEN) / 2 - (r.right - r.left) / 2;
    int y = GetSystemMetrics(SM_CYSCREEN) / 2 - (r.bottom - r.top) / 2;
    SetWindowPos(dlg, after, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW | flags);
}

// Registry failures of the launcher show in boxes (the texts are English in
// every language set).
void RegistryBox(const char* text) { MessageBox(nullptr, text, "DisplayKeyData()", MB_OK); }

// A text of the current set with one string put in.
std::string SetupTextWith(int offset, const char* value) {
    char text[1200];
    std::snprintf(text, sizeof text, SetupText(offset), value);
    return text;
}

// Where the game's data is: the registry's "Path", else this folder.
std::string GameFolder() {
    if (int32_t i = RegFindValue("Path"); i >= 0) return RegValues[i].data;
    char cwd[260] = "";
    DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
    return n > 0 && n < sizeof cwd ? cwd : ".";
}

// Explorer: no file explorer exists here (only the game can be started), so
// the box says where the game's files are instead.
void StartExplorer(HWND dlg) {
    char windir[260] = "";
    UINT len = GetWindowsDirectory(windir, sizeof windir);
    if (len == 0 || len >= sizeof windir) windir[0] = 0;
    char cmd[300];
    std::snprintf(cmd, sizeof cmd, "%s/%s", windir, "explorer.exe c:");
    if (WinExec(cmd, 10) == 2) MessageBox(dlg, SetupTextWith(45, GameFolder().c_str()).c_str(), "Explorer", MB_OK);
}

void ReadMe(HWND dlg) { MessageBox(dlg, SetupText(43), "Read me", MB_OK | MB_ICONASTERISK); }

// The DirectX check of Install (and of its own button): too old a version is
// offered an installation; answers whether DirectX is new enough already,
// which the DirectX button says.
bool DirectXCheck(HWND dlg, bool sayWhenCurrent) {
    DWORD version = 0, revision = 0;
    if (!DSetupGetVersion(&version, &revision)) return false;
    char text[512];
    if (version > DX_VERSION_LIMIT) {
        if (sayWhenCurrent) {
            std::snprintf(text, sizeof text, SetupText(48), int(LOWORD(version)));
            MessageBox(dlg, text, "DirectX", MB_OK);
        }
        return true;
    }
    std::snprintf(text, sizeof text, SetupText(9), int(LOWORD(version)));
    if (MessageBox(dlg, text, "Attention", MB_YESNO | MB_ICONQUESTION) == IDYES) SetupDirectX(dlg);
    return false;
}

void Install(HWND dlg) {
    const bool current = DirectXCheck(dlg, false);
    if (current) {
        EnableWindow(GetDlgItem(dlg, 5001), FALSE);
        EnableWindow(GetDlgItem(dlg, 5002), FALSE);
    }
    // The installer learns the language from this file.
    char windir[260];
    UINT len = GetWindowsDirectory(windir, sizeof windir);
    if (len != 0 && len < sizeof windir) {
        char path[300];
        std::snprintf(path, sizeof path, "%s/kolt.ini", windir);
        if (FILE* f = PlatFileOpen(path, "w")) {
            std::fprintf(f, "%d", LanguageBase / 100 - 1);
            std::fclose(f);
        }
    }
    UINT r = WinExec("setup.exe", 5);
    if (r == 2) {
        MessageBox(dlg, SetupText(40), "Attention", MB_OK);
        OutputDebugString("ERROR_FILE_NOT_FOUND");
    } else if (r == 3) {
        OutputDebugString("ERROR_PATH_NOT_FOUND");
    } else if (r == 11) {
        OutputDebugString("ERROR_BAD_FORMAT");
    }
    // The launcher ends once the installer runs. When it could not be
    // started ("try again") the dialog stays, with Install and DirectX as
    // they were before the click, for the user to try again.
    if (r > 31) {
        PostQuitMessage(0);
    } else if (current) {
        EnableWindow(GetDlgItem(dlg, 5001), TRUE);
        EnableWindow(GetDlgItem(dlg, 5002), TRUE);
    }
}

void Play(HWND dlg) {
    int32_t f = RegFindValue("File");
    if (f < 0) {
        MessageBox(dlg, SetupText(41), "Error", MB_OK | MB_ICONSTOP);
        return;
    }
    std::string file = RegValues[f].data;
    // "Path" becomes this folder: it must hold the game's data (the sound
    // list the game opens first), or a working "Path" would be broken.
    char cwd[260] = "";
    DWORD n = GetCurrentDirectory(sizeof cwd, cwd);
    if (n == 0 || n >= sizeof cwd || !PlatFileExists(kFirstDataFile)) {
        char text[640];
        std::snprintf(text, sizeof text, SetupText(42), kFirstDataFile);
        MessageBox(dlg, text, "Error", MB_OK | MB_ICONSTOP);
        return;
    }
    SetupStart("/brasw.ini /1", dlg, 0);
    RegValueWrite(kProduct, HKEY_LOCAL_MACHINE, "Path", cwd);
    LRESULT sel = SendDlgItemMessage(dlg, 1002, CB_GETCURSEL, 0, 0);
    if (sel < 0) sel = 0;
    RegValueWrite(kProduct, HKEY_LOCAL_MACHINE, "Resolution", std::to_string(sel).c_str());
    WinExec(file.c_str(), 1);
    PostQuitMessage(0);
}

void ChooseResolution(HWND dlg) {
    int32_t best = SetupTestResolutions(SetupMainWnd);
    RegValueWrite(kProduct, HKEY_LOCAL_MACHINE, "ChooseRes", std::to_string(best).c_str());
    SetDlgItemText(dlg, 5001, SetupText(6));
    EnableWindow(GetDlgItem(dlg, 5001), TRUE);
    SetDlgItemText(dlg, 5006, SetupText(15));
    SendDlgItemMessage(dlg, 1002, CB_RESETCONTENT, 0, 0);
    SetupOfferModes(dlg);
    SetLabels(dlg, kLauncherLabels);
    // What the test found, in words: the modes that passed.
    std::string passed;
    for (const ResolutionMode& m : ResolutionModes) {
        if (m.Usable != 1) continue;
        if (!passed.empty()) passed += ", ";
        passed += std::to_string(m.Width) + "x" + std::to_string(m.Height);
    }
    const std::string text = passed.empty() ? SetupText(47) : SetupTextWith(46, passed.c_str());
    MessageBox(dlg, text.c_str(), "Choose Resolution", MB_OK | MB_ICONASTERISK);
}

}  // namespace

const char* SetupText(int offset) {
    // A few buffers in turn, so that two texts can be used together.
    static char buffers[4][640];
    static int next = 0;
    char* b = buffers[next];
    next = (next + 1) % 4;
    LoadString(SetupInstance, UINT(LanguageBase + offset), b, sizeof buffers[0]);
    return b;
}

int SetupWinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
    std::string error;
    if (!PlatSetResources(&SetupResources(), error)) {
        std::fprintf(stderr, "quenor_setup: %s\n", error.c_str());
        return 1;
    }
    SetupInstance = inst;
    switch (GetSystemDefaultLangID() & 0x3FF) {
    case 7: LanguageBase = 400; break;
    case 10: LanguageBase = 500; break;
    case 12: LanguageBase = 300; break;
    case 16: LanguageBase = 200; break;
    default: LanguageBase = 100; break;
    }
    RegSetReport(RegistryBox);
    MSG m{};
    if (SetupCreateWindow(inst, show)) {
        for (;;) {
            if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) continue;
            if (m.message == WM_QUIT) break;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    RegSetReport(nullptr);
    return static_cast<int>(m.wParam);
}

HWND SetupCreateWindow(HINSTANCE inst, int show) {
    WNDCLASS wc{};
    wc.lpfnWndProc = SetupWndProc;
    wc.hInstance = inst;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = "MYINPUT";
    if (!RegisterClass(&wc)) return nullptr;
    // The window only owns the dialogs: transparent, disabled and untitled.
    HWND wnd = CreateWindowEx(WS_EX_TRANSPARENT, "MYINPUT", "", WS_DISABLED, GetSystemMetrics(SM_CXSCREEN) / 2,
                              GetSystemMetrics(SM_CYSCREEN) / 2, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, inst,
                              nullptr);
    if (wnd) ShowWindow(wnd, show);
    return wnd;
}

LRESULT SetupWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        SetupMainWnd = wnd;
        INT_PTR r = RegTableLoad(kProduct) ? DialogBox(SetupInstance, MAKEINTRESOURCE(117), wnd, SetupMainDlgProc)
                                           : DialogBox(SetupInstance, MAKEINTRESOURCE(116), wnd, SetupInstallDlgProc);
        if (r != 0) InvalidateRect(wnd, nullptr, TRUE);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SIZE:
    case WM_COMMAND: return 0;
    default: return DefWindowProc(wnd, msg, wParam, lParam);
    }
}

INT_PTR SetupInstallDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetLabels(dlg, kInstallLabels);
        Centre(dlg, nullptr, SWP_NOZORDER);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case 5001: Install(dlg); return TRUE;
    case 5003:
        LanguageBase += 100;
        if (LanguageBase > 500) LanguageBase = 100;
        if (LanguageBase < 100) LanguageBase = 500;
        SetLabels(dlg, kInstallLabels);
        return TRUE;
    case 5002: DirectXCheck(dlg, true); return TRUE;
    case 5004: StartExplorer(dlg); return TRUE;
    case 5005: ReadMe(dlg); return TRUE;
    case 5006:
    case IDCANCEL:  // Escape and the close box leave as Exit does
        PostQuitMessage(0);
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR SetupMainDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetLabels(dlg, kLauncherLabels);
        SetupOfferModes(dlg);
        Centre(dlg, HWND_NOTOPMOST, 0);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case 5001: Play(dlg); return TRUE;
    case 5002:
        if (RegFindValue("Path") < 0) {
            MessageBox(dlg, SetupText(41), "Error", MB_OK | MB_ICONSTOP);
            return TRUE;
        }
        if (SetupUninstall() == 2) {
            MessageBox(dlg, SetupTextWith(44, GameFolder().c_str()).c_str(), "Uninstall", MB_OK);
            return TRUE;
        }
        PostQuitMessage(0);
        return TRUE;
    case 5003: StartExplorer(dlg); return TRUE;
    case 5004: ReadMe(dlg); return TRUE;
    case 5005:
    case IDCANCEL:  // Escape and the close box leave as Exit does
        PostQuitMessage(0);
        return TRUE;
    case 5006: ChooseResolution(dlg); return TRUE;
    default: return FALSE;
    }
}

void SetupReset() {
    LanguageBase = 100;
    SetupInstance = nullptr;
    SetupMainWnd = nullptr;
    std::memset(&LobbyRegistration, 0, sizeof LobbyRegistration);
    std::memset(ResolutionModes, 0, sizeof ResolutionModes);
    std::memset(ResSurfaces, 0, sizeof ResSurfaces);
    ResSurfaceCount = 0;
    ResHardware = ResSoftware = 0;
    ResMemoryFlag = 0;
    ResZBufferDepth = 16;
    RegSetReport(nullptr);
}
