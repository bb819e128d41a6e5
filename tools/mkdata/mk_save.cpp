// The save folder: saved competitions, teams and replays land here, and the
// game creates no folders of its own.
#include "mkdata/mkdata.h"

namespace {
bool WriteSaveFolder(const std::string& root) { return MkDataMakeDirs(root + "/data/save"); }
MkDataWriter gSaveFolder("save folder", WriteSaveFolder);
}  // namespace
