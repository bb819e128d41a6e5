// Choosing and starting the dialog backend, the headless backend, and the
// dialog script that stands for the user: it sets fields, picks entries,
// presses buttons, answers boxes and file dialogs, and checks what is shown.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>

#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/inputscript.h"
#include "platform/platfile.h"
#include "platform/win32_internal.h"

namespace {

// Lets a text script stand in for the person at the dialogs, and selects the backend that shows
// them. The arguments fix the backend kind and the script path; starting the host then loads the
// script into one queue and installs the backend with an idle hook. With the headless backend,
// each time the message loop runs dry one step leaves the front of the queue. Message boxes and
// file dialogs take their answers from that same front, so script order must follow the order in
// which the program asks. A step that does not fit ends the process.
enum class Cmd { Dialog, Set, Pick, Press, Check, Menu, Close, Answer, File, Expect, Enabled };

// One script line after parsing. Line counts from 1 and includes blank and comment lines, so a
// reported number matches a text editor. "set 20 hello world" gives Target "20" and Arg "hello
// world".
struct Step {
    int Line;
    Cmd Command;
    std::string Target;  // a control or menu id, a template, or empty
    std::string Arg;
};

// Consumed from the front by PlatDialogScriptStep, PlatDialogScriptTakeAnswer and
// PlatDialogScriptTakeFile. Without a script it is empty, and the headless backend then quits at
// its first idle.
std::deque<Step> gSteps;
PlatDialogBackendKind gKind = PlatDialogBackendKind::Headless;
// Set by the environment variable or by --backend. While it is false, the presence of a display
// decides the kind.
bool gKindChosen = false;
std::string gScriptPath;
// Owned only when it came from gMakeGtk; otherwise it points at the static gHeadless, which must
// not be deleted.
DialogBackend* gActiveBackend = nullptr;
bool gStarted = false;
// The GTK backend's maker, when the program was linked with it.
DialogBackend* (*gMakeGtk)(std::string& error) = nullptr;

// Does not return, so callers use a checked value straight after the test without an else branch.
// The open dialog is printed too, to show the state in which the step failed.
[[noreturn]] void Fail(int line, const std::string& what) {
    std::fprintf(stderr, "dialog script line %d: %s\n", line, PlatLatin1ToUtf8(what).c_str());
    if (HWND top = PlatTopDialog()) std::fputs(PlatLatin1ToUtf8(PlatDescribeDialog(top)).c_str(), stderr);
    PlatExit(2);
}

// Takes the whole string or nothing: "12x" stops at the x and is refused, as is an empty string.
// On failure `out` keeps its old value.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != 0 || v < -0x7FFFFFFFL || v > 0x7FFFFFFFL) return false;
    out = static_cast<int>(v);
    return true;
}

// The result is never null, because a bad id or an absent control ends in Fail. Ids are checked
// here, when the step runs, and not while the script is loaded.
WindowObj* Control(const Step& s, HWND dlg) {
    int id = 0;
    if (!ParseInt(s.Target, id)) Fail(s.Line, "\"" + s.Target + "\" is not a control id");
    HWND c = GetDlgItem(dlg, id);
    WindowObj* w = PlatFindWindow(c);
    if (!w) Fail(s.Line, "the dialog has no control " + s.Target);
    return w;
}

// Steps address the topmost dialog, so while a nested dialog is open its owner's controls are out
// of reach.
HWND NeedDialog(const Step& s) {
    HWND top = PlatTopDialog();
    if (!top) Fail(s.Line, "no dialog is open");
    return top;
}

// Posted and not sent, because the handler may open a modal dialog with its own message loop, and
// a sent message would hold up the script until that dialog ended. The id fills the low word and
// the code the high word: id 20 with EN_CHANGE (0x0300) gives 0x03000014.
void PostCommand(HWND to, int id, WORD code, HWND from) {
    PostMessage(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), code), reinterpret_cast<LPARAM>(from));
}

