// The text tables' storage: the records the game reads, the index files, the
// move to the next table number, and tables that exist only in part.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/error.h"
#include "support/testutil.h"
#include "tables/tables.h"

namespace {

class TableStore : public ::testing::Test {
protected:
    void SetUp() override { TablesReset(); }
    void TearDown() override { TablesReset(); }
    TempDir dir_;
};

std::string StoreRecord(const std::string& text) {
    std::string r = text;
    r.resize(TABLE_RECORD, '\0');
    return r;
}

std::string FileOf(const TempDir& dir, const char* stem, int number, int lang) {
    return dir.file(std::string(stem) + std::to_string(number) + "." + TableLanguageSuffix[lang]);
}

// Appends code `code` with six texts "<tag>-<lang>" through the editor's path.
void AppendCode(int32_t code, const std::string& tag) {
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        std::snprintf(EntryTable[code][l], TABLE_RECORD, "%s-%s", tag.c_str(), TableLanguageSuffix[l]);
    TablesAppendEntry(TableKind, code);
}

std::string StoreIndexBytes(std::initializer_list<int32_t> numbers) {
    std::string out;
    for (int32_t n : numbers)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((n >> (8 * b)) & 0xFF));
    return out;
}

}  // namespace

TEST_F(TableStore, CreateAppendAndLoad) {
    TableNumber = 1000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_OPEN), 0);  // nothing exists yet
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_CREATE), 1);
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), StoreIndexBytes({1000}));
    EXPECT_EQ(TablesLoadEntries(TableKind), 1);  // an empty Italian file: next code 1
    for (int32_t c = 1; c <= 3; ++c) AppendCode(c, "code" + std::to_string(c));
    TablesCloseAll();
    EXPECT_EQ(ReadFile(FileOf(dir_, "err", 1000, 0)).size(), 750u);

    TablesClearEntries();
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_OPEN), 1);
    EXPECT_EQ(TablesLoadEntries(TableKind), 4);
    EXPECT_STREQ(EntryTable[2][1], "code2-eng");
    AppendCode(4, "code4");
    TablesCloseAll();
    std::string ita = ReadFile(FileOf(dir_, "err", 1000, 0));
    ASSERT_EQ(ita.size(), 1000u);
    EXPECT_EQ(ita.substr(750), StoreRecord("code4-ita"));
}

TEST_F(TableStore, TheGameReadsWhatTheEditorWrote) {
    TableNumber = 5000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_CREATE), 1);
    AppendCode(1, "first");
    AppendCode(2, "second");
    TablesCloseAll();
    char message[256];
    for (int lang : {0, 1}) {
        // The reader closes the table after each record.
        FILE* f = std::fopen(FileOf(dir_, "err", 5000, lang).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ErrorTableRead(f, 2, message);
        EXPECT_EQ(std::string(message), std::string("second-") + TableLanguageSuffix[lang]);
        f = std::fopen(FileOf(dir_, "err", 5000, lang).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ErrorTableRead(f, 3, message);  // past the end: an empty message
        EXPECT_STREQ(message, "");
    }
}

TEST_F(TableStore, AFullTableGoesOnUnderTheNextNumber) {
    TableNumber = 3000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_CREATE), 1);
    // Codes 1-998 written in one go (an append rewrites the six files whole:
    // 998 appends wrote three quarters of a gigabyte), the last one appended
    // as the editor appends.
    for (int32_t c = 1; c < TABLE_LAST_CODE; ++c)
        for (int l = 0; l < TABLE_LANGUAGES; ++l)
            std::snprintf(EntryTable[c][l], TABLE_RECORD, "t%d-%s", c, TableLanguageSuffix[l]);
    ASSERT_EQ(TablesWriteAll(TableKind, TABLE_LAST_CODE - 1), 1);
    AppendCode(TABLE_LAST_CODE, "t" + std::to_string(TABLE_LAST_CODE));
    EXPECT_EQ(TablesNextCode(TABLE_LAST_CODE - 1), TABLE_LAST_CODE);
    EXPECT_EQ(TablesNextCode(TABLE_LAST_CODE), 1);
    EXPECT_EQ(TableNumber, 4000);
    EXPECT_EQ(NextCode, 1);
    TablesCloseAll();
    // The old table keeps its 999 records and receives nothing more.
    EXPECT_EQ(ReadFile(FileOf(dir_, "err", 3000, 5)).size(), 999u * TABLE_RECORD);
    for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_EQ(ReadFile(FileOf(dir_, "err", 4000, l)), "");
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), StoreIndexBytes({3000, 4000}));
}

