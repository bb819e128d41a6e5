// The registry file: read on first use, every key and value walked and
// queried, one value set and the file written back and read again.
#include <string>

#include "engine/settings.h"
#include "fuzz.h"
#include "platform/registry.h"

namespace {
// Reads the values directly under one key; subkeys are counted but not entered. A key that does
// not open is passed over, as an input need not define it.
void Walk(HKEY root, const char* sub, size_t limit) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, sub, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD subKeys = 0, values = 0, maxName = 0, maxData = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName, &maxData, nullptr,
                    nullptr);
    for (DWORD i = 0; i < values && i < 256; ++i) {
        char name[300];
        DWORD nameLen = sizeof name, type = 0, len = 0;
        // With a null data pointer this gives the name, type and length only, so the length is
        // checked before it sizes the buffer.
        if (RegEnumValue(key, i, name, &nameLen, nullptr, &type, nullptr, &len) != ERROR_SUCCESS) continue;
        // A value cannot hold more than the file it came from.
        FUZZ_CHECK(len <= limit);
        std::string buf(len + 1, '\0');
        DWORD got = len;
        RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got);
    }
    RegCloseKey(key);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // FuzzHome points QUENOR_REGISTRY at this same path, so both names must stay alike.
    static const std::string path = FuzzHome() + "/registry";
    if (size > (1u << 16)) return -1;
    FuzzWrite(path, data, size);
    FuzzRun([&] {
        // Drops what an earlier input loaded, even if a fatal report skipped the last reset below.
        PlatRegistryReset();
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            char product[260];
            RegKeyPath("Quenor Demo", product, sizeof product);
            for (const char* sub : {static_cast<const char*>(product),
                                    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer", "SOFTWARE", ""})
                Walk(root, sub, size);
        }
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fuzz", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &key, nullptr) == ERROR_SUCCESS) {
            const BYTE v[] = "x";
            // Stores one byte, the letter without its terminator.
            RegSetValueEx(key, "Seen", 0, REG_SZ, v, 1);
            // Must come before the reset, so that the second walk meets the value in the file.
            RegFlushKey(key);
            RegCloseKey(key);
        }
        PlatRegistryReset();
        // The rewritten file also holds the added key, so it may outgrow the input: 10 bytes in
        // allows 74 here.
        Walk(HKEY_CURRENT_USER, "Software\\Fuzz", size + 64);
        PlatRegistryReset();
    });
    return 0;
}