// The main window: the oldest live window that has a menu.
HWND MenuWindow() {
    HWND main = PlatMainWindow();
    if (GetMenu(main)) return main;
    return nullptr;
}

// Each case makes its checks before it changes or posts anything. What a posted command does can
// be seen only by a later step, after the message loop has delivered it.
void RunStep(const Step& s) {
    switch (s.Command) {
    case Cmd::Dialog: {
        HWND top = NeedDialog(s);
        WindowObj* d = PlatFindWindow(top);
        const DlgTemplate* t = d->Template;
        std::string have = t && t->Name ? t->Name : std::to_string(t ? t->Id : 0);
        int id = 0;
        // Name or number will do: a template named "TestDialog" with Id 1 matches both "dialog
        // TestDialog" and "dialog 1". A dialog without a template matches nothing.
        bool match = t && ((t->Name && s.Target == t->Name) || (ParseInt(s.Target, id) && id == t->Id));
        if (!match) Fail(s.Line, "the open dialog is " + have + ", not " + s.Target);
        return;
    }
    case Cmd::Set: {
        HWND top = NeedDialog(s);
        WindowObj* c = Control(s, top);
        if (!c->Enabled) Fail(s.Line, "control " + s.Target + " is disabled");
        if (c->Kind != DlgCtl::Edit && c->Kind != DlgCtl::ComboBox)
            Fail(s.Line, "control " + s.Target + " takes no typing");
        // The text goes straight into the window object, not through a message, so the next two
        // statements tell the backend and the program about it.
        c->Title = s.Arg;
        if (DialogBackend* b = PlatGetDialogBackend()) b->ControlChanged(GetDlgItem(top, c->CtlId));
        PostCommand(top, c->CtlId, EN_CHANGE, GetDlgItem(top, c->CtlId));
        return;
    }
    case Cmd::Pick: {
        HWND top = NeedDialog(s);
        WindowObj* c = Control(s, top);
        if (!c->Enabled) Fail(s.Line, "control " + s.Target + " is disabled");
        if (c->Kind != DlgCtl::ComboBox && c->Kind != DlgCtl::DropList && c->Kind != DlgCtl::ListBox)
            Fail(s.Line, "control " + s.Target + " has no entries");
        int found = -1;
        // Exact text is tried before the index form, so an entry that really reads "#1" wins over
        // position 1. Of duplicate entries the first is taken.
        for (size_t i = 0; i < c->Items.size(); ++i)
            if (c->Items[i] == s.Arg) {
                found = static_cast<int>(i);
                break;
            }
        // Positions count from 0: with the entries alpha and beta, "#1" picks beta, while "#2" is
        // out of range and fails below.
        if (found < 0 && s.Arg.size() > 1 && s.Arg[0] == '#') {
            int i = 0;
            if (ParseInt(s.Arg.substr(1), i) && i >= 0 && i < static_cast<int>(c->Items.size())) found = i;
        }
        if (found < 0) Fail(s.Line, "control " + s.Target + " has no entry \"" + s.Arg + "\"");
        HWND h = GetDlgItem(top, c->CtlId);
        // In Win32, setting a selection by message does not notify the parent, so the notification
        // is posted separately. CBN_SELCHANGE and LBN_SELCHANGE have the same value, so one code
        // serves combo and list boxes.
        SendMessage(h, c->Kind == DlgCtl::ListBox ? LB_SETCURSEL : CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        PostCommand(top, c->CtlId, CBN_SELCHANGE, h);
        return;
    }
    case Cmd::Press: {
        HWND top = NeedDialog(s);
        WindowObj* c = Control(s, top);
        if (c->Kind != DlgCtl::Button && c->Kind != DlgCtl::DefButton && c->Kind != DlgCtl::CheckBox)
            Fail(s.Line, "control " + s.Target + " is not a button");
        if (!c->Enabled) Fail(s.Line, "button " + s.Target + " is disabled");
        HWND h = GetDlgItem(top, c->CtlId);
        // The box is toggled before the click is posted, so the program's handler already reads
        // the new state.
        if (c->Kind == DlgCtl::CheckBox) SendMessage(h, BM_SETCHECK, c->Checked ? BST_UNCHECKED : BST_CHECKED, 0);
        PostCommand(top, c->CtlId, BN_CLICKED, h);
        return;
    }
    case Cmd::Check: {
        HWND top = NeedDialog(s);
        WindowObj* c = Control(s, top);
        if (c->Kind != DlgCtl::CheckBox) Fail(s.Line, "control " + s.Target + " is not a check box");
        if (!c->Enabled) Fail(s.Line, "check box " + s.Target + " is disabled");
        if (s.Arg != "0" && s.Arg != "1") Fail(s.Line, "check takes 0 or 1");
        HWND h = GetDlgItem(top, c->CtlId);
        // Unlike press, this sets a given state and does not toggle. The click is posted even if
        // the box was in that state already, so the handler runs either way.
        SendMessage(h, BM_SETCHECK, s.Arg == "1" ? BST_CHECKED : BST_UNCHECKED, 0);
        PostCommand(top, c->CtlId, BN_CLICKED, h);
        return;
    }
    case Cmd::Menu: {
        HWND main = MenuWindow();
        if (!main) Fail(s.Line, "no window has a menu");
        int id = 0;
        if (!ParseInt(s.Target, id)) Fail(s.Line, "\"" + s.Target + "\" is not a menu id");
        UINT state = GetMenuState(GetMenu(main), static_cast<UINT>(id), MF_BYCOMMAND);
        // Must come before the flag test: -1 has all bits set and would otherwise be reported as a
        // greyed item.
        if (state == static_cast<UINT>(-1)) Fail(s.Line, "the menu has no item " + s.Target);
        if (state & (MF_GRAYED | MF_DISABLED)) Fail(s.Line, "menu item " + s.Target + " is greyed");
        // A modal dialog has the window disabled: its menu cannot be reached.
        if (!IsWindowEnabled(main)) Fail(s.Line, "the window is disabled while a dialog is open");
        PostCommand(main, id, 0, nullptr);
        return;
    }
    case Cmd::Close: {
        // Escape or the close box: the dialog hears its cancel command.
        if (HWND top = PlatTopDialog()) {
            // This only asks: a dialog procedure that ignores IDCANCEL stays open. The main window
            // gets WM_CLOSE only when no dialog is open.
            PostCommand(top, IDCANCEL, BN_CLICKED, GetDlgItem(top, IDCANCEL));
        } else if (HWND main = PlatMainWindow()) {
            PostMessage(main, WM_CLOSE, 0, 0);
        } else {
            Fail(s.Line, "no window is open");
        }
        return;
    }
    // A waiting box or file dialog takes these steps off the queue itself, so one that arrives
    // here came at a time when nothing had asked for it.
    case Cmd::Answer:
    case Cmd::File:
        Fail(s.Line, s.Command == Cmd::Answer ? "no message box is waiting for an answer"
                                              : "no file dialog is waiting for a file");
    case Cmd::Expect: {
        HWND top = NeedDialog(s);
        WindowObj* c = Control(s, top);
        // The whole text must be equal. An expect step with an id and no text passes only when the
        // control's text is empty.
        if (c->Title != s.Arg)
            Fail(s.Line, "control " + s.Target + " shows \"" + c->Title + "\", not \"" + s.Arg + "\"");
        return;
    }
    case Cmd::Enabled: {
        HWND top = NeedDialog(s);
        WindowObj* c = Control(s, top);
        if (s.Arg != "0" && s.Arg != "1") Fail(s.Line, "enabled takes 0 or 1");
        if (c->Enabled != (s.Arg == "1"))
            Fail(s.Line, "control " + s.Target + (c->Enabled ? " is enabled" : " is disabled"));
        return;
    }
    }
}

// The headless backend: nothing is shown; the script is the user.
class HeadlessDialogs : public DialogBackend {
public:
    // The wait flag is ignored because the script is the only source of input here; blocking would
    // wait for an event that cannot come.
    void Idle(bool) override {
        if (!PlatDialogScriptStep()) PlatDialogScriptFinished();
    }
    // Without an answer step at the front the box gets its default answer, and the queue is left
    // as it was.
    int MessageBox(HWND, const std::string&, const std::string&, UINT type) override {
        int answer = 0;
        if (PlatDialogScriptTakeAnswer(type, answer)) return answer;
        return PlatMessageBoxDefault(type);
    }
    // No file step at the front counts the same as a cancelled dialog.
    bool OpenFile(const OPENFILENAMEA&, std::string& path) override {
        bool cancelled = false;
        if (!PlatDialogScriptTakeFile(path, cancelled)) return false;
        return !cancelled;
    }
};

HeadlessDialogs gHeadless;

// With no backend nothing could produce further input, so the message loop is told to quit instead
// of waiting.
void IdleHook(bool wait) {
    if (DialogBackend* b = PlatGetDialogBackend()) b->Idle(wait);
    else PostQuitMessage(0);
}

}  // namespace

