/*
 * Emulates a small part of the Windows registry API on top of one text file. A handle carries a
 * root number and a path, and the calls that read or change keys look these up again in a single
 * in-memory store. Load brings that store into line with the file first, and a change is then made
 * in memory and passed to Save, which rewrites the whole file or, under a hold, marks the store
 * dirty until PlatRegistryRelease. Parse and Format are the two directions of the text format and
 * have to change together. The store and the set of open handles are shared statics without a
 * lock, so callers must not enter from several threads at once.
 */
#include "platform/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/platfile.h"

// What an open handle points to. It names its key by root and path instead of pointing into the
// store, so it stays usable when Load replaces the keys or the key vector reallocates. OpenCommon
// allocates these and RegCloseKey frees them.
struct RegKeyObj {
    int Root = 0;      // 1 local machine, 2 current user, 0 invalid
    std::string Path;  // sub-key path below the root, "\" separated
    // The mask asked for at opening. OpenCommon just records it; the calls that query, enumerate,
    // set or delete test it later.
    REGSAM Access = 0;
};

// The roots have an empty path, so joining a sub-key to one gives the sub-key alone. They are
// static objects and must not reach the delete in RegCloseKey.
RegKeyObj RegRootLocalMachine{1, "", KEY_ALL_ACCESS};
RegKeyObj RegRootCurrentUser{2, "", KEY_ALL_ACCESS};

namespace {
constexpr const char* kHeader = "quenor registry 1";
// The game and the setup keep a few dozen values; a file far larger is no
// registry of theirs, and is not read whole into memory.
constexpr uint64_t kMaxRegistryBytes = 4u << 20;

struct Value {
    std::string Name;
    DWORD Type = REG_SZ;
    // Raw bytes, whatever the type. A REG_DWORD holds exactly four, lowest first, which the byte
    // swaps in Parse and Format depend on.
    std::string Data;
};
struct Key {
    int Root = 0;
    // Kept in NormPath form, without the root name. Letter case stays as first stored, while
    // lookups ignore it.
    std::string Path;
    // The position here is the index RegEnumValue uses, so deleting a value shifts the later ones
    // down by one.
    std::vector<Value> Values;
};

struct Store {
    bool Loaded = false;
    std::string File;
    // Identity of the file as last looked at by Load or written by Save; Load compares it to
    // decide whether Keys is still current.
    struct stat Stat {};
    bool Exists = false;
    bool Corrupt = false;  // the file on disk is corrupt: keep it aside at the first write
    // Why the file is there but could not be read (empty when it was read
    // or is missing): it is the player's, every other key included, so the
    // run goes on with an empty store and writes nothing over it.
    std::string Refused;
    std::vector<Key> Keys;
    int Held = 0;        // PlatRegistryHold depth
    bool Dirty = false;  // a change made while held, not written yet
};

Store& REGISTRY_S() {
    static Store s;
    return s;
}
// Addresses of the handles now open, roots excluded. It lives outside Store, so PlatRegistryReset
// leaves open handles valid.
std::set<RegKeyObj*>& Handles() {
    static std::set<RegKeyObj*> h;
    return h;
}

// Folds ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 text, must
// match exactly. Lowered and SameText both build on it, so the duplicate check in Parse agrees
// with the lookups.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string Lowered(std::string s) {
    for (char& c : s) c = Lower(c);
    return s;
}
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

const char* RootName(int root) { return root == 1 ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER"; }

// "a\\b\" -> "a\b": no empty components, no leading or trailing separator.
std::string NormPath(const std::string& p) {
    std::string out, part;
    // Runs one step past the end so that the last component is flushed like those before a
    // separator.
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '\\') {
            if (!part.empty()) {
                if (!out.empty()) out += '\\';
                out += part;
            }
            part.clear();
        } else {
            part += p[i];
        }
    }
    return out;
}
// A null sub-key counts as empty and gives the key itself. With an empty first part the added
// separator leads the string, and NormPath drops it.
std::string JoinPath(const std::string& a, const char* b) { return NormPath(a + "\\" + (b ? b : "")); }