TEST_F(TableStore, ARollOverOpensATableThatExistsInsteadOfTruncatingIt) {
    TableNumber = 2000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_CREATE), 1);
    AppendCode(1, "kept");
    TablesCloseAll();
    TableNumber = 1000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_CREATE), 1);
    EXPECT_EQ(TablesNextCode(TABLE_LAST_CODE), 2);  // 2000 holds one code
    EXPECT_EQ(TableNumber, 2000);
    EXPECT_STREQ(EntryTable[1][3], "kept-ted");
    TablesCloseAll();
    EXPECT_EQ(ReadFile(FileOf(dir_, "err", 2000, 0)), StoreRecord("kept-ita"));
    // Past the last table number nothing more can be saved.
    TableNumber = TABLE_NUMBER_MAX - 500;
    EXPECT_EQ(TablesNextCode(TABLE_LAST_CODE), 0);
    EXPECT_EQ(NextCode, 0);
}

TEST_F(TableStore, ATableWithSomeOfItsFiles) {
    // Italian holds two codes, English one, the other four are missing.
    WriteFile(FileOf(dir_, "men", 1000, 0), StoreRecord("uno") + StoreRecord("due"));
    WriteFile(FileOf(dir_, "men", 1000, 1), StoreRecord("one"));
    TableKind = TABLE_KIND_MENU;
    TableNumber = 1000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_OPEN), 1);
    EXPECT_EQ(TablesLoadEntries(TableKind), 3);
    EXPECT_STREQ(EntryTable[2][0], "due");
    EXPECT_STREQ(EntryTable[2][1], "");  // a record the file lacks reads empty
    AppendCode(3, "tre");
    TablesCloseAll();
    // Nothing that existed was truncated; code 3 lies at 500 in every file.
    EXPECT_EQ(ReadFile(FileOf(dir_, "men", 1000, 0)), StoreRecord("uno") + StoreRecord("due") + StoreRecord("tre-ita"));
    std::string eng = ReadFile(FileOf(dir_, "men", 1000, 1));
    ASSERT_EQ(eng.size(), 750u);
    EXPECT_EQ(eng.substr(0, 250), StoreRecord("one"));
    EXPECT_EQ(eng.substr(500), StoreRecord("tre-eng"));
    std::string spa = ReadFile(FileOf(dir_, "men", 1000, 5));
    ASSERT_EQ(spa.size(), 750u);
    EXPECT_EQ(spa.substr(0, 500), std::string(500, '\0'));
}

// Two language names that are one file (the Spanish a link to the English):
// each writer has its temporary, so both writes land and none is reported
// missing; the file holds the last language written, and the link stays.
TEST_F(TableStore, TwoLanguageNamesThatAreOneFileAreBothWritten) {
    for (int l = 0; l < TABLE_LANGUAGES - 1; ++l) WriteFile(FileOf(dir_, "men", 1000, l), StoreRecord("one"));
    ASSERT_EQ(::symlink("men1000.eng", FileOf(dir_, "men", 1000, 5).c_str()), 0);
    TableKind = TABLE_KIND_MENU;
    TableNumber = 1000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_OPEN), 1);
    EXPECT_EQ(TablesLoadEntries(TableKind), 2);
    TablesClearFailure();
    EXPECT_EQ(TablesAppendEntry(TableKind, 2), 2) << TablesFailure();
    TablesCloseAll();
    EXPECT_EQ(TablesFailure(), "");
    EXPECT_EQ(ReadFile(FileOf(dir_, "men", 1000, 0)), StoreRecord("one") + StoreRecord(""));
    EXPECT_EQ(ReadFile(FileOf(dir_, "men", 1000, 5)).size(), 2u * TABLE_RECORD);
    struct stat st;
    ASSERT_EQ(::lstat(FileOf(dir_, "men", 1000, 5).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator{}),
              TABLE_LANGUAGES)
        << "a temporary stayed";
}

