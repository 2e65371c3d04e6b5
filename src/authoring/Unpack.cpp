/*
 * Loads a scene into memory and writes its parts out as separate files, scene.ini last. The clip
 * loop notes which sounds have a clip and the ini text is built from those notes, so it has to
 * follow the loop. A failed Write throws and leaves the files written before it in place.
 */
#include "authoring/Unpack.h"

#include <stdexcept>

#include "authoring/reader/Png.h"
#include "authoring/writer/ProjectWriter.h"
#include "authoring/writer/SceneFolder.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "scene/MemoryScene.h"
#include "scene/uFileIO.h"

namespace calmora {
namespace {

void Write(const std::string& path, const void* data, size_t size) {
    if (!WriteWholeFile(path, data, size)) throw std::runtime_error("cannot write " + path);
}

}  // namespace

void UnpackScene(const std::string& scenePath, const std::string& folderIn) {
    std::string folder = folderIn;
    // An empty folder stays empty, which keeps the file names relative to the current directory.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    const MemoryScene scene(scenePath);
    const ProjectFileData p = ReadProjectFileData(scene.Project());

    Write(folder + "picture.jpg", p.PictureJpeg.data(), p.PictureJpeg.size());
    Write(folder + "thumbnail.jpg", p.ThumbnailJpeg.data(), p.ThumbnailJpeg.size());
    Bitmap32 mask;
    DecodeMask(p.MaskRuns, mask);
    // Region 0 is written black (a fresh mask bitmap is white, which also means no water).
    for (int y = 0; y < mask.Height(); ++y) {
        uint32_t* row = mask.Row(y);
        for (int x = 0; x < mask.Width(); ++x) {
            if (ColorToRegion(row[x]) == 0) row[x] = 0;
        }
    }
    WritePng(folder + "mask.png", mask);

    std::vector<bool> hasClip;
    for (int i = 0; i < kSoundSlots; ++i) {
        // Sound n's clip is package entry n + 1 (entry 1 is never used).
        const std::span<const uint8_t> clip = scene.Entry(i + 2);
        // Noted before the break below, so the first empty slot is included: sounds in slots 0 and
        // 1 alone give three items.
        hasClip.push_back(!clip.empty());
        if (!p.HasSoundEntries || p.Sounds[static_cast<size_t>(i)].IsEmpty()) break;
        // A sound without a clip does not end the loop, and later clips keep the number of their
        // slot.
        if (clip.empty()) continue;
        const std::string file = ClipFileName(i);
        Write(folder + file, clip.data(), clip.size());
    }
    const std::string ini = SceneIniText(p, hasClip);
    Write(folder + "scene.ini", ini.data(), ini.size());
}

}  // namespace calmora