// All or nothing: the old queue is dropped first, and one bad line empties the new one as well.
// Empty text is a valid script without steps.
bool PlatDialogScriptLoadText(const std::string& text, std::string& error) {
    gSteps.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Removes the carriage return of a CRLF line, which would otherwise become part of the
        // last word or text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        std::string line = raw.substr(start);
        // Takes the first blank-separated word off `rest`.
        auto word = [](std::string& rest) {
            size_t sp = rest.find_first_of(" \t");
            std::string w = rest.substr(0, sp);
            // Skips the whole run of blanks after the word: "20  hello world" yields "20" and
            // leaves "hello world". Blanks with nothing behind them leave an empty rest, so "close
            // " is still accepted.
            size_t next = sp == std::string::npos ? std::string::npos : rest.find_first_not_of(" \t", sp);
            rest = next == std::string::npos ? std::string() : rest.substr(next);
            return w;
        };
        std::string rest = line;
        std::string cmd = word(rest);
        // Close is only a starting value; every branch that reaches push_back sets the command.
        Step s{lineNo, Cmd::Close, "", ""};
        // Always returns false, so a branch can report, empty the queue and leave the function in
        // one statement.
        auto bad = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            gSteps.clear();
            return false;
        };
        if (cmd == "dialog" || cmd == "press" || cmd == "menu") {
            s.Command = cmd == "dialog" ? Cmd::Dialog : cmd == "press" ? Cmd::Press : Cmd::Menu;
            s.Target = word(rest);
            if (s.Target.empty() || !rest.empty()) return bad(cmd + " takes one id");
        } else if (cmd == "set" || cmd == "pick" || cmd == "expect") {
            s.Command = cmd == "set" ? Cmd::Set : cmd == "pick" ? Cmd::Pick : Cmd::Expect;
            s.Target = word(rest);
            // The rest of the line, blanks inside kept; the script is UTF-8
            // and the programs' texts Latin-1.
            s.Arg = PlatUtf8ToLatin1(rest);
            // The text may be empty for set and expect: "set 20" clears the field.
            if (s.Target.empty()) return bad(cmd + " takes an id and a text");
            if (cmd == "pick" && s.Arg.empty()) return bad("pick takes an id and an entry");
        } else if (cmd == "check" || cmd == "enabled") {
            s.Command = cmd == "check" ? Cmd::Check : Cmd::Enabled;
            s.Target = word(rest);
            s.Arg = word(rest);
            if (s.Target.empty() || (s.Arg != "0" && s.Arg != "1") || !rest.empty())
                return bad(cmd + " takes an id and 0 or 1");
        } else if (cmd == "close") {
            s.Command = Cmd::Close;
            if (!rest.empty()) return bad("close takes nothing");
        } else if (cmd == "answer") {
            s.Command = Cmd::Answer;
            s.Arg = word(rest);
            if (!rest.empty() ||
                (s.Arg != "ok" && s.Arg != "cancel" && s.Arg != "yes" && s.Arg != "no" && s.Arg != "retry"))
                return bad("answer takes ok, cancel, yes, no or retry");
        } else if (cmd == "file") {
            s.Command = Cmd::File;
            // The whole rest of the line, so a path may contain blanks. It is not converted to
            // Latin-1, unlike the texts above. Trailing blanks count too: "cancel" followed by a
            // blank is taken as a path.
            s.Arg = rest;
            if (s.Arg.empty()) return bad("file takes a path or cancel");
        } else {
            return bad("unknown command \"" + cmd + "\"");
        }
        gSteps.push_back(s);
    }
    return true;
}

