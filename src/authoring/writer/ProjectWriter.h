// Everything a project file holds, as stored, and the writer of the file format.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scene/uCommonConst.h"

namespace calmora {

struct ProjectFileData {
    std::string Title;        // Windows-1252 bytes
    std::string Description;  // Windows-1252 bytes
    std::vector<uint8_t> ThumbnailJpeg;
    int32_t WaveRecordCount = 4;  // 0..4
    std::array<TWaveParam, 4> Waves{};
    TDynIntArray MaskRuns;  // width, height, runs
    std::vector<uint8_t> PictureJpeg;
    std::string SoundName;
    TWeatherParam Weather{};
    bool HasSoundEntries = true;
    std::array<TSoundEntry, 8> Sounds{};
    bool HasTrailer = false;
    std::string Trailer;
};

// The project file bytes. Reserved bytes of the records are written as 0.
std::vector<uint8_t> WriteProjectFile(const ProjectFileData& data);
// Reads a project file held in memory as stored (no defaults applied); throws ProjectError.
ProjectFileData ReadProjectFileData(std::span<const uint8_t> bytes);

}  // namespace calmora
