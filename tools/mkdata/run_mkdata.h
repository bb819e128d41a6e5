// The default data for another program (a benchmark, the match runner): the
// build puts mkdata beside every program, and it writes the tree.
#pragma once
#include <cstdlib>
#include <string>

#include "platform/platfile.h"

// Writes the default data into the folder root with the mkdata beside the
// running program; false when it could not be run or failed.
inline bool RunMkdata(const std::string& root) {
    const std::string cmd = PlatProgramDir() + "/mkdata " + root + " > /dev/null";
    return std::system(cmd.c_str()) == 0;
}