bool PlatDialogScriptLoad(const std::string& path, std::string& error) {
    // As the game reads its input script: a regular file only (a pipe would
    // wait for ever, a device read for ever or as nothing, a folder as an
    // empty script).
    std::string text;
    uint64_t length = 0;
    // Returns an errno value, 0 on success. The length is used only for the message about a file
    // over the limit.
    const int err = PlatFileReadAll(path, text, PLAT_SCRIPT_MAX_BYTES, &length);
    if (err) {
        error = "cannot read the script \"" + path + "\": " +
                (err == EISDIR  ? std::string("a folder, not a file")
                 : err == EFBIG ? PlatScriptTooLarge(length)
                                : PlatErrorText(err));
        return false;
    }
    return PlatDialogScriptLoadText(text, error);
}

bool PlatDialogScriptStep() {
    if (gSteps.empty()) return false;
    // Copied and removed before it runs, so anything that looks at the queue during the step
    // already finds the following one at the front.
    Step s = gSteps.front();
    gSteps.pop_front();
    RunStep(s);
    return true;
}

bool PlatDialogScriptDone() { return gSteps.empty(); }

// False means the front step is not an answer and nothing was consumed. An answer naming a button
// the box lacks ends the process.
bool PlatDialogScriptTakeAnswer(UINT type, int& answer) {
    if (gSteps.empty() || gSteps.front().Command != Cmd::Answer) return false;
    Step s = gSteps.front();
    gSteps.pop_front();
    // The low four bits hold the button set, the higher ones icons and other options: MB_YESNO |
    // MB_ICONQUESTION is 0x24, which leaves 4, MB_YESNO.
    UINT buttons = type & 0xF;
    // The loader admits five words only, so the last branch, 4, is "retry".
    int a = s.Arg == "ok" ? IDOK : s.Arg == "cancel" ? IDCANCEL : s.Arg == "yes" ? IDYES : s.Arg == "no" ? IDNO : 4;
    bool fits = false;
    switch (buttons) {
    case MB_OK: fits = a == IDOK; break;
    case MB_OKCANCEL: fits = a == IDOK || a == IDCANCEL; break;
    case MB_YESNO: fits = a == IDYES || a == IDNO; break;
    case MB_YESNOCANCEL: fits = a == IDYES || a == IDNO || a == IDCANCEL; break;
    case MB_RETRYCANCEL: fits = a == 4 || a == IDCANCEL; break;
    default: fits = true; break;
    }
    if (!fits) Fail(s.Line, "the message box has no button \"" + s.Arg + "\"");
    answer = a;
    return true;
}

