// The default-data writer: every file format the game reads registers a
// writer here, and mkdata runs them all into one data tree.
#pragma once
#include <string>

using MkDataWriterFn = bool (*)(const std::string& root);

struct MkDataWriter {
    MkDataWriter(const char* name, MkDataWriterFn fn);
};

// Creates every folder of a host path.
bool MkDataMakeDirs(const std::string& path);