// Makes text fit on one line: control bytes, DEL and the percent sign become a percent sign and
// two hex digits, so a zero byte is written as %00. An equals sign is escaped in value names
// alone, because Parse ends the name at the first one; in data it can stand as it is.
std::string Escape(const std::string& s, bool name) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7F || c == '%' || (name && c == '=')) {
            // Room for the percent sign, two digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
bool Unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: "%41" has size 3 and passes with i at 0, giving 4 * 16 + 1 =
        // 65, the letter A, while "%4" is refused.
        if (i + 2 >= s.size()) return false;
        int h = HexDigit(s[i + 1]), l = HexDigit(s[i + 2]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
        i += 2;
    }
    return true;
}
// Takes two digits a byte in either letter case. Empty input is valid and gives empty data; an odd
// count is refused.
bool UnHex(const std::string& s, std::string& out) {
    out.clear();
    if (s.size() % 2) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        int h = HexDigit(s[i]), l = HexDigit(s[i + 1]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
    }
    return true;
}

// Load asks for this path again at each call, so a change of the environment during the run
// switches to another file. A variable set to nothing counts as unset, and without HOME the path
// starts at the current folder.
std::string DefaultFile() {
    if (const char* r = std::getenv("QUENOR_REGISTRY"); r && *r) return r;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/quenor/registry";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/quenor/registry";
}

// Device and inode reveal a file replaced by another, size and modification time one changed in
// place.
bool SameStat(const struct stat& a, const struct stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Parses the whole text; false with the failing line number when corrupt.
bool Parse(const std::string& text, std::vector<Key>& keys, int& badLine) {
    keys.clear();
    size_t pos = 0;
    int lineNo = 0;
    // Points into keys, where the next push_back may move the elements; it is therefore set anew
    // after each key is added.
    Key* cur = nullptr;
    // The names seen so far, folded: a duplicate is found in constant time,
    // so a long file parses in time linear in its length.
    std::unordered_set<std::string> keyNames, valueNames;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Accepts CRLF line ends. No data is lost by this, since Escape writes a real carriage
        // return as %0D.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Set before the first check, so whichever test fails below, the caller gets the current
        // line.
        badLine = lineNo;
        // Control bytes are always escaped; a raw one means damage.
        for (unsigned char c : line)
            if (c < 0x20 || c == 0x7F) return false;
        if (lineNo == 1) {
            if (line != kHeader) return false;
            continue;
        }
        // Blank lines and # lines are not stored, so they are gone from the file after the next
        // Save.
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("key ", 0) == 0) {
            std::string full;
            if (!Unescape(line.substr(4), full)) return false;
            // The root name ends at the first backslash. Without one the line names the root
            // itself, and the path is empty.
            size_t sep = full.find('\\');
            std::string root = full.substr(0, sep);
            std::string path = sep == std::string::npos ? "" : full.substr(sep + 1);
            Key k;
            if (SameText(root, "HKEY_LOCAL_MACHINE")) k.Root = 1;
            else if (SameText(root, "HKEY_CURRENT_USER")) k.Root = 2;
            else return false;
            k.Path = NormPath(path);
            // The root is a single digit in front of the path, so equal paths under different
            // roots do not clash.
            if (!keyNames.insert(std::to_string(k.Root) + Lowered(k.Path)).second) return false;
            valueNames.clear();
            keys.push_back(std::move(k));
            cur = &keys.back();
            continue;
        }
        // A value line belongs to the last key line, so one before any key is damage.
        if (!cur) return false;
        size_t sp = line.find(' ');
        // Searches from the first space on. In "sz Install Path=C:\Games" the space is at 2 and
        // the equals sign at 15, so the name is the 12 characters "Install Path"; spaces in names
        // need no escape.
        size_t eq = line.find('=', sp == std::string::npos ? 0 : sp);
        if (sp == std::string::npos || eq == std::string::npos) return false;
        std::string type = line.substr(0, sp);
        Value v;
        if (!Unescape(line.substr(sp + 1, eq - sp - 1), v.Name)) return false;
        std::string data = line.substr(eq + 1);
        if (type == "sz") {
            v.Type = REG_SZ;
            if (!Unescape(data, v.Data)) return false;
        } else if (type == "binary") {
            v.Type = REG_BINARY;
            if (!UnHex(data, v.Data)) return false;
        } else if (type == "dword") {
            v.Type = REG_DWORD;
            // Eight digits make exactly four bytes, which the swaps below index without a further
            // check. "00000001" unpacks to 00 00 00 01 and is stored as 01 00 00 00.
            if (data.size() != 8 || !UnHex(data, v.Data)) return false;
            // Stored as the number: turn the big-endian digits into the
            // little-endian bytes the value holds.
            std::swap(v.Data[0], v.Data[3]);
            std::swap(v.Data[1], v.Data[2]);
        } else {
            return false;
        }
        if (!valueNames.insert(Lowered(v.Name)).second) return false;
        cur->Values.push_back(std::move(v));
    }
    return true;
}

