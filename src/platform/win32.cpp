/*
 * Keeps a table of windows, a message queue and a quit flag behind Windows-style calls, so that a
 * program written against that interface runs on a POSIX system. Window calls look the handle up
 * in the table, call its window procedure directly and tell the backend, when there is one, what
 * changed. Posted messages wait in the queue, and PeekMessage uses the moment it finds the queue
 * empty to run the idle hook or a backend frame. The rest starts child processes, answers message
 * boxes, prints the fatal report and runs the exit list. A class must be registered before a
 * window of it can be created. The state is shared and has no locking, so the calls belong on one
 * thread.
 */
#include "platform/win32.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/dialog_internal.h"
#include "platform/headless.h"
#include "platform/mmsystem.h"
#include "platform/platfile.h"
#include "platform/win32_internal.h"

namespace {
struct ClassInfo {
    WNDCLASS wc;
};

// The tables live in function-local statics, built on first use, so code running before main in
// another file can reach them whatever the initialization order.
std::map<std::string, ClassInfo>& Classes() {
    static std::map<std::string, ClassInfo> c;
    return c;
}
// Each record has its own allocation, so a handle, which is the record's address, stays the same
// when the vector grows.
std::vector<std::unique_ptr<WindowObj>>& Windows() {
    static std::vector<std::unique_ptr<WindowObj>> w;
    return w;
}
std::deque<MSG>& Queue() {
    static std::deque<MSG> q;
    return q;
}
std::string& DebugText() {
    static std::string s;
    return s;
}
std::vector<std::string>& ExecLog() {
    static std::vector<std::string> v;
    return v;
}

// Quit is a flag and not a queue entry, which is how messages already posted get delivered ahead
// of WM_QUIT.
bool gQuitPosted = false;
int gQuitCode = 0;
// The screen size the backend reports.
constexpr int gScreenW = 640;
constexpr int gScreenH = 480;
int gCursorCount = 0;
HWND gActive = nullptr;
bool gWindowFailNext = false;
PlatExitHook gExitHook = nullptr;
PlatIdleHook gIdleHook = nullptr;

// Compares addresses before reading Alive, so a handle that is null or not in the table is never
// dereferenced. A destroyed window is still in the table but is reported as null.
WindowObj* Win32Find(HWND w) {
    for (auto& p : Windows())
        if (p.get() == w && p->Alive) return p.get();
    return nullptr;
}
}  // namespace

// The structure is copied but the strings it points to are not: lpszMenuName is read again by
// CreateWindowEx and must stay valid until then. Registering a name again replaces its entry. The
// answer is the number of classes, which is nonzero on success.
WORD RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName) return 0;
    Classes()[wc->lpszClassName] = ClassInfo{*wc};
    return static_cast<WORD>(Classes().size());
}

HWND CreateWindowEx(DWORD, LPCSTR className, LPCSTR title, DWORD, int, int, int, int, HWND, HMENU menu, HINSTANCE,
                    void*) {
    if (!className) return nullptr;
    if (gWindowFailNext) {
        // The flag is used up here, so just one creation fails and the next one goes through.
        gWindowFailNext = false;
        return nullptr;
    }
    auto it = Classes().find(className);
    if (it == Classes().end()) return nullptr;
    auto w = std::make_unique<WindowObj>();
    w->ClassName = className;
    w->Title = title ? title : "";
    w->Proc = it->second.wc.lpfnWndProc;
    HWND h = w.get();
    // The record enters the table before WM_CREATE is sent, so the window procedure can already
    // use its own handle in calls that look it up. The menu and the backends are also set up by
    // then.
    Windows().push_back(std::move(w));
    gActive = h;
    if (menu) PlatAttachMenu(h, menu);
    else PlatAttachClassMenu(h, it->second.wc.lpszMenuName);
    if (DialogBackend* db = PlatGetDialogBackend()) db->WindowCreated(h);
    if (PlatBackend* b = PlatGetBackend()) b->WindowCreated(h, h->Title.c_str());
    if (h->Proc) h->Proc(h, WM_CREATE, 0, 0);
    return h;
}

