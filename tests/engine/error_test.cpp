/*
 * Checks how an error code becomes a logged report. The category picks a heading and a table file,
 * the code is mapped to a record number, and the text of that record is placed between the heading
 * and the source position. Tables are files of 250-byte records that the tests write into a
 * temporary folder, so they can also be left out, cut short or damaged. CheckError ends the
 * program on failure, so an exit hook that throws has to be installed before any check runs.
 */
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace {

// Numbered messages: record n reads "message n".
std::vector<std::string> Numbered(int count) {
    std::vector<std::string> m;
    for (int i = 1; i <= count; ++i) m.push_back("message " + std::to_string(i));
    return m;
}

struct ErrorTables : ::testing::Test {
    void SetUp() override {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
        ::mkdir("data", 0755);
        ::mkdir("data/Tab_Err", 0755);
        LanguageIndex = 1;
        // With this hook the fatal exit becomes an exception, which lets a single test go through
        // many failing codes.
        PlatSetExitHook(ThrowingExit);
    }
    void TearDown() override { PlatSetExitHook(nullptr); }
    static std::string Table(int category) { return "data/Tab_Err/err" + std::to_string(category) + ".eng"; }
    // Runs CheckError; returns the report it logged, or "<none>".
    std::string Check(int32_t category, uint32_t result, const char* file = "setgraph2D", int32_t line = 120) {
        int code = 1;  // stays 1 when CheckError returns
        std::string report =
            FatalReport([&] { CheckError(category, static_cast<int32_t>(result), file, line, 3); }, &code);
        // Holds in both cases: the start value is untouched when CheckError returns, and a
        // reported failure has to exit with code 1.
        EXPECT_EQ(code, 1);
        return report;
    }
    TempDir dir;
};
}  // namespace

TEST_F(ErrorTables, EveryCategoryReportsItsRecordWithItsHeading) {
    // A hundred records per table is enough for the largest map, so a missing message points to
    // the mapping and not to a short file.
    for (int cat : {5000, 6000, 7000, 8000, 9000, 10000, 24000, 31000})
        ASSERT_TRUE(ErrorTableWrite(Table(cat), Numbered(100)));
    // The mapping differs by category. In 9000 and 24000 the codes are multiples of ten: 30 gives
    // record 3, while 15 falls between records and 110 lies past the last one. In 31000 the code
    // is the record number itself, so 7 gives message 7 and a negative code is unknown. The
    // wording of the position line also differs by category and is compared exactly.
    struct Case {
        int32_t category;
        uint32_t result;
        const char* log;
    } cases[] = {
        {5000, 0x887601C2u, "DirectDraw Error \nmessage 53\nin file setgraph2D\nat line 120"},
        {5000, 0x88760005u, "DirectDraw Error \nmessage 1\nin file setgraph2D\nat line 120"},
        {5000, 0x88760247u, "DirectDraw Error \nmessage 85\nin file setgraph2D\nat line 120"},
        {5000, 0x88760246u, "DirectDraw Error \nmessage 86\nin file setgraph2D\nat line 120"},
        {5000, 0x800401F0u, "DirectDraw Error \nmessage 100\nin file setgraph2D\nat line 120"},
        {5000, 0x88760001u, "DirectDraw Error \nUnknown Error\nin file setgraph2D\nat line 120"},
        {6000, 0x887602FBu, "Direct3D Error \nmessage 34\nin file setgraph2D\n alla linea 120"},
        {6000, 0x12345678u, "Direct3D Error \nUnknown Error\nin file setgraph2D\n alla linea 120"},
        {7000, 0x88760319u, "Direct3D-RM Error \nmessage 13\nin file setgraph2D\n alla linea 120"},
        {8000, 0x80004005u, "DirectSound Error \nmessage 6\nin file setgraph2D\n alla linea 120"},
        {8000, 0x88780082u, "DirectSound Error \nmessage 2\nin file setgraph2D\n alla linea 120"},
        {9000, 100, "Direct3D-Texture Error \nmessage 10\nin file setgraph2D\n alla linea 120"},
        {9000, 30, "Direct3D-Texture Error \nmessage 3\nin file setgraph2D\n alla linea 120"},
        {9000, 15, "Direct3D-Texture Error \nUnknown Error\nin file setgraph2D\n alla linea 120"},
        {9000, 110, "Direct3D-Texture Error \nUnknown Error\nin file setgraph2D\n alla linea 120"},
        {10000, 0x80070005u, "DirectInput Error \nmessage 19\nin file setgraph2D\n alla linea 120"},
        {10000, 0x80070002u, "DirectInput Error \nmessage 30\nin file setgraph2D\n alla linea 120"},
        {10000, 0x8000000Au, "DirectInput Error \nmessage 38\nin file setgraph2D\n alla linea 120"},
        {24000, 40, "Smacker Error \nmessage 4\nin file setgraph2D\n alla linea 120"},
        {24000, 50, "Smacker Error \nUnknown Error\nin file setgraph2D\n alla linea 120"},
        {31000, 7, "Our Error \nmessage 7\nin file setgraph2D\nat line 120"},
        {31000, static_cast<uint32_t>(-3), "Our Error \nUnknown Error\nin file setgraph2D\nat line 120"},
        {31000, 0x80000000u, "Our Error \nUnknown Error\nin file setgraph2D\nat line 120"},
        {31000, 0x7FFFFFFFu, "Our Error \n\nin file setgraph2D\nat line 120"},  // far past the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " " + std::to_string(c.result));
        EXPECT_EQ(Check(c.category, c.result), c.log);
    }
}

