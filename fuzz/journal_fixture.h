// The scratch folder the journal target and its seeds share: a menu table
// of six languages whose every record holds its own text, the temporaries a
// conversion of it to 250-byte records would leave (by a process numbered
// kJournalPid), a reward's two files and temporaries, and files of the
// user's, one named like a temporary; beside it a folder that stands for
// everything outside.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/platfile.h"

constexpr const char* kJournalLanguages[6] = {"ita", "eng", "fra", "ted", "ola", "spa"};
constexpr int kJournalCodes = 12;
constexpr const char* kJournalPid = "4242";

// Code c's text in language l.
inline std::string JournalText(int c, int l) { return "code " + std::to_string(c) + " " + kJournalLanguages[l]; }

// Language l's file at a record size.
inline std::string JournalTable(int l, size_t record) {
    std::string data;
    for (int c = 1; c <= kJournalCodes; ++c) {
        std::string r = JournalText(c, l);
        r.resize(record, '\0');
        data += r;
    }
    return data;
}

inline std::string JournalTemp(const std::string& target) { return target + ".tmp" + kJournalPid + ".1"; }

// The reward's two files as they stand and as the reward writes them.
inline std::string JournalOptions(bool updated) { return std::string(212, updated ? '\1' : '\0'); }
inline std::string JournalPlayerUse(bool updated) { return updated ? "197\n212\n2\n" : "-1\n0\n"; }

inline void JournalPut(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Writes the scratch folder's files; missing: bit l set leaves out the
// temporary of language l (bits 6 and 7 the reward's); mixed: the Italian
// file already holds 250-byte records, as a conversion stopped half-way
// without its journal leaves the table.
inline void JournalScratch(const std::string& dir, unsigned missing, bool mixed = false) {
    for (int l = 0; l < 6; ++l) {
        const std::string name = std::string("men1000.") + kJournalLanguages[l];
        JournalPut(dir + "/" + name, JournalTable(l, mixed && l == 0 ? 250 : 50));
        if (!(missing & (1u << l))) JournalPut(dir + "/" + JournalTemp(name), JournalTable(l, 250));
    }
    JournalPut(dir + "/option.dat", JournalOptions(false));
    JournalPut(dir + "/PlayerUse.dat", JournalPlayerUse(false));
    if (!(missing & 0x40)) JournalPut(dir + "/" + JournalTemp("option.dat"), JournalOptions(true));
    if (!(missing & 0x80)) JournalPut(dir + "/" + JournalTemp("PlayerUse.dat"), JournalPlayerUse(true));
    JournalPut(dir + "/notes.txt", "the user's notes");
    JournalPut(dir + "/men1000.eng.tmp20240101", "the user's copy");
}

inline std::string JournalSum(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(hex);
}

// A journal's text before its last line, as the writer makes it.
inline std::string JournalBody(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& files) {
    std::string text = "quenor journal 2\nkind " + kind + "\nentries " + std::to_string(files.size()) + "\n";
    for (const auto& [target, bytes] : files)
        text +=
            JournalTemp(target) + "/" + target + "/" + std::to_string(bytes.size()) + "/" + JournalSum(bytes) + "\n";
    return text;
}

// A body sealed as the writer seals it: the sum of every byte before it.
inline std::string JournalSeal(const std::string& body) { return body + "sum " + JournalSum(body) + "\n"; }

// A sound journal of the kind over the targets.
inline std::string JournalSealed(const std::string& kind,
                                 const std::vector<std::pair<std::string, std::string>>& files) {
    return JournalSeal(JournalBody(kind, files));
}

// A file's bytes (none when it cannot be read).
inline std::string JournalRead(const std::string& path) {
    std::string bytes;
    PlatFileReadAll(path, bytes, 1 << 20);
    return bytes;
}

// Every file below root by its path from root: a file's bytes, a link's
// "-> target", anything else "<node>".
inline std::map<std::string, std::string> FolderSnapshot(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> all;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path& p = it->path();
        std::string bytes;
        if (it->is_symlink(ec)) bytes = "-> " + fs::read_symlink(p, ec).string();
        else if (it->is_regular_file(ec)) PlatFileReadAll(p.string(), bytes, 1 << 20);
        else bytes = "<node>";
        all[p.string().substr(root.size())] = bytes;
    }
    return all;
}
