// Error categories: every DirectX, texture, input and video result is handed
// to CheckError with its category; a non-zero result is reported from the
// category's error table and ends the program.
#pragma once
#include <cstdint>

enum ErrorCategory : int32_t {
    ERRCAT_DIRECTDRAW = 5000,
    ERRCAT_DIRECT3D = 6000,
    ERRCAT_D3DRM = 7000,
    ERRCAT_DIRECTSOUND = 8000,
    ERRCAT_TEXTURE = 9000,
    ERRCAT_DIRECTINPUT = 10000,
    ERRCAT_SMACKER = 24000,
};

void CheckError(int32_t category, int32_t result, const char* file, int32_t line, int32_t style);

#define CHECK_ERROR(category, result) CheckError((category), (result), __FILE_NAME__, __LINE__, 3)
