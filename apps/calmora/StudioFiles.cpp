#include "StudioFiles.h"

#include "platform/FileSystem.h"

namespace calmora {

// The page beside the tool in the build tree (its players in studio/players/), else where the
// install rules put it (the players in lib/calmora).
StudioFiles FindStudio() {
    const std::string bin = FolderOf(ExecutablePath());
    if (FileExists(bin + "studio/index.html")) return {bin + "studio", ""};
    if (FileExists(bin + "../share/calmora/studio/index.html")) return {bin + "../share/calmora/studio", bin + "../lib/calmora"};
    return {};
}

}  // namespace calmora
