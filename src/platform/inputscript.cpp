/*
 * Turns the script text into a list of events ordered by frame and plays them into the virtual
 * input devices. Parsing checks every line first and builds the list aside; only a script that is
 * good throughout replaces the current one. From then on PlatInputScriptFrame, called with a
 * rising frame number, walks the list with a single index and hands each event to the PlatInput
 * functions once.
 */
#include "platform/inputscript.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/dinput.h"
#include "platform/platfile.h"

namespace {
enum class Op { Devices, Key, MouseMove, MouseButton, JoyAxes, JoyButton, Lose };

// One parsed line. A, B and C depend on What: the key code in A; the motion in A, B, C; the mouse
// button in A; the joystick in A with its axes in B and C or its button in B; for Lose, the kind
// of device in A and the joystick in B. Keyboard, Mouse and Sticks serve Devices alone.
struct Event {
    int32_t Frame = 0;
    Op What = Op::Key;
    bool Down = false;
    int32_t A = 0, B = 0, C = 0;
    bool Keyboard = false, Mouse = false;
    std::vector<PlatJoystickDesc> Sticks;
};

std::vector<Event> gEvents;
// Index of the first event not applied yet; everything before it is done.
size_t gNext = 0;

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Numbers are plain decimal: an optional minus and digits, nothing else, so
// "010" is ten and "0x10", "+5" or " 5" are refused.
bool ToInt(const std::string& s, int32_t lo, int32_t hi, int32_t& out) {
    // A lone "-" is not taken as a sign: i stays 0 and the digit loop refuses it. An empty word
    // stops at the next test, before s[0] is looked at further down.
    size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
    // At most 12 digits, leading zeros included, so v cannot overflow before the range check.
    if (i == s.size() || s.size() - i > 12) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < lo || v > hi) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// A key code: "0x" and one or two hexadecimal digits, 0x01-0xFF.
bool ToKeyCode(const std::string& s, int32_t& out) {
    if (s.size() < 3 || s.size() > 4 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    int32_t v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
        // Each digit shifts the value by one hexadecimal place: "0x1C" gives 1, then 1 * 16 + 12 =
        // 28.
        if (c >= '0' && c <= '9') v = v * 16 + (c - '0');
        else if (c >= 'a' && c <= 'f') v = v * 16 + (c - 'a' + 10);
        else return false;
    }
    // Zero is no key: ParseLine reads a 0 from DikFromName as "name not found".
    if (v < 1) return false;
    out = v;
    return true;
}

void Apply(const Event& e) {
    switch (e.What) {
    case Op::Devices:
        PlatInputSetDevices(e.Keyboard, e.Mouse, e.Sticks.data(), static_cast<int32_t>(e.Sticks.size()));
        break;
    case Op::Key: PlatInputKey(static_cast<uint8_t>(e.A), e.Down); break;
    case Op::MouseMove: PlatInputMouseMove(e.A, e.B, e.C); break;
    case Op::MouseButton: PlatInputMouseButton(e.A, e.Down); break;
    case Op::JoyAxes: PlatInputJoyAxes(e.A, e.B, e.C); break;
    case Op::JoyButton: PlatInputJoyButton(e.A, e.B, e.Down); break;
    case Op::Lose: PlatInputLose(e.A, e.B); break;
    }
}

// Parses one line's words into an event; answers the complaint, empty when
// the line is good. sticks is the joystick list in force at this line.
std::string ParseLine(const std::vector<std::string>& w, int32_t lastFrame, std::vector<PlatJoystickDesc>& sticks,
                      Event& e) {
    if (!ToInt(w[0], 0, 100000000, e.Frame)) return "bad frame number \"" + w[0] + "\"";
    // Equal frames are allowed and keep their order in the file. PlatInputScriptFrame relies on
    // frames never going down, since it stops at the first event that is still ahead.
    if (e.Frame < lastFrame) return "frame " + w[0] + " comes before frame " + std::to_string(lastFrame);
    if (w.size() < 2) return "missing command";
    const std::string& cmd = w[1];
    auto need = [&](size_t n) { return w.size() == n; };
    auto upDown = [&](const std::string& s, bool& down) {
        if (Same(s, "down")) down = true;
        else if (Same(s, "up")) down = false;
        else return false;
        return true;
    };
    if (Same(cmd, "devices")) {
        e.What = Op::Devices;
        if (w.size() < 3) return "devices: missing device list";
        // "none" counts only as the sole word; the event then keeps its defaults, no keyboard, no
        // mouse and no sticks. Next to other words it is refused as an unknown device.
        if (w.size() == 3 && Same(w[2], "none")) {
            sticks.clear();
            return "";
        }
        for (size_t i = 2; i < w.size(); ++i) {
            if (Same(w[i], "keyboard")) {
                if (e.Keyboard) return "devices: more than one keyboard";
                e.Keyboard = true;
            } else if (Same(w[i], "mouse")) {
                if (e.Mouse) return "devices: more than one mouse";
                e.Mouse = true;
            } else if (Same(w[i], "joystick")) {
                e.Sticks.push_back(PlatJoystickDesc{false, 3, 8});
            } else if (Same(w[i], "gamepad")) {
                e.Sticks.push_back(PlatJoystickDesc{true, 2, 10});
            } else {
                return "devices: unknown device \"" + w[i] + "\"";
            }
        }
        if (e.Sticks.size() > 64) return "devices: too many joysticks";
        // Later joy and lose lines are checked against this list, so a joystick must be declared
        // above the lines that use it. A new devices line replaces the list, it does not add to
        // it.
        sticks = e.Sticks;
        return "";
    }
    if (Same(cmd, "key")) {
        e.What = Op::Key;
        if (!need(4)) return "key: expected \"key down|up KEY\"";
        if (!upDown(w[2], e.Down)) return "key: expected down or up, got \"" + w[2] + "\"";
        e.A = DikFromName(w[3].c_str());
        // Names are tried first, and a code is read only when no name matches.
        if (e.A == 0 && !ToKeyCode(w[3], e.A)) return "key: unknown key \"" + w[3] + "\"";
        return "";
    }
    if (Same(cmd, "mouse")) {
        if (w.size() >= 3 && Same(w[2], "move")) {
            e.What = Op::MouseMove;
            if (w.size() != 5 && w.size() != 6) return "mouse move: expected DX DY [DZ]";
            // With five words there is no DZ and C stays 0.
            if (!ToInt(w[3], -100000, 100000, e.A) || !ToInt(w[4], -100000, 100000, e.B) ||
                (w.size() == 6 && !ToInt(w[5], -100000, 100000, e.C)))
                return "mouse move: bad motion";
            return "";
        }
        e.What = Op::MouseButton;
        if (!need(4) || !upDown(w[2], e.Down)) return "mouse: expected \"mouse move DX DY\" or \"mouse down|up B\"";
        if (!ToInt(w[3], 0, 3, e.A)) return "mouse: button must be 0-3";
        return "";
    }
    if (Same(cmd, "joy")) {
        if (w.size() < 4) return "joy: expected \"joy N axes X Y\" or \"joy N down|up B\"";
        // The index must be below the number of joysticks declared so far; with two, 0 and 1 pass.
        // Before any devices line the list is empty and every joy line is refused.
        if (!ToInt(w[2], 0, 1000, e.A) || e.A >= static_cast<int32_t>(sticks.size()))
            return "joy: no joystick \"" + w[2] + "\" in the device list";
        if (Same(w[3], "axes")) {
            e.What = Op::JoyAxes;
            if (!need(6)) return "joy axes: expected X Y";
            if (!ToInt(w[4], -1000, 1000, e.B) || !ToInt(w[5], -1000, 1000, e.C))
                return "joy axes: position must be -1000..1000";
            return "";
        }
        e.What = Op::JoyButton;
        if (!need(5) || !upDown(w[3], e.Down)) return "joy: expected \"joy N down|up B\"";
        // The upper bound comes from the declared stick: a gamepad with 10 buttons takes 0-9. e.A
        // was checked above, so the lookup stays inside the list.
        if (!ToInt(w[4], 0, sticks[e.A].Buttons - 1, e.B)) return "joy: no button \"" + w[4] + "\"";
        return "";
    }
    if (Same(cmd, "lose")) {
        e.What = Op::Lose;
        // A tells the kind for PlatInputLose: 0 keyboard, 1 mouse, 2 joystick, with B as the
        // joystick's index.
        if (w.size() == 3 && Same(w[2], "keyboard")) e.A = 0;
        else if (w.size() == 3 && Same(w[2], "mouse")) e.A = 1;
        else if (w.size() == 4 && Same(w[2], "joy")) {
            e.A = 2;
            if (!ToInt(w[3], 0, 1000, e.B) || e.B >= static_cast<int32_t>(sticks.size()))
                return "lose: no joystick \"" + w[3] + "\" in the device list";
        } else {
            return "lose: expected keyboard, mouse or joy N";
        }
        return "";
    }
    return "unknown command \"" + cmd + "\"";
}
}  // namespace