// Writes what Parse reads back, in store order. A new value type needs a branch in both, and in
// the type check of RegSetValueEx.
std::string Format(const std::vector<Key>& keys) {
    std::string out = std::string(kHeader) + "\n";
    for (const Key& k : keys) {
        out += "key " + Escape(std::string(RootName(k.Root)) + (k.Path.empty() ? "" : "\\" + k.Path), false) + "\n";
        for (const Value& v : k.Values) {
            std::string data;
            if (v.Type == REG_SZ) {
                data = Escape(v.Data, false);
            } else {
                // Works on a copy, because the swap to big-endian digits must not touch the stored
                // value.
                std::string bytes = v.Data;
                if (v.Type == REG_DWORD) {
                    std::swap(bytes[0], bytes[3]);
                    std::swap(bytes[1], bytes[2]);
                }
                for (unsigned char c : bytes) {
                    char buf[3];
                    std::snprintf(buf, sizeof buf, "%02x", c);
                    data += buf;
                }
            }
            const char* type = v.Type == REG_SZ ? "sz" : v.Type == REG_BINARY ? "binary" : "dword";
            out += std::string(type) + " " + Escape(v.Name, true) + "=" + data + "\n";
        }
    }
    return out;
}

// Makes the store match the file now named by the environment.
Store& Load() {
    // The references and pointers callers take into Keys hold only until the next Load that reads
    // again, so they load first and look up afterwards.
    Store& s = REGISTRY_S();
    std::string file = DefaultFile();
    struct stat st {};
    errno = 0;
    bool exists = ::stat(file.c_str(), &st) == 0;
    const int statErr = exists ? 0 : errno ? errno : EIO;
    // A file that could not be read is neither read nor written again in
    // this run.
    if (s.Loaded && s.File == file && !s.Refused.empty()) return s;
    // Unchanged on disk, or still missing: the store in memory stands. This also keeps changes
    // made under a hold, which the file does not have yet.
    if (s.Loaded && s.File == file && s.Exists == exists && (!exists || SameStat(s.Stat, st))) return s;
    // The new identity is recorded before reading, so a corrupt file is parsed and reported once,
    // not at each call, until it changes.
    s.Loaded = true;
    s.File = file;
    s.Exists = exists;
    s.Stat = st;
    s.Corrupt = false;
    s.Refused.clear();
    s.Keys.clear();
    // Only a file that is not there is a new registry; anything else that
    // keeps it from being read (no permission on it or its folder, a read
    // error, a folder or a pipe in its place) would be lost at the first
    // write of one value.
    auto refuse = [&](const std::string& why) {
        s.Refused = why;
        std::fprintf(stderr,
                     "registry: %s %s; starting with an empty registry, the file is kept as it is and nothing "
                     "of this run is written to it\n",
                     file.c_str(), why.c_str());
    };
    if (!exists) {
        if (statErr != ENOENT) refuse(std::string("cannot be looked at: ") + std::strerror(statErr));
        return s;
    }
    std::string text;
    uint64_t length = 0;
    if (const int err = PlatFileReadAll(file, text, kMaxRegistryBytes, &length)) {
        // A folder would read as nothing and pass for an empty registry, and
        // the game would only say that it is not installed.
        refuse(err == EISDIR  ? "is a folder, not a file"
               : err == EFBIG ? "is " + std::to_string(length) + " bytes, larger than any registry (at most " +
                                    std::to_string(kMaxRegistryBytes) + ")"
                              : "cannot be read: " + PlatErrorText(err));
        return s;
    }
    // An empty file is a registry without keys, not a corrupt one, although it lacks the header.
    if (text.empty()) return s;
    int badLine = 0;
    if (!Parse(text, s.Keys, badLine)) {
        std::fprintf(stderr,
                     "registry: %s is corrupt (line %d); starting with an empty registry, the file is kept "
                     "aside at the next change\n",
                     file.c_str(), badLine);
        // Parse stops in the middle and leaves the keys it had read before the bad line; a partial
        // registry must not be served or saved.
        s.Keys.clear();
        s.Corrupt = true;
    }
    return s;
}

// Creates the missing folders above the file, from the top down. For "/a/b/registry" it makes
// "/a", then "/a/b"; the leading slash is skipped because cur is still empty there. A folder that
// exists already is no error.
bool MakeDirsFor(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos || slash == 0) return true;
    std::string dir = file.substr(0, slash), cur;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if ((i == dir.size() || dir[i] == '/') && !cur.empty()) {
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < dir.size()) cur += dir[i];
    }
    return true;
}

