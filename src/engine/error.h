// Error categories: every DirectX, texture, input and video result is handed
// to CheckError with its category; a non-zero result is reported from the
// category's error table and ends the program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum ErrorCategory : int32_t {
    ERRCAT_DIRECTDRAW = 5000,
    ERRCAT_DIRECT3D = 6000,
    ERRCAT_D3DRM = 7000,
    ERRCAT_DIRECTSOUND = 8000,
    ERRCAT_TEXTURE = 9000,
    ERRCAT_DIRECTINPUT = 10000,
    ERRCAT_SMACKER = 24000,
};

// Error table files: records of this many bytes, record n (from 1) at
// (n - 1) * ERROR_RECORD_SIZE, each a zero-terminated text padded with zeros.
constexpr int32_t ERROR_RECORD_SIZE = 250;

// Table suffix per language (LanguageIndex).
extern const char* const LangSuffix[6];

void CheckError(int32_t category, int32_t result, const char* file, int32_t line, int32_t style);

#define CHECK_ERROR(category, result) CheckError((category), (result), __FILE_NAME__, __LINE__, 3)

// The reporters: each reads its message from the table and ends the program.
[[noreturn]] void ErrorReportDirectDraw(const char* table, const char* file, int32_t line, int32_t result,
                                        int32_t style);
[[noreturn]] void ErrorReportDirect3D(const char* table, const char* file, int32_t line, int32_t result, int32_t style);
[[noreturn]] void ErrorReportD3DRM(const char* table, const char* file, int32_t line, int32_t result, int32_t style);
[[noreturn]] void ErrorReportDirectSound(const char* table, const char* file, int32_t line, int32_t result,
                                         int32_t style);
[[noreturn]] void ErrorReportD3DTexture(const char* table, const char* file, int32_t line, int32_t result,
                                        int32_t style);
[[noreturn]] void ErrorReportDirectInput(const char* table, const char* file, int32_t line, int32_t result,
                                         int32_t style);
[[noreturn]] void ErrorReportSmacker(const char* table, const char* file, int32_t line, int32_t result, int32_t style);
[[noreturn]] void ErrorReportOwn(const char* table, const char* file, int32_t line, int32_t result, int32_t style);

// Reads record n (from 1) of an open table into a 256-byte buffer and
// closes the file. Past the table's end the message is empty.
void ErrorTableRead(FILE* table, int32_t n, char* message);

// The record of a result in a category's table; 0 when the category's map
// does not hold it (own error numbers are their own record, above 0).
int32_t ErrorRecordOf(int32_t category, int32_t result);

// Number of records a category's table needs (0 for own error numbers).
int32_t ErrorTableRecords(int32_t category);

// Writes an error table: messages[i] becomes record i + 1, cut to fit a
// record with its terminating zero. False when the file cannot be written.
bool ErrorTableWrite(const std::string& hostPath, const std::vector<std::string>& messages);
