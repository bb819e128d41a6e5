// mkdata ROOT: writes the game's default data tree under ROOT.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "mkdata/mkdata.h"

namespace {
std::vector<std::pair<const char*, MkDataWriterFn>>& Writers() {
    static std::vector<std::pair<const char*, MkDataWriterFn>> w;
    return w;
}
}  // namespace

MkDataWriter::MkDataWriter(const char* name, MkDataWriterFn fn) { Writers().emplace_back(name, fn); }

bool MkDataMakeDirs(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) cur.push_back(path[i]);
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata ROOT\n");
        return 2;
    }
    std::string root = argv[1];
    if (!MkDataMakeDirs(root + "/data")) {
        std::fprintf(stderr, "mkdata: cannot create %s/data\n", root.c_str());
        return 1;
    }
    for (auto& [name, fn] : Writers()) {
        if (!fn(root)) {
            std::fprintf(stderr, "mkdata: writing %s failed\n", name);
            return 1;
        }
    }
    std::printf("mkdata: wrote %zu parts of the data tree under %s\n", Writers().size(), root.c_str());
    return 0;
}