// Writes the store whole or not at all (a crash leaves the old or the new
// file, never half of one), through the writer every player file shares.
LONG Save() {
    Store& s = REGISTRY_S();
    // Tested before the hold, so a change to a refused file fails at once and not first at the
    // release.
    if (!s.Refused.empty()) {
        std::fprintf(stderr, "registry: cannot write %s: the file there was not read (it %s) and is kept as it is\n",
                     s.File.c_str(), s.Refused.c_str());
        return ERROR_WRITE_FAULT;
    }
    // Success here means accepted, not written; a write error then shows up as the result of
    // PlatRegistryRelease.
    if (s.Held) {
        s.Dirty = true;
        return ERROR_SUCCESS;
    }
    s.Dirty = false;
    if (!MakeDirsFor(s.File)) return ERROR_WRITE_FAULT;
    // Must come before the write below, which would replace the damaged file. If it cannot be put
    // aside, nothing is written.
    if (s.Corrupt && s.Exists) {
        // Every damaged copy is kept: a second one never lands on the first.
        const std::string aside = PlatPutAside(s.File);
        if (aside.empty()) {
            std::fprintf(stderr, "registry: cannot keep the corrupt %s aside: %s\n", s.File.c_str(),
                         std::strerror(errno ? errno : EIO));
            return ERROR_WRITE_FAULT;
        }
        std::fprintf(stderr, "registry: the corrupt %s is kept aside as %s\n", s.File.c_str(), aside.c_str());
        s.Corrupt = false;
    }
    const std::string text = Format(s.Keys);
    int err = 0;
    if (!PlatFileWriteAtomic(s.File.c_str(), text.data(), text.size(), &err, PlatPath::Host)) {
        std::fprintf(stderr, "registry: cannot write %s: %s\n", s.File.c_str(), PlatErrorText(err).c_str());
        return ERROR_WRITE_FAULT;
    }
    // Records the file just written as the known one; otherwise the next Load would take it for a
    // foreign change and parse it again.
    s.Exists = ::stat(s.File.c_str(), &s.Stat) == 0;
    return ERROR_SUCCESS;
}

// Looks the pointer up by address without reading through it, so a null or closed handle can be
// tested. Callers must do this before they touch the key's fields.
bool ValidHandle(HKEY k) { return k == HKEY_LOCAL_MACHINE || k == HKEY_CURRENT_USER || Handles().count(k) != 0; }

// Finds stored keys only. Null can also mean a key that KeyExists accepts because a stored key
// lies below it.
Key* FindKey(Store& s, int root, const std::string& path) {
    for (Key& k : s.Keys)
        if (k.Root == root && SameText(k.Path, path)) return &k;
    return nullptr;
}
// A key exists when it is stored or lies on the path of a stored key; the
// roots always exist.
bool KeyExists(Store& s, int root, const std::string& path) {
    if (path.empty()) return true;
    for (Key& k : s.Keys) {
        if (k.Root != root) continue;
        if (SameText(k.Path, path)) return true;
        // The separator test keeps "Soft" from passing as a parent of "Software"; it must sit
        // right after the prefix.
        if (k.Path.size() > path.size() && k.Path[path.size()] == '\\' && SameText(k.Path.substr(0, path.size()), path))
            return true;
    }
    return false;
}
// A null name means the value with the empty name. A null key is allowed, so the result of FindKey
// can be passed straight in.
Value* FindValue(Key* k, const char* name) {
    if (!k) return nullptr;
    std::string n = name ? name : "";
    for (Value& v : k->Values)
        if (SameText(v.Name, n)) return &v;
    return nullptr;
}

