// The default data for another program (a benchmark, the match runner): the
// build puts mkdata beside every program, and it writes the tree.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platfile.h"

// Writes the default data into the folder root with the mkdata beside the
// running program; false when it could not be run or failed.
inline bool RunMkdata(const std::string& root) {
    const std::string cmd = PlatProgramDir() + "/mkdata " + root + " > /dev/null";
    return std::system(cmd.c_str()) == 0;
}

// Writes the default data into a new folder "NAME_XXXXXX" under TMPDIR (else
// /tmp), so a caller that runs the program in a temporary folder of its own
// finds the tree there; the folder's path, or empty (and nothing left
// behind) when it could not be made or written.
inline std::string MkdataTempTree(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/" + name + "_XXXXXX";
    if (!::mkdtemp(tmpl.data())) return {};
    if (RunMkdata(tmpl)) return tmpl;
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return {};
}
