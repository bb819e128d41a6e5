// Every data file of the game is opened here. Paths arrive in the Windows
// form the game builds them in ("c:\data\models\x.agt"): backslashes become
// slashes, a leading drive letter is dropped, and when the exact path does
// not exist each component is matched case-insensitively, because data names
// mix cases ("palla.AGT", "anim.dat").
#pragma once
#include <cerrno>
#include <cstdio>
#include <string>

// Why a path that exists did not open as a file: it is a pipe, a device or a
// socket. Only regular files (and links to them) open, and for an output
// opened only to write also a character device; PlatErrorText says so.
constexpr int PLAT_ENOTREG = ENODEV;

// Converts a game path to the host form (no lookup).
std::string PlatHostPath(const char* path);

// Resolves a game path to an existing host path; when nothing matches,
// returns the converted path unchanged (so a file can be created there).
std::string PlatResolvePath(const char* path);

// fopen through the resolution above. Only a regular file opens: a folder
// never does, and a pipe, device or socket is refused without waiting for a
// writer or reader at its other end (a write-only open takes a character
// device too, as an output sent to /dev/null).
FILE* PlatFileOpen(const char* path, const char* mode);
// Why the last PlatFileOpen failed (0 when it opened), as errno: ENOENT when
// nothing is there, EISDIR for a folder, EACCES without permission, so a
// report can name the cause instead of guessing "not found"; PLAT_ENOTREG
// for anything else that is not a regular file.
int PlatFileOpenError();
// The text of such a reason: strerror's, or what PLAT_ENOTREG means.
std::string PlatErrorText(int err);
// The detail a report gives for a data file that did not open: the path in
// the host's form (one separator throughout), and the system's reason when
// it is anything but a missing file ("x.bmp: Permission denied").
std::string PlatFileOpenDetail(const char* path);

// Reads a whole file of the host (no game-path lookup). Answers 0, or the
// errno of what failed: EISDIR for a folder (which would otherwise open and
// read as nothing), PLAT_ENOTREG for a pipe, device or socket (which could
// block for ever), the open's or the read's error.
int PlatFileReadAll(const std::string& path, std::string& text);

// Flushes and closes a file that was written. Answers 0 when everything
// written reached the file, else the errno of the first failure (err when
// that is already non-zero): a full disk often shows only here.
int PlatFileClose(FILE* f, int err = 0);
// The errno of a write that just failed (EIO when the library set none).
int PlatWriteError();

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

// Writes a file whole or not at all: the data goes to a temporary file
// beside the target, which is flushed, synced, closed and renamed over the
// target only when every write succeeded. A failure (or an owner that goes
// without committing, as when a fatal report unwinds) removes the temporary
// and leaves the old target untouched. Files a player would lose (options,
// unlocks, saves) are written this way.
class PlatAtomicFile {
public:
    // Opens the temporary beside the resolved game path; file() is null
    // when it cannot be created.
    explicit PlatAtomicFile(const char* path);
    ~PlatAtomicFile();
    PlatAtomicFile(const PlatAtomicFile&) = delete;
    PlatAtomicFile& operator=(const PlatAtomicFile&) = delete;

    FILE* file() const { return file_; }
    // The host path the data lands at.
    const std::string& target() const { return target_; }
    // Closes and renames; false (and the old target kept) when anything
    // written, the close or the rename failed. Called once.
    bool Commit();

private:
    FILE* file_ = nullptr;
    std::string target_;
    std::string temp_;
};

// One buffer through the pair above; false when it could not be written.
bool PlatFileWriteAtomic(const char* path, const void* data, size_t size);