// Shared by open and create. The result is nulled before the other checks, so a failed call leaves
// no stale handle behind.
LONG OpenCommon(HKEY key, LPCSTR subKey, REGSAM access, PHKEY result, bool create, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    Store& s = Load();
    std::string path = JoinPath(key->Path, subKey);
    bool exists = KeyExists(s, key->Root, path);
    if (!exists && !create) return ERROR_FILE_NOT_FOUND;
    if (!exists) {
        // One entry is enough for a deep path: storing "A\B\C" makes "A" and "A\B" exist through
        // KeyExists. It goes in before Save, which formats the store, and is taken out again if
        // the write fails.
        s.Keys.push_back(Key{key->Root, path, {}});
        if (LONG r = Save(); r != ERROR_SUCCESS) {
            s.Keys.pop_back();
            return r;
        }
    } else if (create && !FindKey(s, key->Root, path)) {
        // An implied key becomes a stored one, so it survives its children.
        s.Keys.push_back(Key{key->Root, path, {}});
        if (LONG r = Save(); r != ERROR_SUCCESS) {
            s.Keys.pop_back();
            return r;
        }
    }
    // Storing an implied key still reports it as opened, since it existed for the caller before.
    if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    auto* h = new RegKeyObj{key->Root, path, access};
    Handles().insert(h);
    *result = h;
    return ERROR_SUCCESS;
}
}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    return OpenCommon(key, subKey, access, result, false, nullptr);
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, PHKEY result,
                    DWORD* disposition) {
    return OpenCommon(key, subKey, access, result, true, disposition);
}

LONG RegCloseKey(HKEY key) {
    // The roots can be closed any number of times without effect; they are not in the set and not
    // on the heap.
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    auto it = Handles().find(key);
    if (it == Handles().end()) return ERROR_INVALID_HANDLE;
    Handles().erase(it);
    delete key;
    return ERROR_SUCCESS;
}

