/*
 * Checks that traced text reaches both prgtrace.log and the debug output, and what happens when
 * one of them cannot take it. TraceReset marks a new run, so the next trace starts the log afresh.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "matchstate/prgtrace.h"
#include "platform/win32.h"
#include "support/testutil.h"

TEST(TracePrg, FirstLineOfARunTruncatesLaterLinesAppend) {
    TempDir dir;
    WriteFile(dir.file("prgtrace.log"), "old run\n");
    TraceReset();
    PlatDebugClear();
    TracePrg("\n a=%d", 1);
    TracePrg("\n b=%s", "two");
    EXPECT_EQ(ReadFile(dir.file("prgtrace.log")), "\n a=1\n b=two");
    EXPECT_EQ(PlatDebugCapture(), "\n a=1\n b=two");
    TraceReset();
    TracePrg("x");
    EXPECT_EQ(ReadFile(dir.file("prgtrace.log")), "x");
}

TEST(TracePrg, AnUnopenableLogStillReachesTheDebugOutput) {
    TempDir dir;
    ::mkdir(dir.file("prgtrace.log").c_str(), 0755);  // a folder where the log should be
    TraceReset();
    PlatDebugClear();
    TracePrg("\n P=[%10.5f]", 1.5);
    EXPECT_EQ(PlatDebugCapture(), "\n P=[   1.50000]");
}

TEST(TracePrg, TextLongerThanTheBufferIsWholeInTheLogAndCutInTheDebugOutput) {
    TempDir dir;
    TraceReset();
    PlatDebugClear();
    const std::string longText(1500, 'q');
    TracePrg("%s", longText.c_str());
    EXPECT_EQ(ReadFile(dir.file("prgtrace.log")), longText);
    // The log gets all 1500 characters; the debug output gets what the buffer holds, one place
    // going to the terminating null.
    EXPECT_EQ(PlatDebugCapture(), std::string(TRACE_BUFFER_SIZE - 1, 'q'));
    TraceMessageBox("cap", 0, "%s", longText.c_str());  // bounded as well
    TraceNull("%d", 1);
    TraceNullPitch("%d", 1);
    TraceNullIntercept("%d", 1);
    // The message box and the three null traces added nothing to the log.
    EXPECT_EQ(ReadFile(dir.file("prgtrace.log")), longText);
}
