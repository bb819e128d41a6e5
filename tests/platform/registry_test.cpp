/*
 * Checks a registry API that keeps its keys in a text file, together with heap, string table and
 * exit functions. The registry tests share a fixture that points QUENOR_REGISTRY at a private path
 * and resets the store, so each starts with nothing loaded. They drive the store from two sides:
 * through handles, and by planting or reading the file directly, with PlatRegistryReset between
 * the two where loaded keys must be dropped. Refusals are judged by return code, by the text on
 * stderr and by what is left on disk. The heap, string and exit tests need no fixture; the exit
 * test sets a hook for the process and has to clear it again.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/heap.h"
#include "platform/registry.h"
#include "platform/strres.h"
#include "support/exit_hook.h"
#include "support/no_hang.h"
#include "support/testutil.h"

namespace {
constexpr const char* kKey = "SOFTWARE\\Brasswick\\Quenor Demo\\1.00.1";

// Every test gets its own registry file in a fresh folder.
class Registry : public ::testing::Test {
protected:
    // The variable has to be set before the reset, so that the next load uses this test's path.
    // Loading waits for the first registry call: some tests plant a file after SetUp and need no
    // further reset before opening a key.
    void SetUp() override {
        file_ = dir_.file("reg/registry");
        ::setenv("QUENOR_REGISTRY", file_.c_str(), 1);
        PlatRegistryReset();
    }
    // The reset comes after the variable is gone, so nothing loaded from this test's file stays in
    // memory for a later test in the same process.
    void TearDown() override {
        ::unsetenv("QUENOR_REGISTRY");
        PlatRegistryReset();
    }
    // Returns an open handle that the caller closes. It uses EXPECT because ASSERT works only in
    // functions returning void, so after a failed creation the test goes on with whatever is in k.
    HKEY Create(HKEY root, const char* path) {
        HKEY k = nullptr;
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
        return k;
    }
    // Passes strlen as the size, so the terminating zero is not part of the stored data. The sizes
    // and file texts expected in the tests below count on that.
    static void SetSz(HKEY k, const char* name, const char* data) {
        EXPECT_EQ(RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                                static_cast<DWORD>(std::strlen(data))),
                  ERROR_SUCCESS);
    }
    // Walks the indexes from 0 until the first call that fails. That is normally the end of the
    // values, but any other error, such as a name too long for the buffer, also ends the list
    // early without a message of its own.
    static std::vector<std::string> Names(HKEY k) {
        std::vector<std::string> out;
        for (DWORD i = 0;; ++i) {
            char name[256];
            // The length is the buffer size going in and the name length coming out, so it has to
            // be set anew for each index.
            DWORD len = sizeof name;
            if (RegEnumValue(k, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            out.emplace_back(name, len);
        }
        return out;
    }
    static std::string Query(HKEY k, const char* name, DWORD* type = nullptr) {
        BYTE buf[512];
        DWORD len = sizeof buf;
        if (RegQueryValueEx(k, name, nullptr, type, buf, &len) != ERROR_SUCCESS) return "<none>";
        return std::string(reinterpret_cast<char*>(buf), len);
    }

    TempDir dir_;
    // Path of the registry file, used both for the environment variable and for planting or
    // reading the file behind the store's back.
    std::string file_;
};
}  // namespace

TEST_F(Registry, ValuesKeepTheirOrderTypesAndBytesAcrossAReload) {
    HKEY k = Create(HKEY_LOCAL_MACHINE, kKey);
    // The data holds a space, '=', '%' and a tab, the characters most likely to upset a line-based
    // name=data format.
    SetSz(k, "Path", "/games/q u=e%n\tor");
    const BYTE bin[4] = {0x95, 0, 0x0A, 0xFF};
    EXPECT_EQ(RegSetValueEx(k, "Bin", 0, REG_BINARY, bin, 4), ERROR_SUCCESS);
    DWORD dw = 0x1234ABCD;
    EXPECT_EQ(RegSetValueEx(k, "Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dw), 4), ERROR_SUCCESS);
    SetSz(k, "Resolution", "0");
    SetSz(k, "RESOLUTION", "2");  // same value, any case: replaced in place
    // In the file '=' separates name from data, so a name that itself contains one must still come
    // back whole, here with empty data.
    SetSz(k, "weird=name", "");
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);

    // Read back from the file alone.
    PlatRegistryReset();
    HKEY r = nullptr;
    // Opened with other letter case and a trailing backslash: neither may matter when a key is
    // looked up.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\BRASSWICK\\quenor demo\\1.00.1\\", 0, KEY_READ, &r),
              ERROR_SUCCESS);
    // Order is that of first creation. The second write as RESOLUTION changed the data to "2" but
    // kept both the fourth place and the first spelling.
    EXPECT_EQ(Names(r), (std::vector<std::string>{"Path", "Bin", "Count", "Resolution", "weird=name"}));
    DWORD type = 0;
    EXPECT_EQ(Query(r, "path", &type), "/games/q u=e%n\tor");
    EXPECT_EQ(type, REG_SZ);
    // The explicit length 4 is needed because the second byte is zero and would otherwise end the
    // string.
    EXPECT_EQ(Query(r, "Bin", &type), std::string("\x95\0\x0A\xFF", 4));
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(Query(r, "Count", &type), std::string(reinterpret_cast<char*>(&dw), 4));
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(Query(r, "Resolution"), "2");
    EXPECT_EQ(Query(r, "weird=name"), "");

    DWORD values = 0, maxName = 0, maxData = 0;
    EXPECT_EQ(RegQueryInfoKey(r, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, &maxName, &maxData,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 5u);
    // Both "Resolution" and "weird=name" have 10 characters, counted without a terminator.
    EXPECT_EQ(maxName, 10u);
    // The longest data is that of "Path": 8 bytes for "/games/q", 1 for the space, 3 for "u=e", 2
    // for "%n", 1 for the tab and 2 for "or", 17 in all with no terminating zero.
    EXPECT_EQ(maxData, 17u);

    // Read-only handle: no writes.
    EXPECT_EQ(RegDeleteValue(r, "Bin"), ERROR_ACCESS_DENIED);
    RegCloseKey(r);

    std::string text = ReadFile(file_);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the later lines are left open. '%' is written as %25 and the tab as %09, while a
    // space or '=' in the data stays as it is. The dword is written as eight hex digits with the
    // highest first, whatever the byte order in memory.
    EXPECT_EQ(text.rfind("quenor registry 1\nkey HKEY_LOCAL_MACHINE\\SOFTWARE\\Brasswick\\Quenor Demo\\1.00.1\n"
                         "sz Path=/games/q u=e%25n%09or\nbinary Bin=95000aff\ndword Count=1234abcd\n",
                         0),
              0u)
        << text;
}

TEST_F(Registry, DeleteEnumerateAndBufferLimits) {
    HKEY k = Create(HKEY_CURRENT_USER, "A\\B");
    SetSz(k, "one", "1");
    SetSz(k, "two", "22");
    SetSz(k, "three", "333");
    EXPECT_EQ(RegDeleteValue(k, "TWO"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(k, "two"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Names(k), (std::vector<std::string>{"one", "three"}));
    SetSz(k, "two", "x");  // a new value goes last
    EXPECT_EQ(Names(k), (std::vector<std::string>{"one", "three", "two"}));

    char name[4];
    DWORD nameLen = sizeof name;
    BYTE data[2];
    DWORD dataLen = sizeof data;
    // Index 1 is "three" with "333": five characters do not fit name[4], nor three bytes data[2].
    EXPECT_EQ(RegEnumValue(k, 1, name, &nameLen, nullptr, nullptr, data, &dataLen), ERROR_MORE_DATA);  // "three"
    nameLen = sizeof name;
    // The name fits exactly, three letters and the terminator in four bytes, which the string
    // comparison then relies on.
    EXPECT_EQ(RegEnumValue(k, 0, name, &nameLen, nullptr, nullptr, data, &dataLen), ERROR_SUCCESS);
    EXPECT_STREQ(name, "one");
    nameLen = sizeof name;
    dataLen = 2;
    // Three values have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(RegEnumValue(k, 3, name, &nameLen, nullptr, nullptr, data, &dataLen), ERROR_NO_MORE_ITEMS);
    dataLen = 2;
    EXPECT_EQ(RegQueryValueEx(k, "three", nullptr, nullptr, data, &dataLen), ERROR_MORE_DATA);
    // After ERROR_MORE_DATA the length holds the size needed, so a caller can retry with a buffer
    // of 3 bytes.
    EXPECT_EQ(dataLen, 3u);

    // The parent exists through its child; an unknown key does not.
    HKEY p = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "a", 0, KEY_READ, &p), ERROR_SUCCESS);
    // Starts at 9 so that the 0 expected below must have been written by the call.
    DWORD subKeys = 0, values = 9;
    EXPECT_EQ(RegQueryInfoKey(p, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                              nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(values, 0u);
    RegCloseKey(p);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "A\\C", 0, KEY_READ, &p), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A\\B", 0, KEY_READ, &p), ERROR_FILE_NOT_FOUND);
    // p still held the closed parent handle before the two failed opens, so null here shows that a
    // failing open clears the caller's handle.
    EXPECT_EQ(p, nullptr);

    // Closed and made-up handles are refused, not followed.
    RegCloseKey(k);
    EXPECT_EQ(RegSetValueEx(k, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
    // The address of a local variable is readable memory but was never handed out as a handle, so
    // it has to be refused by looking it up, not by what it points to.
    EXPECT_EQ(RegFlushKey(reinterpret_cast<HKEY>(&subKeys)), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, ACorruptFileGivesAnEmptyStoreAMessageAndIsKeptAside) {
    // Each text breaks one rule of the format. The last is joined from pieces because a zero byte
    // inside a plain literal would cut the string short there.
    const std::string bad[] = {
        "not a registry\n",
        "quenor registry 1\nsz Path=/x\n",                                                  // value before any key
        "quenor registry 1\nkey HKEY_CLASSES_ROOT\\x\n",                                    // unknown root
        "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\x\nbinary B=9g\n",                      // not hex
        "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\x\ndword D=12\n",                       // short number
        "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\x\nsz P=%4\n",                          // cut escape
        "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\x\nqword Q=1\n",                        // unknown type
        "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\x\nsz P=1\nsz p=2\n",                   // the same name twice
        std::string("quenor registry 1\nkey HKEY_LOCAL_MACHINE\\x\nsz P") + '\0' + "=1\n",  // raw control byte
    };
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        ::mkdir(dir_.file("reg").c_str(), 0755);
        WriteFile(file_, text);
        PlatRegistryReset();
        HKEY k = nullptr;
        ::testing::internal::CaptureStderr();
        // Several of the texts declare the key x correctly before the bad line. It must still be
        // missing: one bad line discards the whole file, not just the rest of it. Opening a key
        // changes nothing, so the file stays in place for now.
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "x", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("is corrupt"), std::string::npos) << err;
        EXPECT_NE(err.find(file_), std::string::npos) << err;
    }
    // The first change keeps the bad file beside the new one.
    HKEY k = Create(HKEY_LOCAL_MACHINE, "x");
    SetSz(k, "P", "1");
    RegCloseKey(k);
    // The loop ended with the last text on disk and already loaded as corrupt, so that is the one
    // moved aside by the first write.
    EXPECT_EQ(ReadFile(file_ + ".bad"), bad[std::size(bad) - 1]);
    EXPECT_EQ(ReadFile(file_), "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\x\nsz P=1\n");
    // A second damaged registry is kept beside the first, not over it.
    WriteFile(file_, bad[0]);
    PlatRegistryReset();
    ::testing::internal::CaptureStderr();
    // Creating a key is a change in itself: no value is set here, yet the damaged file has to be
    // moved aside.
    k = Create(HKEY_LOCAL_MACHINE, "x");
    ::testing::internal::GetCapturedStderr();
    RegCloseKey(k);
    EXPECT_EQ(ReadFile(file_ + ".bad"), bad[std::size(bad) - 1]);
    EXPECT_EQ(ReadFile(file_ + ".bad2"), bad[0]);
    // The message names the file the damaged copy went to.
    WriteFile(file_, bad[1]);
    PlatRegistryReset();
    ::testing::internal::CaptureStderr();
    k = Create(HKEY_LOCAL_MACHINE, "x");
    const std::string said = ::testing::internal::GetCapturedStderr();
    RegCloseKey(k);
    // .bad and .bad2 are taken by now, so the third copy gets the next free number and the message
    // must give that name, not the first one.
    EXPECT_NE(said.find("kept aside as registry.bad3"), std::string::npos) << said;
    EXPECT_EQ(said.find(".bad,"), std::string::npos) << said;
}

// The registry file is written only for a change, and changes made while it
// is held reach it in one write at the release.
TEST_F(Registry, WrittenOnlyWhenChangedAndOnceForAHeldBatch) {
    HKEY k = Create(HKEY_LOCAL_MACHINE, "x");
    SetSz(k, "Path", "/data");
    // Gives 0 when there is no file. Old and new file exist side by side until the rename, so
    // their inode numbers differ and an unchanged number means no write took place.
    auto inode = [&] {
        struct stat st;
        return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    // Each write is a new file renamed over the old one.
    const ino_t written = inode();
    SetSz(k, "Path", "/data");
    EXPECT_EQ(inode(), written) << "the same value was written again";
    const std::string before = ReadFile(file_);
    PlatRegistryHold();
    SetSz(k, "ChooseRes", "0");
    SetSz(k, "Resolution", "0");
    EXPECT_EQ(ReadFile(file_), before) << "written while held";
    // Reads see held changes at once; holding delays only the write to the file.
    EXPECT_EQ(Query(k, "Resolution"), "0");
    // The release does the delayed write and returns its result, so this is where a failed write
    // of the batch would show.
    EXPECT_EQ(PlatRegistryRelease(), ERROR_SUCCESS);
    EXPECT_EQ(ReadFile(file_), before + "sz ChooseRes=0\nsz Resolution=0\n");
    // A release with nothing changed writes nothing.
    const ino_t batch = inode();
    PlatRegistryHold();
    // Sets the data the value already has, so the hold ends with nothing to write.
    SetSz(k, "Resolution", "0");
    EXPECT_EQ(PlatRegistryRelease(), ERROR_SUCCESS);
    EXPECT_EQ(inode(), batch);
    RegCloseKey(k);
}

// A file far larger than any registry is not read into memory: it is kept
// as it is, with its size, and nothing of the run is written over it.
TEST_F(Registry, AFileLargerThanAnyRegistryIsKeptUnread) {
    ::mkdir(dir_.file("reg").c_str(), 0755);
    WriteFile(file_, "quenor registry 1\n");
    // 64 << 20 is 67108864 bytes, the number expected in the message below. The valid first line
    // stays in place, so it is the size that gets the file refused.
    ASSERT_EQ(::truncate(file_.c_str(), 64 << 20), 0);  // sparse: no disk taken
    PlatRegistryReset();
    HKEY k = nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "x", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    // Creating a key would mean writing the file, and that would destroy content that was never
    // loaded, so the call has to fail instead of working in memory alone.
    EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("registry: " + file_ + " is 67108864 bytes, larger than any registry"), std::string::npos)
        << err;
    struct stat st;
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 64 << 20);
}

// A registry path that names a folder is said to be one, on reading and on
// writing, instead of passing for an empty registry.
TEST_F(Registry, AFolderIsNoRegistryFile) {
    ::mkdir(dir_.file("reg").c_str(), 0755);
    ::mkdir(file_.c_str(), 0755);
    HKEY k = nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "x", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("registry: " + file_ + " is a folder, not a file"), std::string::npos) << err;
    ::testing::internal::CaptureStderr();
    // Reading could pass the folder off as "key not found" with a message, but a creation has to
    // report failure because it cannot be stored.
    EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("registry: cannot write " + file_ + ": "), std::string::npos) << err;
}

// Only a missing file is a new registry. One that is there but cannot be
// read (a read error, a pipe in its place) is kept as it is, with the
// reason, and nothing of the run is written over it: one value written
// would lose every other key.
TEST_F(Registry, AFileThatCannotBeReadIsKeptAndNeverWrittenOver) {
    // Opening a pipe for reading normally blocks until someone opens it for writing, and nobody
    // does here, so a wrong way of opening the file would stall the test run.
    NoHang guard;
    // make puts the obstacle at the given path, type is what lstat must still report there
    // afterwards, and said is the reason expected after the path. An ASSERT failing inside make
    // leaves only that lambda, so the test itself runs on. The link to /proc/self/mem opens as a
    // regular file, but reading at address 0 fails because nothing is mapped there.
    const struct {
        const char* what;
        void (*make)(const std::string& file);
        mode_t type;
        const char* said;
    } cases[] = {
        {"a read error", [](const std::string& f) { ASSERT_EQ(::symlink("/proc/self/mem", f.c_str()), 0); }, S_IFLNK,
         " cannot be read: Input/output error"},
        {"a pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, S_IFIFO,
         " cannot be read: not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // symlink and mkfifo fail when the name exists, so the folder is emptied for each case.
        // remove_all deletes the link itself, not its target.
        std::filesystem::remove_all(dir_.file("reg"));
        ::mkdir(dir_.file("reg").c_str(), 0755);
        c.make(file_);
        PlatRegistryReset();
        HKEY k = nullptr;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "x", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
        EXPECT_NE(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        // A second root and key: the refusal covers the whole store, since all keys share one
        // file.
        EXPECT_NE(RegCreateKeyEx(HKEY_CURRENT_USER, "y", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("registry: " + file_ + c.said), std::string::npos) << err;
        EXPECT_NE(err.find("the file is kept as it is"), std::string::npos) << err;
        EXPECT_NE(err.find("registry: cannot write " + file_ + ": the file there was not read"), std::string::npos)
            << err;
        struct stat st;
        // lstat looks at the link itself. With stat the first case would report the target, and a
        // link replaced by a regular file would go unnoticed.
        ASSERT_EQ(::lstat(file_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type) << "the file was replaced";
        // One entry means that neither a .bad copy nor a half-written new file was left beside the
        // original.
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(dir_.file("reg")), std::filesystem::directory_iterator{}),
            1);
    }
}

TEST_F(Registry, CrLfCommentsAndEmptyFileAreAccepted) {
    ::mkdir(dir_.file("reg").c_str(), 0755);
    // The '\r' must not end up in the key name or the data: "a b" has to come back as exactly
    // three characters. The comment line and the blank line are skipped.
    WriteFile(file_, "quenor registry 1\r\n# note\r\n\r\nkey HKEY_LOCAL_MACHINE\\x\r\nsz P=a b\r\n");
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "X", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(Query(k, "p"), "a b");
    RegCloseKey(k);
    WriteFile(file_, "");
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "X", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST(Heap, BlocksAreZeroedAndDestroyedTogether) {
    HANDLE h = HeapCreate(0, 0, 0);
    ASSERT_NE(h, nullptr);
    auto* a = static_cast<unsigned char*>(HeapAlloc(h, HEAP_ZERO_MEMORY, 64));
    // A request for 0 bytes still gives a real block with its own address, which counts and has to
    // be freed like any other.
    void* b = HeapAlloc(h, 0, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], 0);
    EXPECT_EQ(PlatHeapBlockCount(h), 2u);

    // The third argument caps the heap at 100 bytes, while 0 above sets no cap.
    HANDLE other = HeapCreate(0, 0, 100);
    EXPECT_FALSE(HeapFree(other, 0, a));  // not its block
    EXPECT_EQ(HeapAlloc(other, 0, 101), nullptr);
    void* c = HeapAlloc(other, 0, 60);
    EXPECT_NE(c, nullptr);
    // The cap applies to the sum of live blocks: 60 + 41 is 101, one too many. The refused request
    // for 101 used up nothing, or the 60 would not have fitted.
    EXPECT_EQ(HeapAlloc(other, 0, 41), nullptr);
    EXPECT_TRUE(HeapDestroy(other));

    EXPECT_TRUE(HeapFree(h, 0, b));
    EXPECT_FALSE(HeapFree(h, 0, b));
    // Only a is left. The attempt to free it through the other heap did not touch it.
    EXPECT_EQ(PlatHeapBlockCount(h), 1u);
    EXPECT_TRUE(HeapDestroy(h));  // frees a as well
    // A destroyed heap is refused by this call and the next, so the handle must be checked against
    // the live heaps before it is used.
    EXPECT_FALSE(HeapDestroy(h));
    EXPECT_EQ(HeapAlloc(h, 0, 1), nullptr);
}

TEST(StringResources, LoadByNumber) {
    char buf[64];
    EXPECT_EQ(LoadString(nullptr, 10, buf, sizeof buf), 29);
    EXPECT_STREQ(buf, "The program is not installed.");
    // The size includes the terminator: 8 bytes hold 7 characters, and the return value counts the
    // characters copied, not the full 29.
    EXPECT_EQ(LoadString(nullptr, 10, buf, 8), 7);
    EXPECT_STREQ(buf, "The pro");
    // An unknown number gives 0 and also empties the buffer, so the "The pro" from the call before
    // does not linger.
    EXPECT_EQ(LoadString(nullptr, 11, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
}

namespace {
int gRestores = 0;
// The registered function takes no arguments, so the count has to live in a global.
void CountRestore() { ++gRestores; }
}  // namespace

TEST(PlatExit, RunsTheAtExitFunctionsOnceBeforeTheHook) {
    gRestores = 0;
    PlatAtExit(CountRestore);
    PlatAtExit(CountRestore);
    PlatSetExitHook(ThrowingExit);
    for (int i = 0; i < 2; ++i) {
        // Exited is caught inside the loop so that PlatExit can be called a second time in the
        // same process.
        try {
            PlatExit(1);
        } catch (const Exited& e) {
            const int code = e.code;
            EXPECT_EQ(code, 1);
        }
    }
    // The hook belongs to the process, not to this test, so it is removed before anything else can
    // exit through it.
    PlatSetExitHook(nullptr);
    // Two registrations and two exits still give 1: the same function is kept once, and a second
    // exit does not run it again.
    EXPECT_EQ(gRestores, 1);
}
