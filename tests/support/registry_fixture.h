// A registry of the test's own: a file in a fresh folder, named by
// QUENOR_REGISTRY while the object lives.
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "support/testutil.h"

class TestRegistry {
public:
    explicit TestRegistry(const TempDir& dir) : file_(dir.file("registry")) {
        ::setenv("QUENOR_REGISTRY", file_.c_str(), 1);
        PlatRegistryReset();
    }
    ~TestRegistry() {
        ::unsetenv("QUENOR_REGISTRY");
        PlatRegistryReset();
    }
    const std::string& file() const { return file_; }

    // Sets values of a key (created when missing), in order.
    static void Set(HKEY root, const char* path, const std::vector<std::pair<std::string, std::string>>& values,
                    DWORD type = REG_SZ) {
        HKEY k = nullptr;
        RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        for (auto& [name, data] : values)
            RegSetValueEx(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
        RegCloseKey(k);
    }
    // The values of a key in order, as name=data; empty when it is missing.
    static std::vector<std::string> Values(HKEY root, const char* path) {
        std::vector<std::string> out;
        HKEY k = nullptr;
        if (RegOpenKeyEx(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
        for (DWORD i = 0;; ++i) {
            char name[512];
            BYTE data[512];
            DWORD nameLen = sizeof name, dataLen = sizeof data;
            if (RegEnumValue(k, i, name, &nameLen, nullptr, nullptr, data, &dataLen) != ERROR_SUCCESS) break;
            out.push_back(std::string(name, nameLen) + "=" + std::string(reinterpret_cast<char*>(data), dataLen));
        }
        RegCloseKey(k);
        return out;
    }

private:
    std::string file_;
};

inline constexpr const char* kProductKey = "SOFTWARE\\Brasswick\\Quenor Demo\\1.00.1";