// Checks the handle and writes nothing itself, so changes made under a hold go on waiting for
// PlatRegistryRelease.
LONG RegFlushKey(HKEY key) {
    // Every change is already on disk when its call returns.
    return ValidHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, DWORD* classLen, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLen,
                     DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen, DWORD* maxValueLen, DWORD* securityLen,
                     void*) {
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    if (!(key->Access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    Store& s = Load();
    if (!KeyExists(s, key->Root, key->Path)) return ERROR_FILE_NOT_FOUND;
    // Null for an implied key, which is then reported with its sub-keys and no values.
    Key* k = FindKey(s, key->Root, key->Path);
    // Direct sub-keys: the distinct next components of the stored paths below.
    std::vector<std::string> subs;
    for (const Key& other : s.Keys) {
        if (other.Root != key->Root) continue;
        std::string rest;
        if (key->Path.empty()) {
            rest = other.Path;
        } else if (other.Path.size() > key->Path.size() && other.Path[key->Path.size()] == '\\' &&
                   SameText(other.Path.substr(0, key->Path.size()), key->Path)) {
            rest = other.Path.substr(key->Path.size() + 1);
        } else {
            continue;
        }
        if (rest.empty()) continue;
        // With "Software\A" and "Software\B\C" stored, the root has the one sub-key "Software",
        // and "Software" has the two "A" and "B".
        std::string first = rest.substr(0, rest.find('\\'));
        bool seen = false;
        for (auto& x : subs) seen = seen || SameText(x, first);
        if (!seen) subs.push_back(first);
    }
    // Name lengths leave out the terminating zero, so a caller needs one character more than
    // reported. Data lengths are the full byte counts.
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    for (auto& x : subs) maxSub = std::max<DWORD>(maxSub, static_cast<DWORD>(x.size()));
    if (k)
        for (const Value& v : k->Values) {
            maxName = std::max<DWORD>(maxName, static_cast<DWORD>(v.Name.size()));
            maxData = std::max<DWORD>(maxData, static_cast<DWORD>(v.Data.size()));
        }
    if (keyClass && classLen && *classLen) keyClass[0] = 0;
    if (classLen) *classLen = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(subs.size());
    if (maxSubKeyLen) *maxSubKeyLen = maxSub;
    if (maxClassLen) *maxClassLen = 0;
    if (values) *values = k ? static_cast<DWORD>(k->Values.size()) : 0;
    if (maxValueNameLen) *maxValueNameLen = maxName;
    if (maxValueLen) *maxValueLen = maxData;
    if (securityLen) *securityLen = 0;
    return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameLen, DWORD*, DWORD* type, BYTE* data, DWORD* dataLen) {
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    if (!(key->Access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    if (!name || !nameLen) return ERROR_INVALID_PARAMETER;
    Store& s = Load();
    Key* k = FindKey(s, key->Root, key->Path);
    if (!k || index >= k->Values.size()) return ERROR_NO_MORE_ITEMS;
    const Value& v = k->Values[index];
    // The buffer must also hold the terminating zero: the name "Path" needs a length of 5. Both
    // here and on success the length handed back is 4, without the zero.
    if (*nameLen <= v.Name.size()) {
        *nameLen = static_cast<DWORD>(v.Name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, v.Name.data(), v.Name.size());
    name[v.Name.size()] = 0;
    *nameLen = static_cast<DWORD>(v.Name.size());
    if (type) *type = v.Type;
    if (dataLen) {
        // The needed size is stored before the room is checked, so a caller gets it with a null
        // buffer or one too small. In the latter case name and type are already filled in when
        // ERROR_MORE_DATA returns.
        DWORD room = *dataLen;
        *dataLen = static_cast<DWORD>(v.Data.size());
        if (data) {
            if (room < v.Data.size()) return ERROR_MORE_DATA;
            std::memcpy(data, v.Data.data(), v.Data.size());
        }
    } else if (data) {
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

// Copies the stored bytes as they are and adds no terminating zero; a string has one only if it
// was stored with it. Passing a length and no buffer asks for the size.
LONG RegQueryValueEx(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* dataLen) {
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    if (!(key->Access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    Store& s = Load();
    Value* v = FindValue(FindKey(s, key->Root, key->Path), name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->Type;
    if (dataLen) {
        DWORD room = *dataLen;
        *dataLen = static_cast<DWORD>(v->Data.size());
        if (data) {
            if (room < v->Data.size()) return ERROR_MORE_DATA;
            std::memcpy(data, v->Data.data(), v->Data.size());
        }
    } else if (data) {
        return ERROR_INVALID_PARAMETER;
    }
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataLen) {
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    if (!(key->Access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    if (type != REG_SZ && type != REG_BINARY && type != REG_DWORD) return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && dataLen != 4) return ERROR_INVALID_PARAMETER;
    if (dataLen && !data) return ERROR_INVALID_PARAMETER;
    Store& s = Load();
    // The key may be gone although the handle is valid, for instance after Load has read a changed
    // file.
    if (!KeyExists(s, key->Root, key->Path)) return ERROR_FILE_NOT_FOUND;
    // Taken before an implied key is stored below, so that a failed write undoes both the key and
    // the value.
    std::vector<Key> before = s.Keys;
    Key* k = FindKey(s, key->Root, key->Path);
    if (!k) {
        s.Keys.push_back(Key{key->Root, key->Path, {}});
        k = &s.Keys.back();
    }
    // Exactly dataLen bytes are kept, zeros included: "abc" set with length 4 is held as four
    // bytes and written as "abc%00".
    std::string bytes = dataLen ? std::string(reinterpret_cast<const char*>(data), dataLen) : std::string();
    // A value set to what it holds changes nothing: the file is not written
    // again (a large registry took seconds a write).
    if (const Value* v = FindValue(k, name); v && v->Type == type && v->Data == bytes && s.Refused.empty())
        return ERROR_SUCCESS;
    if (Value* v = FindValue(k, name)) {
        v->Type = type;
        v->Data = bytes;
    } else {
        k->Values.push_back(Value{name ? name : "", type, bytes});
    }
    LONG r = Save();
    // Replaces the vector, so k is dangling from here on.
    if (r != ERROR_SUCCESS) s.Keys = before;
    return r;
}

LONG RegDeleteValue(HKEY key, LPCSTR name) {
    if (!ValidHandle(key)) return ERROR_INVALID_HANDLE;
    if (!(key->Access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    Store& s = Load();
    Key* k = FindKey(s, key->Root, key->Path);
    Value* v = FindValue(k, name);
    if (!v) return ERROR_FILE_NOT_FOUND;
    std::vector<Key> before = s.Keys;
    // The pointer difference is the index: for the third value it is 2. The copy above leaves
    // these pointers valid because it does not change the store itself.
    k->Values.erase(k->Values.begin() + (v - k->Values.data()));
    LONG r = Save();
    if (r != ERROR_SUCCESS) s.Keys = before;
    return r;
}

std::string PlatRegistryPath() { return DefaultFile(); }

// Forgets the loaded file, a refusal, the hold depth and changes not yet written; the next Load
// reads from disk again.
void PlatRegistryReset() { REGISTRY_S() = Store{}; }

// Starts a group of changes that is written once. Holds nest, and each needs its own
// PlatRegistryRelease.
void PlatRegistryHold() {
    Store& s = Load();
    ++s.Held;
}

LONG PlatRegistryRelease() {
    // Takes the store directly and not through Load, which could read the file again and replace
    // the changes waiting to be written.
    Store& s = REGISTRY_S();
    // A release without a hold leaves the depth at 0 instead of making it negative.
    if (s.Held > 0) --s.Held;
    // Only the outermost release writes, and only if a change was made in between.
    if (s.Held > 0 || !s.Dirty) return ERROR_SUCCESS;
    return Save();
}
