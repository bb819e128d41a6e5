// The ways out of a stopped change of a table: a Convert DB of a menu table
// (50-byte records to 250) stopped before one of its renames, as a killed
// editor leaves it, then its temporaries, the copies of the files it
// replaced and its journal damaged, cut, swapped, removed or replaced by
// another file, then met as the editor's next opening meets it, its
// question answered Yes. The input's first byte chooses the rename the
// change stopped before; the rest are steps of three bytes (what, which,
// where). Whatever was done: a change finished is whole (every language at
// the new size, nothing of it left); otherwise every file's bytes are still
// in the folder or in the folder set aside, and the table is whole at its
// old size (undone) or exactly as it stood when nothing proves either way.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files.h"
#include "journal_fixture.h"
#include "tables/tables.h"
#include "tables/tables_internal.h"

namespace fs = std::filesystem;

namespace {

// Replaced as a user's program would: a new file in the name's place (a
// copy of a replaced file shares its bytes with the file until then).
void Replace(const std::string& path, const std::string& bytes) {
    ::unlink(path.c_str());
    JournalPut(path, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string home = FuzzHome();
    if (size < 1 || size > 1 + 3 * 16) return -1;
    const std::string dir = home + "/scratch";
    std::error_code ec;
    fs::remove_all(dir, ec);
    FuzzMakeDirs(dir);
    if (::chdir(dir.c_str()) != 0) std::abort();
    TablesReset();  // each input a new start of the editor
    std::vector<std::string> files;
    for (int l = 0; l < 6; ++l) {
        files.push_back(std::string("men1000.") + kJournalLanguages[l]);
        JournalPut(dir + "/" + files.back(), JournalTable(l, 50));
    }
    JournalPut(dir + "/notes.txt", "the user's notes");
    PlatCommitStopAt(1 + data[0] % 6);
    FuzzRun([&] { TablesConvertTable(files, 50, 250); });
    PlatCommitStopAt(0);
    // The stopped change's own files, by language.
    std::string temps[6], keeps[6];
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        for (int l = 0; l < 6; ++l) {
            if (PlatTempOwner(n, files[size_t(l)]) > 0) temps[l] = n;
            if (PlatKeepOwner(n, files[size_t(l)]) > 0) keeps[l] = n;
        }
    }
    const std::string journal = dir + "/men1000.cvt";
    for (size_t at = 1; at + 3 <= size; at += 3) {
        const unsigned what = data[at] % 8, a = data[at + 1] % 6, b = data[at + 2];
        const std::string temp = temps[a].empty() ? std::string() : dir + "/" + temps[a];
        switch (what) {
        case 0:
            if (!temp.empty()) {
                std::string t = JournalRead(temp);
                if (!t.empty()) t[(b * 37u) % t.size()] ^= 0x5a;
                Replace(temp, t);
            }
            break;
        case 1:
            if (!temp.empty()) Replace(temp, JournalRead(temp).substr(0, b * 10u));
            break;
        case 2:
            if (!temp.empty() && !temps[b % 6].empty()) {
                const std::string other = dir + "/" + temps[b % 6];
                const std::string t = JournalRead(temp), o = JournalRead(other);
                Replace(temp, o);
                Replace(other, t);
            }
            break;
        case 3:
            if (!temp.empty()) Replace(temp, JournalTable(int(b % 6), b & 1 ? 250 : 50));
            break;
        case 4:
            if (!temp.empty()) ::unlink(temp.c_str());
            break;
        case 5:
            if (PlatJournalOnDisk(journal)) {
                std::string j = JournalRead(journal);
                if (!j.empty()) j[(b * 13u) % j.size()] ^= 0x21;
                Replace(journal, j);
            }
            break;
        case 6:
            if (PlatJournalOnDisk(journal)) Replace(journal, JournalRead(journal).substr(0, b));
            break;
        default:
            if (!keeps[a].empty()) {
                if (b & 1) ::unlink((dir + "/" + keeps[a]).c_str());
                else Replace(dir + "/" + keeps[a], JournalTable(int(a), 250));
            }
            break;
        }
    }
    const auto before = FolderSnapshot(dir);
    TablesReset();
    FuzzRun([&] { TablesConvertFinish("men1000.ita"); });
    const auto after = FolderSnapshot(dir);
    if (::chdir(home.c_str()) != 0) std::abort();
    FUZZ_CHECK(JournalRead(dir + "/notes.txt") == "the user's notes");
    auto tableAt = [&](size_t record) {
        for (int l = 0; l < 6; ++l)
            if (!after.count("/" + files[size_t(l)]) || after.at("/" + files[size_t(l)]) != JournalTable(l, record))
                return false;
        return true;
    };
    auto asItStood = [&] {
        for (const std::string& f : files)
            if (!after.count("/" + f) || !before.count("/" + f) || after.at("/" + f) != before.at("/" + f))
                return false;
        return true;
    };
    struct stat st;
    const bool journalThere = ::lstat(journal.c_str(), &st) == 0;
    const bool aside = ::lstat((journal + ".aside").c_str(), &st) == 0;
    if (!journalThere && !aside && before.count("/men1000.cvt")) {
        // Finished: the change whole, nothing of it left behind.
        FUZZ_CHECK(tableAt(250));
        for (const auto& [name, bytes] : after)
            FUZZ_CHECK(name.find(".tmp") == std::string::npos && name.find(".keep") == std::string::npos);
        return 0;
    }
    // Not finished: every file's bytes are somewhere in the folder (a copy
    // and its file may have been one), and the table is whole at its old
    // size or as it stood.
    std::set<std::string> contents;
    for (const auto& [name, bytes] : after) contents.insert(bytes);
    for (const auto& [name, bytes] : before) FUZZ_CHECK(contents.count(bytes) == 1);
    FUZZ_CHECK(tableAt(50) || asItStood());
    if (journalThere) FUZZ_CHECK(JournalRead(journal) == before.at("/men1000.cvt"));
    return 0;
}
