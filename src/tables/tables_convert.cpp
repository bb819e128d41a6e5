// Convert DB: rewrites the six language files of a table from one record
// size to another (the game reads menu tables as 50-byte records).
#include <cstdio>
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platfile.h"
#include "tables/tables_internal.h"

namespace {
constexpr const char* kFilter = "All Files (*.*)\0*.*\0";
constexpr int32_t kMinRecord = 3;
constexpr int32_t kMaxRecord = 65535;

// The picked file must end in "." and one of the six language suffixes.
bool LanguageFileName(const std::string& path) {
    if (path.size() < 4 || path[path.size() - 4] != '.') return false;
    const std::string suffix = path.substr(path.size() - 3);
    for (const char* s : TableLanguageSuffix)
        if (::strcasecmp(suffix.c_str(), s) == 0) return true;
    return false;
}
}  // namespace

int TablesOpenFileName(HWND owner, char* path, const char* filter) {
    path[0] = 0;
    char file[260] = "";
    char title[260] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = nullptr;
    ofn.lpstrTitle = "Open a File";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES | OFN_SHOWHELP;
    if (GetOpenFileNameA(&ofn)) std::memcpy(path, file, std::strlen(file) + 1);
    InvalidateRect(owner, nullptr, TRUE);
    return 1;
}

int TablesConvertRecords(const char* file, int32_t presentSize, int32_t newSize) {
    if (presentSize < kMinRecord || presentSize > kMaxRecord || newSize < kMinRecord || newSize > kMaxRecord) return 0;
    std::vector<char> in(static_cast<size_t>(presentSize), 0);
    std::vector<char> out(static_cast<size_t>(newSize), 0);
    // The temporary lies beside the table, so the rename that replaces the
    // table never crosses a file system and a failure leaves the table whole.
    const std::string target = PlatResolvePath(file);
    const size_t slash = target.find_last_of('/');
    const std::string tmp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "myfile.tmp";
    FILE* src = std::fopen(target.c_str(), "rb");
    FILE* dst = src ? std::fopen(tmp.c_str(), "wb") : nullptr;
    if (!src || !dst) {
        if (src) std::fclose(src);
        return 0;
    }
    int written = 0;
    bool ok = true;
    while (std::fread(in.data(), 1, in.size(), src) == in.size()) {
        size_t len = strnlen(in.data(), in.size());
        if (len > static_cast<size_t>(newSize - 2)) len = static_cast<size_t>(newSize - 2);
        std::memset(out.data(), 0, out.size());
        std::memcpy(out.data(), in.data(), len);
        char line[96];
        std::snprintf(line, sizeof line, "%d   ", written + 1);
        OutputDebugString((line + std::string(out.data()) + "\n").c_str());
        ok = ok && std::fwrite(out.data(), 1, out.size(), dst) == out.size();
        ++written;
    }
    std::fclose(src);
    if (std::fclose(dst) != 0) ok = false;
    OutputDebugString(("Num obj Scritti " + std::string(file) + " " + std::to_string(written)).c_str());
    if (!ok || !MoveFileEx(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFile(tmp.c_str());
        return 0;
    }
    return 1;
}

INT_PTR TablesConvertDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case 1022: {
            char path[260];
            TablesOpenFileName(dlg, path, kFilter);
            SetDlgItemText(dlg, 1025, path);
            return TRUE;
        }
        case IDOK: {
            char path[260];
            GetDlgItemText(dlg, 1025, path, sizeof path);
            BOOL okP = FALSE, okQ = FALSE;
            UINT p = GetDlgItemInt(dlg, 1027, &okP, FALSE);
            UINT q = GetDlgItemInt(dlg, 1029, &okQ, FALSE);
            if (!okP) p = 0;
            if (!okQ) q = 0;
            const std::string file = path;
            if (!file.empty() && p > 0 && q > 0 && file.find('.') != std::string::npos) {
                if (p < static_cast<UINT>(kMinRecord) || p > static_cast<UINT>(kMaxRecord) ||
                    q < static_cast<UINT>(kMinRecord) || q > static_cast<UINT>(kMaxRecord)) {
                    MessageBox(dlg, "Record size must be 3 to 65535.", "Convert DB", MB_OK);
                    return TRUE;
                }
                if (LanguageFileName(file)) {
                    const std::string stem = file.substr(0, file.size() - 3);
                    for (const char* suffix : TableLanguageSuffix)
                        TablesConvertRecords((stem + suffix).c_str(), static_cast<int32_t>(p), static_cast<int32_t>(q));
                }
            }
            EndDialog(dlg, 0);
            return TRUE;
        }
        case IDCANCEL:
            TablesCloseAll();
            EndDialog(dlg, 0);
            return TRUE;
        default: return FALSE;
    }
}