BOOL DestroyWindow(HWND wnd) {
    WindowObj* w = Win32Find(wnd);
    if (!w) return FALSE;
    // WM_DESTROY is delivered before the call returns, as the game expects.
    if (w->Proc) w->Proc(wnd, WM_DESTROY, 0, 0);
    // Only marked dead, not erased: the record keeps its address until PlatWindowsReset, so no
    // later window can take over an old handle. Alive is still true during WM_DESTROY, which lets
    // the procedure use the window one last time.
    w->Alive = false;
    w->Shown = false;
    if (gActive == wnd) gActive = nullptr;
    if (PlatBackend* b = PlatGetBackend()) b->WindowDestroyed(wnd);
    return TRUE;
}

// Answers whether the window was shown before the call, not whether the call worked; a first show
// therefore answers FALSE.
BOOL ShowWindow(HWND wnd, int cmd) {
    WindowObj* w = Win32Find(wnd);
    if (!w) return FALSE;
    BOOL was = w->Shown;
    w->Shown = cmd != SW_HIDE;
    if (PlatBackend* b = PlatGetBackend()) b->WindowShown(wnd, w->Shown);
    return was;
}

BOOL UpdateWindow(HWND wnd) {
    WindowObj* w = Win32Find(wnd);
    if (!w) return FALSE;
    // Painting goes straight to the procedure, without passing through the queue or checking
    // Shown.
    if (w->Proc) w->Proc(wnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL IsWindow(HWND wnd) { return Win32Find(wnd) ? TRUE : FALSE; }

WindowObj* PlatFindWindow(HWND wnd) { return Win32Find(wnd); }

HWND PlatAddWindow(std::unique_ptr<WindowObj> w) {
    // The address is taken before the move, which leaves w null.
    HWND h = w.get();
    Windows().push_back(std::move(w));
    return h;
}

void PlatSetIdleHook(PlatIdleHook hook) { gIdleHook = hook; }
bool PlatQuitPending() { return gQuitPosted; }

bool PlatMessagesWaiting() { return gQuitPosted || !Queue().empty(); }

// The window and the filter range are ignored: the oldest message is answered whatever it is.
// Without PM_REMOVE the message, or the quit flag, stays and the next call sees it again.
BOOL PeekMessage(MSG* msg, HWND, UINT, UINT, UINT remove) {
    auto& q = Queue();
    // A hook takes the place of the backend frame. Neither runs while a message or a quit is
    // waiting, so a busy queue puts off the next frame.
    if (q.empty() && !gQuitPosted && gIdleHook) gIdleHook(false);
    if (q.empty() && !gQuitPosted && !gIdleHook) {
        // An empty queue is where the main loop runs a frame: the backend
        // shows what was drawn on the primary and posts the window system's
        // events, and the headless frame limit counts here and may post the
        // quit message.
        PlatBackendPump();
        // If the pump posted events, they are handled first and the frame boundary waits for a
        // later empty queue.
        if (q.empty()) PlatFrameBoundary();
    }
    if (!q.empty()) {
        if (msg) *msg = q.front();
        if (remove & PM_REMOVE) q.pop_front();
        return TRUE;
    }
    if (gQuitPosted) {
        if (msg) {
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(gQuitCode);
        }
        if (remove & PM_REMOVE) gQuitPosted = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND wnd, UINT filterMin, UINT filterMax) {
    // Without an idle hook nothing could ever arrive on an empty queue, so
    // the wait ends as if the program had been told to quit.
    while (Queue().empty() && !gQuitPosted) {
        if (!gIdleHook) PostQuitMessage(0);
        else gIdleHook(true);
    }
    // The loop above ends only with a message or a quit waiting, so this call always finds
    // something and does not run the idle work again.
    PeekMessage(msg, wnd, filterMin, filterMax, PM_REMOVE);
    return msg && msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    // The window may have been destroyed after the message was posted. PostMessage does not check
    // the handle, so such messages are dropped here.
    WindowObj* w = Win32Find(msg->hwnd);
    if (!w || !w->Proc) return 0;
    return w->Proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    gQuitPosted = true;
    gQuitCode = exitCode;
}

BOOL PostMessage(HWND wnd, UINT m, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = wnd;
    msg.message = m;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = timeGetTime();
    Queue().push_back(msg);
    return TRUE;
}

// Runs the procedure at once, ahead of anything still in the queue, and hands back its result.
LRESULT SendMessage(HWND wnd, UINT m, WPARAM wParam, LPARAM lParam) {
    WindowObj* w = Win32Find(wnd);
    if (!w || !w->Proc) return 0;
    return w->Proc(wnd, m, wParam, lParam);
}

LRESULT DefWindowProc(HWND wnd, UINT msg, WPARAM, LPARAM) {
    // Closing a window destroys it; the window procedure hears WM_DESTROY.
    if (msg == WM_CLOSE) DestroyWindow(wnd);
    return 0;
}

HDC BeginPaint(HWND, PAINTSTRUCT* ps) {
    if (ps) *ps = PAINTSTRUCT{};
    return nullptr;
}
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }
HWND GetActiveWindow() { return gActive; }

// The handle is a non-null placeholder, enough for a caller that tests for failure; it must not be
// dereferenced.
HICON LoadIcon(HINSTANCE, LPCSTR) { return reinterpret_cast<HICON>(1); }
HCURSOR LoadCursor(HINSTANCE, LPCSTR) { return reinterpret_cast<HCURSOR>(1); }
HCURSOR SetCursor(HCURSOR) { return nullptr; }

int ShowCursor(BOOL show) {
    // Calls nest: from 0, one hide gives -1 and the cursor goes; two hides need two shows before
    // it returns.
    gCursorCount += show ? 1 : -1;
    // The cursor shows while the count is zero or more.
    if (PlatBackend* b = PlatGetBackend()) b->CursorVisible(gCursorCount >= 0);
    return gCursorCount;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN: return gScreenW;
    case SM_CYSCREEN: return gScreenH;
    default: return 0;
    }
}

BOOL SystemParametersInfo(UINT, UINT, void*, UINT) { return TRUE; }

void OutputDebugString(LPCSTR text) {
    if (!text) return;
    DebugText() += text;
    // The variable is read once, on the first call with text; changing it later in the run has no
    // effect.
    static const bool echo = std::getenv("QUENOR_DEBUG") != nullptr;
    if (echo) std::fputs(text, stderr);
}

namespace {
std::vector<pid_t>& Children() {
    static std::vector<pid_t> v;
    return v;
}

// Splits on spaces and tabs outside quotes and drops the quotes themselves. The flag any marks
// that an argument has begun, even an empty one: quenor "a b" "" gives three arguments, quenor, a
// b and an empty string. A quote left open runs to the end.
std::vector<std::string> SplitCommand(const std::string& cmd) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : cmd) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur.push_back(c);
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

// Accepts both kinds of slash, so C:\games\quenor.exe is cut down to quenor.exe and matches. The
// comparison is case-sensitive.
bool IsGame(const std::string& program) {
    size_t slash = program.find_last_of("/\\");
    std::string base = slash == std::string::npos ? program : program.substr(slash + 1);
    return base == "quenor" || base == "quenor.exe";
}
}  // namespace

