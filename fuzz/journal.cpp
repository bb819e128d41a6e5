// The journals of changes of several files: a table's ("men1000.cvt", left by
// Convert DB or New Code) and the reward's ("reward.jnl"), met as the
// editor's opening of the table and the game's start meet them, a way out
// of one that cannot be finished taken as a box's first answer does. The
// input's first byte chooses the journal (bit 0) and which temporaries are
// missing (the others); the second whether the rest is sealed here (bit 0:
// a sum appended, so that changes inside the entries reach the checks past
// it) and whether the table is already in two record sizes (bit 1); the
// rest is the journal. Whatever it says, nothing outside the scratch folder
// changes, no file of the user's inside it goes, every language file of the
// table keeps every text, the table is never left in two record sizes by
// what was done, and a journal not finished is kept or moved, never lost.
#include <filesystem>
#include <map>
#include <string>

#include "files.h"
#include "frontend/unlock.h"
#include "journal_fixture.h"
#include "tables/tables.h"
#include "tables/tables_internal.h"

namespace fs = std::filesystem;

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string home = [] {
        const std::string h = FuzzHome();
        FuzzMakeDirs(h + "/outside");
        JournalPut(h + "/outside/thesis.txt", "the user's thesis");
        JournalPut(h + "/outside/men1000.ita", "another folder's table");
        return h;
    }();
    if (size < 2 || size > 8192) return -1;
    const std::string dir = home + "/scratch";
    std::error_code ec;
    fs::remove_all(dir, ec);
    FuzzMakeDirs(dir);
    const bool table = (data[0] & 1) == 0;
    const bool mixed = (data[1] & 2) != 0;
    JournalScratch(dir, data[0] >> 1, mixed);
    const std::string name = table ? "men1000.cvt" : "reward.jnl";
    const std::string journal = dir + "/" + name;
    std::string text(data + 2, data + size);
    if (data[1] & 1) text = JournalSeal(text);
    JournalPut(journal, text);
    std::string before[6];
    for (int l = 0; l < 6; ++l) before[l] = JournalRead(dir + "/men1000." + kJournalLanguages[l]);
    const auto outside = FolderSnapshot(home + "/outside");
    if (::chdir(dir.c_str()) != 0) std::abort();
    TablesReset();  // each input a new start of the editor
    FuzzRun([&] {
        if (table) TablesConvertFinish("men1000.ita");
        else RewardFinish();
    });
    if (::chdir(home.c_str()) != 0) std::abort();
    FUZZ_CHECK(FolderSnapshot(home + "/outside") == outside);
    FUZZ_CHECK(JournalRead(dir + "/notes.txt") == "the user's notes");
    FUZZ_CHECK(JournalRead(dir + "/men1000.eng.tmp20240101") == "the user's copy");
    bool changed = false;
    size_t sizes[6];
    for (int l = 0; l < 6; ++l) {
        const std::string file = JournalRead(dir + "/men1000." + kJournalLanguages[l]);
        FUZZ_CHECK(file == JournalTable(l, 50) || file == JournalTable(l, 250));
        changed = changed || file != before[l];
        sizes[l] = file == JournalTable(l, 250) ? 250 : 50;
    }
    // What was renamed leaves the table in one record size.
    if (changed)
        for (int l = 1; l < 6; ++l) FUZZ_CHECK(sizes[l] == sizes[0]);
    // Finished, the journal goes; kept, it stays as it was; set aside, it
    // is moved whole into the folder beside it.
    struct stat st;
    if (::lstat(journal.c_str(), &st) == 0) FUZZ_CHECK(JournalRead(journal) == text);
    else if (::lstat((journal + ".aside").c_str(), &st) == 0)
        FUZZ_CHECK(JournalRead(journal + ".aside/" + name) == text);
    return 0;
}
