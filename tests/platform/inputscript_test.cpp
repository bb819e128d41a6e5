/*
 * Drives the input script parser with text and files, then checks what it reports and what the
 * emulated keyboard and joysticks show. A script is parsed whole first; its key events then wait
 * until PlatInputScriptFrame is called with their frame number. The loaded script and the device
 * state are shared by the process, so a test that loads a script successfully and plays it clears
 * both afterwards. The last test runs the real program instead and judges it by exit code and
 * captured output.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/dinput.h"
#include "platform/headless.h"
#include "platform/inputscript.h"
#include "support/testutil.h"

// Each text is a std::string because two cases carry a NUL inside, which a plain C string would
// end at. The pair 0x3A and 58 shows the rule for key codes: they are the same number, but only
// the hexadecimal form names a key.
TEST(InputScript, MalformedLinesAreReportedWithTheirNumber) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"1 key down SYSRQ\nx key up SYSRQ\n", "line 2: bad frame number"},
        {"# comment\n\n3 key down A\n2 key up A\n", "line 4: frame 2 comes before frame 3"},
        {"1 jump\n", "line 1: unknown command"},
        {"1\n", "line 1: missing command"},
        {"1 key press A\n", "line 1: key: expected down or up"},
        {"1 key down NOSUCHKEY\n", "line 1: key: unknown key"},
        {"1 key down 0x100\n", "line 1: key: unknown key"},
        {"1 key down\n", "line 1: key: expected"},
        {"1 mouse move 5\n", "line 1: mouse move: expected DX DY [DZ]"},
        {"1 mouse move 5 x\n", "line 1: mouse move: bad motion"},
        {"1 mouse down 4\n", "line 1: mouse: button must be 0-3"},
        {"0 devices keyboard joystick\n1 joy 1 axes 0 0\n", "line 2: joy: no joystick \"1\""},
        {"0 devices keyboard joystick\n1 joy 0 axes 1001 0\n", "line 2: joy axes: position must be -1000..1000"},
        {"0 devices keyboard joystick\n1 joy 0 down 8\n", "line 2: joy: no button \"8\""},
        {"0 devices keyboard keyboard\n", "line 1: devices: more than one keyboard"},
        {"0 devices keyboard trackball\n", "line 1: devices: unknown device"},
        {"0 devices\n", "line 1: devices: missing device list"},
        {"1 lose joy 0\n", "line 1: lose: no joystick \"0\""},
        {"1 lose screen\n", "line 1: lose: expected keyboard, mouse or joy N"},
        {"99999999999 key down A\n", "line 1: bad frame number"},
        // Numbers are decimal and nothing else; a NUL byte is no word's end.
        {"0x10 key down A\n", "line 1: bad frame number"},
        {"+1 key down A\n", "line 1: bad frame number"},
        {"1 mouse move 0x5 0\n", "line 1: mouse move: bad motion"},
        {"1 key down 58\n", "line 1: key: unknown key"},
        {"0 devices keyboard joystick\n1 joy 0 axes 010 0x10\n", "line 2: joy axes: position must be"},
        {std::string("1 key down SYSRQ") + '\0' + "junk\n", "line 1: a NUL byte in the line"},
        {std::string("1") + '\0' + "9 key down A\n", "line 1: a NUL byte in the line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(PlatInputScriptParse(c.text, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(InputScript, EventsHappenAtTheStartOfTheirFrame) {
    std::string error;
    // The text also mixes a CRLF ending, a leading tab, doubled blanks and a lower-case key name,
    // all of which must parse.
    ASSERT_TRUE(
        PlatInputScriptParse("0 devices keyboard gamepad\r\n"
                             "\t2  key down sysrq\n"
                             "2 key down 0x3A\n"
                             "3 key up SYSRQ\n"
                             "3 joy 0 axes -1000 1000\n",
                             error))
        << error;
    // The frame 0 device list already counts here, before any frame has been played.
    EXPECT_TRUE(PlatInputHasKeyboard());
    EXPECT_FALSE(PlatInputHasMouse());
    // Stops the test on a wrong count, since the next line dereferences joystick 0.
    ASSERT_EQ(PlatInputJoystickCount(), 1);
    EXPECT_TRUE(PlatInputJoystick(0)->Gamepad);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    PlatInputScriptFrame(1);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    PlatInputScriptFrame(2);
    // The cast drops the sign: 0x8001 held in a signed 16-bit value would widen to 0xFFFF8001 and
    // never equal 0x8001u.
    EXPECT_EQ(static_cast<uint16_t>(GetKeyState(VK_CAPITAL)), 0x8001u);  // down and toggled on
    PlatInputScriptClear();
    PlatInputReset();
}

TEST(InputScript, FramesAreDecimalAndAFolderIsNoScript) {
    std::string error;
    ASSERT_TRUE(PlatInputScriptParse("010 key down 0x3A\n", error)) << error;
    // Read as octal, 010 would be frame 8 and the key would be down by now; still up at 9 and down
    // at 10 proves decimal.
    PlatInputScriptFrame(9);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    PlatInputScriptFrame(10);
    EXPECT_EQ(static_cast<uint16_t>(GetKeyState(VK_CAPITAL)), 0x8001u);
    PlatInputScriptClear();
    PlatInputReset();

    TempDir dir;
    std::string text;
    EXPECT_FALSE(PlatInputScriptRead(dir.path(), text, error));
    EXPECT_EQ(error, "input script " + dir.path() + " is a folder, not a file");
    EXPECT_FALSE(PlatInputScriptLoad(dir.file("none.txt"), error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    // A file larger than any script is refused with its size, unread (a
    // sparse gibibyte of zero bytes); one of the largest size is read.
    WriteFile(dir.file("huge.txt"), "");
    ASSERT_EQ(::truncate(dir.file("huge.txt").c_str(), off_t(1) << 30), 0);
    EXPECT_FALSE(PlatInputScriptLoad(dir.file("huge.txt"), error));
    EXPECT_EQ(error, "input script " + dir.file("huge.txt") +
                         " is 1073741824 bytes, larger than any script (at most 1048576)");
    std::string script = "1 key down 0x3A\n";
    // Newlines pad the script to exactly the limit as blank lines, so it stays valid and shows
    // that the limit itself is allowed.
    script.resize(PLAT_SCRIPT_MAX_BYTES, '\n');
    WriteFile(dir.file("largest.txt"), script);
    ASSERT_TRUE(PlatInputScriptRead(dir.file("largest.txt"), text, error)) << error;
    EXPECT_EQ(text.size(), PLAT_SCRIPT_MAX_BYTES);
}

TEST(InputScript, TheGameStopsWithCodeTwoOnABadScript) {
    TempDir dir;
    // The bad line belongs to frame 6 while the run lasts 5, so the error must come from parsing,
    // not from reaching that frame.
    WriteFile("bad.txt", "0 devices keyboard mouse\n5 key down SYSRQ\n6 key sideways SYSRQ\n");
    std::string cmd = BinaryDir() + "/quenor --frames 5 --script bad.txt > out.txt 2>&1";
    int rc = RunBounded(cmd.c_str());
    // An exit status means something only if the process ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_NE(ReadFile("out.txt").find("line 3: key: expected down or up"), std::string::npos) << ReadFile("out.txt");
    cmd = BinaryDir() + "/quenor --frames 5 --script missing.txt > out.txt 2>&1";
    rc = RunBounded(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    ::mkdir("folder", 0755);
    cmd = BinaryDir() + "/quenor --frames 5 --script folder > out.txt 2>&1";
    rc = RunBounded(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_NE(ReadFile("out.txt").find("is a folder, not a file"), std::string::npos) << ReadFile("out.txt");
}
