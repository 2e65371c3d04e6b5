/*
 * Reads a file whole from disk, passing on ReadWholeFile's success or failure.
 */
#include "authoring/reader/SceneFiles.h"

#include "platform/FileSystem.h"

namespace calmora {

bool FolderFiles::Read(const std::string& path, std::vector<uint8_t>& bytes) const { return ReadWholeFile(path, bytes); }

}  // namespace calmora
