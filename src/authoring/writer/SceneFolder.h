// A scene's authoring folder as files: scene.ini naming picture.jpg, thumbnail.jpg, mask.png and
// sound1.wav... (by position), which `calmora pack` takes back into the same project file.
// Written to disk by `calmora unpack`, and zipped by the studio.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "authoring/writer/ProjectWriter.h"
#include "platform/Zip.h"

namespace calmora {

// `text` escaped for scene.ini: CR LF as \n, a backslash doubled, other control characters and a
// space or tab at either end as \xHH.
std::string EscapeText(const std::string& text);

// The file name of sound i's clip (0-based), "sound1.wav" for the first.
std::string ClipFileName(int sound);

// scene.ini for `p`; `hasClip(i)` tells whether sound i has a clip file.
std::string SceneIniText(const ProjectFileData& p, const std::vector<bool>& hasClip);

// Every file of the folder: scene.ini, picture.jpg, thumbnail.jpg, mask.png (`maskPng`, the
// caller's encoding) and the clips (`clips[i]` is sound i's; empty for none).
std::vector<ZipEntry> SceneFolderFiles(const ProjectFileData& p, std::span<const std::vector<uint8_t>> clips,
                                       std::vector<uint8_t> maskPng);

}  // namespace calmora