// True means a step was consumed, even for "cancel"; the caller must look at `cancelled` before
// using the path, which is then empty.
bool PlatDialogScriptTakeFile(std::string& path, bool& cancelled) {
    if (gSteps.empty() || gSteps.front().Command != Cmd::File) return false;
    Step s = gSteps.front();
    gSteps.pop_front();
    cancelled = s.Arg == "cancel";
    path = cancelled ? std::string() : s.Arg;
    return true;
}

void PlatDialogScriptFinished() {
    if (HWND top = PlatTopDialog()) std::fputs(PlatLatin1ToUtf8(PlatDescribeDialog(top)).c_str(), stdout);
    std::fflush(stdout);
    PostQuitMessage(0);
}

// ---- Choosing and starting the backend ----

bool PlatParseDialogArgs(int& argc, char** argv, std::string& error) {
    // Read before the arguments so that --backend can override it. An empty value counts as unset,
    // but an unknown one fails even when --backend is given.
    if (const char* env = std::getenv("QUENOR_DIALOG_BACKEND"); env && *env) {
        std::string v = env;
        if (v == "gtk") gKind = PlatDialogBackendKind::Gtk;
        else if (v == "headless") gKind = PlatDialogBackendKind::Headless;
        else {
            error = "unknown dialog backend \"" + v + "\" (gtk or headless)";
            return false;
        }
        gKindChosen = true;
    }
    // The options handled here are squeezed out of argv in place: "prog --script a.txt --foo"
    // becomes "prog --foo" with argc 2. The caller can then treat whatever remains as unknown.
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--backend" || a == "--script") {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            std::string v = argv[++i];
            if (a == "--script") {
                gScriptPath = v;
            } else if (v == "gtk") {
                gKind = PlatDialogBackendKind::Gtk;
                gKindChosen = true;
            } else if (v == "headless") {
                gKind = PlatDialogBackendKind::Headless;
                gKindChosen = true;
            } else {
                error = "unknown dialog backend \"" + v + "\" (gtk or headless)";
                return false;
            }
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    if (!gKindChosen) {
        const char* d = std::getenv("DISPLAY");
        const char* w = std::getenv("WAYLAND_DISPLAY");
        gKind = (d && *d) || (w && *w) ? PlatDialogBackendKind::Gtk : PlatDialogBackendKind::Headless;
    }
    return true;
}