namespace {
struct ErrorReport {
    bool Set = false;
    std::string Text, LogError;
};
ErrorReport& PendingReport() {
    static ErrorReport r;
    return r;
}

// There is no separate error viewer here: the report the fatal path handed
// over goes to standard error instead. Nothing else starts the viewer.
void ShowErrorReport() {
    ErrorReport& r = PendingReport();
    if (!r.Set) return;
    const std::string me = std::string(PlatProgramName()) + ": ";
    std::string out = me + (r.LogError.empty() ? "fatal error, errore.log reads:" : "fatal error:");
    out += r.Text + "\n";
    if (!r.LogError.empty()) out += me + "errore.log could not be written: " + r.LogError + "\n";
    std::fputs(out.c_str(), stderr);
    // Cleared once shown, so starting the viewer again without a new report prints nothing.
    r = ErrorReport{};
}
}  // namespace

namespace {
std::string& ProgramName() {
    static std::string name = "quenor";
    return name;
}
}  // namespace

// The pointer refers to the stored name and may be invalid after the next PlatSetProgramName.
const char* PlatProgramName() { return ProgramName().c_str(); }
void PlatSetProgramName(const char* name) { ProgramName() = name && *name ? name : "quenor"; }

void PlatSetErrorReport(const std::string& report, const std::string& logError) {
    PendingReport() = ErrorReport{true, report, logError};
}