TEST_F(ErrorTables, SuccessCodesReturnWithoutReporting) {
    EXPECT_EQ(Check(5000, 0), "<none>");
    EXPECT_EQ(Check(31000, 0), "<none>");
    // DirectInput's positive codes (buffer overflow, polled device, ...) are successes.
    for (uint32_t ok : {1u, 2u, 3u, 4u, 8u, 12u}) EXPECT_EQ(Check(10000, ok), "<none>");
    // The same positive numbers are failures elsewhere.
    EXPECT_NE(Check(9000, 10), "<none>");
}

// Separates two outcomes. Without a table the report says Unknown Error, while a table that lacks
// the whole record gives an empty message, and the heading and position are logged in both cases.
TEST_F(ErrorTables, MissingShortAndDamagedTables) {
    // No table at all.
    EXPECT_EQ(Check(6000, 0x887602BCu, "d3d", 7), "Direct3D Error \nUnknown Error\nin file d3d\n alla linea 7");

    // A table that ends before the record, or inside it: an empty message.
    ASSERT_TRUE(ErrorTableWrite(Table(5000), Numbered(52)));
    // This code maps to record 53, one past the 52 that were written.
    EXPECT_EQ(Check(5000, 0x887601C2u), "DirectDraw Error \n\nin file setgraph2D\nat line 120");
    std::string text = ReadFile(Table(5000)) + "partial record";
    WriteFile(Table(5000), text);
    EXPECT_EQ(Check(5000, 0x887601C2u), "DirectDraw Error \n\nin file setgraph2D\nat line 120");

    // A record of garbage with no terminating zero stops at its last byte.
    std::string garbage(250 * 53, '\0');
    // Record 53 starts at byte 52 * 250 = 13000. None of the bytes from there on is zero, so only
    // the record length can end the text.
    for (size_t i = 52 * 250; i < garbage.size(); ++i) garbage[i] = static_cast<char>(0x80 + i % 100);
    garbage += std::string(250, 'Z');  // the next record must not leak in
    WriteFile(Table(5000), garbage);
    std::string log = Check(5000, 0x887601C2u);
    // At most 249 bytes are taken, since the last byte of a record is kept for the terminator. No
    // Z from record 54 may appear.
    EXPECT_EQ(log, "DirectDraw Error \n" + garbage.substr(52 * 250, 249) + "\nin file setgraph2D\nat line 120");

    // Another language's table.
    LanguageIndex = 0;
    // Language 0 reads the .ita file. Its single record is enough, as this code maps to record 1.
    ASSERT_TRUE(ErrorTableWrite("data/Tab_Err/err8000.ita", {"errore uno"}));
    EXPECT_EQ(Check(8000, 0x8878000Au), "DirectSound Error \nerrore uno\nin file setgraph2D\n alla linea 120");
}

TEST(ErrorTableRecords, EveryMapFitsItsTable) {
    EXPECT_EQ(ErrorTableRecords(5000), 100);
    EXPECT_EQ(ErrorTableRecords(6000), 34);
    EXPECT_EQ(ErrorTableRecords(7000), 13);
    EXPECT_EQ(ErrorTableRecords(8000), 16);
    EXPECT_EQ(ErrorTableRecords(9000), 10);
    EXPECT_EQ(ErrorTableRecords(10000), 38);
    EXPECT_EQ(ErrorTableRecords(24000), 4);
    // Category 31000 has no map of its own because its codes are used directly as record numbers.
    EXPECT_EQ(ErrorTableRecords(31000), 0);
    EXPECT_STREQ(LangSuffix[1], ".eng");
    EXPECT_STREQ(LangSuffix[5], ".spa");
}

TEST(DefaultData, TheErrorTablesHoldOneMessagePerRecord) {
    TempDir dir;
    ASSERT_TRUE(CopyDefaultData(dir.path()));
    for (int cat : {5000, 6000, 7000, 8000, 9000, 10000, 24000}) {
        SCOPED_TRACE(cat);
        std::string table = ReadFile(dir.file("data/Tab_Err/err" + std::to_string(cat) + ".eng"));
        // The file must hold exactly as many records as the map can ask for. One missing would
        // give empty messages, and one too many could never be shown.
        ASSERT_EQ(table.size(), static_cast<size_t>(ErrorTableRecords(cat)) * 250);
        for (size_t r = 0; r < table.size(); r += 250) {
            EXPECT_NE(table[r], '\0') << "record " << r / 250 + 1 << " is empty";
            // Each record needs its own terminator in byte 249, or its text would have no end
            // within the record.
            EXPECT_EQ(table[r + 249], '\0');
        }
    }
    std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
    char message[256];
    FILE* f = PlatFileOpen((std::string(DataRoot) + "\\data\\Tab_Err\\err5000.eng").c_str(), "r");
    ASSERT_NE(f, nullptr);
    // Follows one code all the way: 0x887601C2 becomes record 53, and the text there must be the
    // one about the lost surface. This would catch tables whose records are complete but in the
    // wrong order.
    ErrorTableRead(f, ErrorRecordOf(5000, static_cast<int32_t>(0x887601C2u)), message);
    EXPECT_STREQ(message, "The surface memory was lost; the display mode may have changed.");
}
