// The input script of the headless run: what the virtual input devices do,
// frame by frame.
//
// One event per line: "FRAME COMMAND ARGUMENTS". FRAME is the main-loop
// frame at whose start the event happens (1 is the first frame; 0 is before
// start-up, where the device list belongs); frames never go down. Blank
// lines and lines starting with '#' are ignored. Words are separated by
// spaces or tabs; names are case-insensitive.
//
//   F devices LIST        the devices the next enumeration finds; LIST is
//                         "none" or words from keyboard, mouse, joystick,
//                         gamepad (one joystick per word), e.g.
//                         "0 devices keyboard mouse joystick gamepad".
//                         Without this line: a keyboard and a mouse.
//   F key down|up KEY     KEY: a key name without its prefix (SYSRQ, LEFT,
//                         A, RETURN ...) or a code (0x01-0xFF); a down of
//                         CAPITAL toggles caps lock.
//   F mouse move DX DY [DZ]   relative motion, added to the next read
//   F mouse down|up B     mouse button B, 0-3
//   F joy N axes X Y      joystick N (0-based) position in thousandths of
//                         full deflection, -1000..1000 (0 centre)
//   F joy N down|up B     joystick N button B, below its button count
//                         ("joystick": 8 buttons, "gamepad": 10)
//   F lose keyboard|mouse|joy N
//                         input loss: the device's next read fails and
//                         the reader acquires it again
//
// Numbers are decimal ("010" is ten); key codes alone are written in
// hexadecimal, with their "0x". A malformed line stops the load with
// "line N: what is wrong".
#pragma once
#include <cstdint>
#include <string>

// Parses a script; on success replaces the current one, resets the virtual
// devices and applies its frame-0 events. On failure fills error (with the
// line number) and leaves everything as it was.
bool PlatInputScriptParse(const std::string& text, std::string& error);
// The largest script a program takes, the input script and the side
// programs' dialog scripts alike. Scripts are written by hand or by a test
// and run to a few kilobytes; 1 MiB holds some 40,000 events, one in every
// frame of an eleven-minute run at 60 frames a second, and still reads and
// parses in a moment. A larger file is refused, with its size, before it is
// read: a huge or endless one would take minutes and all the memory first.
constexpr uint64_t PLAT_SCRIPT_MAX_BYTES = uint64_t(1) << 20;
// What a refusal says of a script of length bytes past it: "N bytes, larger
// than any script (at most 1048576)".
std::string PlatScriptTooLarge(uint64_t length);

// Reads a script file whole; a folder, an unreadable file, one larger than
// PLAT_SCRIPT_MAX_BYTES or a failed read is refused with the reason in
// error.
bool PlatInputScriptRead(const std::string& path, std::string& text, std::string& error);
// Reads the file and parses it.
bool PlatInputScriptLoad(const std::string& path, std::string& error);
// Applies every event up to this frame not applied yet (called at each
// frame boundary of the headless run).
void PlatInputScriptFrame(int32_t frame);
// Forgets the script.
void PlatInputScriptClear();
