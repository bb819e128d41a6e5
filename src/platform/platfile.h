// Every data file of the game is opened here. Paths arrive in the Windows
// form the game builds them in ("c:\data\models\x.agt"): backslashes become
// slashes, a leading drive letter is dropped, and when the exact path does
// not exist each component is matched case-insensitively, because data names
// mix cases ("palla.AGT", "anim.dat").
#pragma once
#include <cstdio>
#include <string>

// Converts a game path to the host form (no lookup).
std::string PlatHostPath(const char* path);

// Resolves a game path to an existing host path; when nothing matches,
// returns the converted path unchanged (so a file can be created there).
std::string PlatResolvePath(const char* path);

// fopen through the resolution above.
FILE* PlatFileOpen(const char* path, const char* mode);

bool PlatFileExists(const char* path);

// The folder of the running program, where the game and the side programs
// lie side by side ("." when it cannot be told).
std::string PlatProgramDir();

// Owns an open file and closes it when the owner goes, also when a fatal
// report unwinds through a reader (where the exit hook throws instead of
// ending the process), so a refused file never keeps its descriptor.
class PlatFileGuard {
public:
    explicit PlatFileGuard(FILE* f) : f_(f) {}
    ~PlatFileGuard() {
        if (f_) std::fclose(f_);
    }
    PlatFileGuard(const PlatFileGuard&) = delete;
    PlatFileGuard& operator=(const PlatFileGuard&) = delete;

private:
    FILE* f_;
};