bool PlatInputScriptParse(const std::string& text, std::string& error) {
    std::vector<Event> events;
    std::vector<PlatJoystickDesc> sticks;
    std::istringstream in(text);
    std::string line;
    int32_t lineNo = 0, lastFrame = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline leaves the carriage return of a CRLF line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A NUL byte would end a word early and let the rest of it pass.
        if (line.find('\0') != std::string::npos) {
            error = "line " + std::to_string(lineNo) + ": a NUL byte in the line";
            return false;
        }
        std::vector<std::string> words;
        std::istringstream ws(line);
        for (std::string word; ws >> word;) words.push_back(word);
        // Skipped lines have been counted already, so lineNo matches what an editor shows. A '#'
        // starts a comment only at the front of the first word.
        if (words.empty() || words[0][0] == '#') continue;
        Event e;
        std::string why = ParseLine(words, lastFrame, sticks, e);
        if (!why.empty()) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        lastFrame = e.Frame;
        events.push_back(std::move(e));
    }
    // No failure can come after this point. The reset has to precede the frame-0 events, or it
    // would wipe the device list they have just set.
    gEvents = std::move(events);
    gNext = 0;
    PlatInputReset();
    PlatInputScriptFrame(0);
    return true;
}

std::string PlatScriptTooLarge(uint64_t length) {
    return std::to_string(length) + " bytes, larger than any script (at most " + std::to_string(PLAT_SCRIPT_MAX_BYTES) +
           ")";
}

bool PlatInputScriptRead(const std::string& path, std::string& text, std::string& error) {
    uint64_t length = 0;
    const int err = PlatFileReadAll(path, text, PLAT_SCRIPT_MAX_BYTES, &length);
    if (err == EISDIR) error = "input script " + path + " is a folder, not a file";
    else if (err == EFBIG) error = "input script " + path + " is " + PlatScriptTooLarge(length);
    else if (err) error = "cannot read input script " + path + ": " + PlatErrorText(err);
    return err == 0;
}

bool PlatInputScriptLoad(const std::string& path, std::string& error) {
    std::string text;
    if (!PlatInputScriptRead(path, text, error)) return false;
    if (!PlatInputScriptParse(text, error)) {
        error = "input script " + path + " " + error;
        return false;
    }
    return true;
}

void PlatInputScriptFrame(int32_t frame) {
    while (gNext < gEvents.size() && gEvents[gNext].Frame <= frame) Apply(gEvents[gNext++]);
}

// Drops the events only; the virtual devices keep the state the script left them in, such as a key
// held down.
void PlatInputScriptClear() {
    gEvents.clear();
    gNext = 0;
}