UINT WinExec(LPCSTR cmdLine, UINT) {
    std::string cmd = cmdLine ? cmdLine : "";
    ExecLog().push_back(cmd);
    if (cmd.rfind("quenor_error.exe", 0) == 0) {
        ShowErrorReport();
        return 33;  // success: greater than 31
    }
    // Only the game itself can be started here; the installer, uninstaller,
    // Explorer and the character map do not exist, as a missing file.
    std::vector<std::string> args = SplitCommand(cmd);
    if (args.empty() || !IsGame(args[0])) {
        // The program alone: its arguments may hold quotes of their own.
        std::fprintf(stderr, "%s: cannot start %s: no such program here\n", PlatProgramName(),
                     args.empty() ? "an empty command" : args[0].c_str());
        return 2;
    }
    std::string program = args[0];
    // A bare name means the copy beside the running program; a name with a slash is resolved as a
    // path. The .exe ending is then cut, so bin/quenor.exe looks for a file without it.
    if (program.find('/') == std::string::npos && program.find('\\') == std::string::npos)
        program = PlatProgramDir() + "/quenor";
    else program = PlatResolvePath(program.c_str());
    if (program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0) program.resize(program.size() - 4);
    if (::access(program.c_str(), X_OK) != 0) return 2;
    std::vector<char*> argv;
    // These pointers refer into program and args, so neither string may change before the spawn.
    // The list must end with a null.
    argv.push_back(program.data());
    for (size_t i = 1; i < args.size(); ++i) argv.push_back(args[i].data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 11;
    Children().push_back(pid);
    return 33;
}

int PlatExecWaitAll() {
    int last = 0;
    for (pid_t pid : Children()) {
        int status = 0;
        // A child that did not exit normally counts as 128. A failed wait leaves the previous
        // answer, and with no children the result is 0.
        if (::waitpid(pid, &status, 0) == pid) last = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    Children().clear();
    return last;
}

int PlatMessageBoxDefault(UINT type) {
    // The low four bits hold the button set; the mask drops the icon, so MB_YESNO with
    // MB_ICONSTOP, 0x14, still gives 4.
    switch (type & 0xF) {
    case MB_YESNO: return IDYES;
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return 4;  // retry
    default: return IDOK;
    }
}

int MessageBox(HWND wnd, LPCSTR text, LPCSTR caption, UINT type) {
    if (DialogBackend* db = PlatGetDialogBackend()) {
        int answer = db->MessageBox(wnd, text ? text : "", caption ? caption : "Error", type);
        PlatDialogLogLine(std::string("box \"") + (caption ? caption : "Error") + "\": " + (text ? text : "") + " -> " +
                          std::to_string(answer));
        return answer;
    }
    std::string line = std::string(caption && *caption ? caption : "Message") + ": " + (text ? text : "") + "\n";
    std::fputs(line.c_str(), stderr);
    OutputDebugString(line.c_str());
    switch (type & 0xF) {
    case MB_YESNO: return IDYES;
    default: return IDOK;
    }
}

const std::string& PlatDebugCapture() { return DebugText(); }
void PlatDebugClear() { DebugText().clear(); }
const std::vector<std::string>& PlatExecLog() { return ExecLog(); }
void PlatExecLogClear() { ExecLog().clear(); }

int PlatCursorCount() { return gCursorCount; }
HWND PlatMainWindow() { return gActive; }

// Drops everything without calling window procedures or the backend, so no WM_DESTROY is sent.
// Handles from before the reset must not be used again.
void PlatWindowsReset() {
    Windows().clear();
    Classes().clear();
    Queue().clear();
    gQuitPosted = false;
    gQuitCode = 0;
    gActive = nullptr;
    gCursorCount = 0;
    gWindowFailNext = false;
    gIdleHook = nullptr;
}

void PlatWindowFailNext() { gWindowFailNext = true; }

void PlatSetExitHook(PlatExitHook hook) { gExitHook = hook; }

namespace {
std::vector<void (*)()>& AtExit() {
    static std::vector<void (*)()> v;
    return v;
}
}  // namespace

void PlatAtExit(void (*fn)()) {
    for (auto f : AtExit())
        if (f == fn) return;
    AtExit().push_back(fn);
}

void PlatExit(int code) {
    // Taken off the list before running, so a failure inside one cannot
    // run it again.
    while (!AtExit().empty()) {
        void (*fn)() = AtExit().back();
        AtExit().pop_back();
        fn();
    }
    std::fflush(nullptr);
    if (gExitHook) gExitHook(code);
    // The hook may return, as nothing here stops it, but PlatExit is declared never to, so the
    // process ends here in that case.
    std::exit(code);
}

// A request for zero bytes becomes one, because calloc may answer null for zero and the caller
// would take that for a lack of memory.
HGLOBAL GlobalAlloc(UINT, size_t bytes) { return std::calloc(bytes ? bytes : 1, 1); }

HGLOBAL GlobalFree(HGLOBAL block) {
    std::free(block);
    return nullptr;
}