// Only stores the maker, so it must be called before PlatStartDialogHost, which is where the
// backend gets created.
void PlatProvideGtkDialogBackend(DialogBackend* (*make)(std::string& error)) { gMakeGtk = make; }

// The script is loaded before any backend is made, so a bad script opens no window. scriptError
// tells that failure apart from a backend that cannot start; after either, nothing is installed.
bool PlatStartDialogHost(std::string& error, bool* scriptError) {
    if (scriptError) *scriptError = false;
    if (!gScriptPath.empty() && !PlatDialogScriptLoad(gScriptPath, error)) {
        if (scriptError) *scriptError = true;
        return false;
    }
    if (gKind == PlatDialogBackendKind::Gtk) {
        // There is no fallback to headless, even when GTK was chosen only because a display is
        // present.
        if (!gMakeGtk) {
            error = "this program was built without the GTK dialog backend";
            return false;
        }
        gActiveBackend = gMakeGtk(error);
        if (!gActiveBackend) return false;
    } else {
        gActiveBackend = &gHeadless;
    }
    PlatSetDialogBackend(gActiveBackend);
    PlatSetIdleHook(IdleHook);
    gStarted = true;
    return true;
}

// Does nothing unless the host was started, so a second call is harmless. The hook and the backend
// pointer are withdrawn before the delete, so neither can lead to a freed object.
void PlatStopDialogHost() {
    if (!gStarted) return;
    PlatSetIdleHook(nullptr);
    PlatSetDialogBackend(nullptr);
    if (gActiveBackend != &gHeadless) delete gActiveBackend;
    gActiveBackend = nullptr;
    gStarted = false;
}

// Stops the host first, while gActiveBackend still tells whether there is something to delete.
// gMakeGtk is kept, so GTK can be chosen again afterwards.
void PlatDialogReset() {
    PlatStopDialogHost();
    gSteps.clear();
    gScriptPath.clear();
    gKind = PlatDialogBackendKind::Headless;
    gKindChosen = false;
    PlatDialogCoreReset();
}

// Test hook: the headless backend without parsing a command line.
void PlatDialogStartHeadlessForTests() {
    // The step queue is left alone, so a script loaded beforehand still runs.
    gActiveBackend = &gHeadless;
    PlatSetDialogBackend(gActiveBackend);
    PlatSetIdleHook(IdleHook);
    gStarted = true;
}
