/*
 * Checks the text that the fatal error functions leave in errore.log, their exit code and the
 * viewer command they record. The death tests make the call in a child process and then read the
 * log from disk. The last test swaps the exit for a throwing hook, because the command log is kept
 * in memory and a child's copy would be lost.
 */
#include <gtest/gtest.h>

#include "engine/fatal.h"
#include "platform/win32.h"
#include "support/testutil.h"

TEST(FatalReportDeathTest, ReportsAndExitsWithOne) {
    struct Case {
        const char* message;
        const char* detail;
        const char* log;
    };
    // A null message drops the last line altogether, while a null detail after a message is
    // printed as "(null)".
    const Case cases[] = {
        {nullptr, nullptr, "\np!=NULL\nconv\nat line 120"},
        {"Out Of Memory", "palla.AGT", "\np!=NULL\nconv\nat line 120\nOut Of Memory palla.AGT"},
        {"Fatal Error!", nullptr, "\np!=NULL\nconv\nat line 120\nFatal Error! (null)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EXPECT_EXIT(FatalError("p!=NULL", "conv", 120, c.message, c.detail), ::testing::ExitedWithCode(1),
                    "errore.log reads");
        EXPECT_EQ(ReadFile(dir.file("errore.log")), c.log);
    }
}

TEST(FatalReportDeathTest, SecondReportOverwritesTheLog) {
    TempDir dir;
    // Longer than the second report, so leftovers would show if the log were not emptied first.
    EXPECT_EXIT(FatalError("a_very_long_expression_text!=0", "x", 1, "m", "d"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(FatalError("b", "y", 2, nullptr, nullptr), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFile(dir.file("errore.log")), "\nb\ny\nat line 2");
}

TEST(FatalReportDeathTest, ErrorLogAndExitWritesTheTextAndStartsTheViewer) {
    TempDir dir;
    EXPECT_EXIT(
        {
            ErrorLogAndExit("Error 5000\nsomething");
        },
        ::testing::ExitedWithCode(1), "errore.log reads:Error 5000");
    EXPECT_EQ(ReadFile(dir.file("errore.log")), "Error 5000\nsomething");
}

namespace {
[[noreturn]] void ThrowingExit(int code) { throw code; }
}  // namespace

TEST(FatalReport, GoesThroughTheExitHookAndRecordsTheViewerCommand) {
    TempDir dir;
    PlatSetExitHook(ThrowingExit);
    try {
        FatalError("x", "y", 3, nullptr, nullptr);
    } catch (int code) {
        EXPECT_EQ(code, 1);
    }
    // Removed before the checks, since a failing ASSERT would return with the hook still set.
    PlatSetExitHook(nullptr);
    ASSERT_FALSE(PlatExecLog().empty());
    EXPECT_EQ(PlatExecLog().back(), "quenor_error.exe /error.log");
}