TEST_F(TableStore, ARecordWithoutItsZeroIsCut) {
    WriteFile(FileOf(dir_, "err", 1000, 0), std::string(TABLE_RECORD, 'x'));
    TableNumber = 1000;
    ASSERT_EQ(TablesOpenLanguageFiles(TABLES_OPEN), 1);
    EXPECT_EQ(TablesLoadEntries(TableKind), 2);
    EXPECT_EQ(std::strlen(EntryTable[1][0]), 249u);
}

TEST_F(TableStore, DuplicateSearch) {
    for (int32_t c = 1; c <= 7; ++c)
        for (int l = 0; l < TABLE_LANGUAGES; ++l) std::snprintf(EntryTable[c][l], TABLE_RECORD, "c%d-%d", c, l);
    char texts[TABLE_LANGUAGES][TABLE_RECORD] = {};
    EXPECT_EQ(TablesFindDuplicate(texts).Code, 0);  // six empty texts
    std::strcpy(texts[0], "c7-0");
    std::strcpy(texts[1], "c3-1");
    std::strcpy(texts[2], "new");
    TableDuplicate d = TablesFindDuplicate(texts);
    EXPECT_EQ(d.Code, 3);
    EXPECT_EQ(d.Language, 2);
    char same[TABLE_LANGUAGES][TABLE_RECORD] = {};
    for (int l = 0; l < TABLE_LANGUAGES; ++l) std::snprintf(same[l], TABLE_RECORD, "c5-%d", l);
    EXPECT_EQ(TablesFindDuplicateExcept(same, 5).Code, 0);
    EXPECT_EQ(TablesFindDuplicate(same).Code, 5);
}

TEST_F(TableStore, IndexFiles) {
    WriteFile(dir_.file("menu.dat"), StoreIndexBytes({1000, 2000, 3000}) + "\x01\x02");  // odd length
    FILE* f = TablesOpenIndex(TABLE_KIND_MENU, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TablesReadIndex(f), (std::vector<int32_t>{1000, 2000, 3000}));
    TablesCloseAll();
    TablesAppendIndex(TABLE_KIND_MENU, 4000);
    EXPECT_EQ(ReadFile(dir_.file("menu.dat")), StoreIndexBytes({1000, 2000, 3000, 4000}));
    EXPECT_EQ(TablesOpenIndex(TABLE_KIND_ERROR, false), nullptr);
}

namespace {

// Two editors making new tables at once: every number reaches the index
// (each append reads, merges and writes it under the folder's lock).
TEST_F(TableStore, TablesMadeAtOnceAreAllListed) {
    std::fflush(nullptr);
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = ::fork();
        if (children[k] == 0) {
            for (int32_t i = 1; i <= 15; ++i)
                if (!TablesAppendIndex(TABLE_KIND_MENU, (k + 1) * 1000 + i)) ::_exit(1);
            ::_exit(0);
        }
        ASSERT_GT(children[k], 0);
    }
    for (pid_t child : children) {
        const int status = WaitChild(child, 60, "an editor appending to the index");
        EXPECT_TRUE(status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    FILE* f = TablesOpenIndex(TABLE_KIND_MENU, false);
    ASSERT_NE(f, nullptr);
    std::vector<int32_t> listed = TablesReadIndex(f);
    std::sort(listed.begin(), listed.end());
    std::vector<int32_t> all;
    for (int k = 1; k <= 2; ++k)
        for (int32_t i = 1; i <= 15; ++i) all.push_back(k * 1000 + i);
    EXPECT_EQ(listed, all);
}

}  // namespace
