#include "authoring/Unpack.h"

#include <stdexcept>

#include "authoring/Png.h"
#include "authoring/ProjectWriter.h"
#include "authoring/SceneIni.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "scene/MemoryScene.h"
#include "scene/uFileIO.h"

namespace calmora {
namespace {

void Write(const std::string& path, const void* data, size_t size) {
    if (!WriteWholeFile(path, data, size)) throw std::runtime_error("cannot write " + path);
}

std::string Text(const std::string& cp1252) { return EscapeText(Cp1252ToUtf8(cp1252)); }

}  // namespace

void UnpackScene(const std::string& scenePath, const std::string& folderIn) {
    std::string folder = folderIn;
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

    std::string ini = "[Scene]\n";
    ini += "Title=" + Text(p.Title) + "\n";
    ini += "Description=" + Text(p.Description) + "\n";
    ini += "Picture=picture.jpg\nMask=mask.png\nThumbnail=thumbnail.jpg\n";
    if (!p.SoundName.empty()) ini += "SoundName=" + Text(p.SoundName) + "\n";
    ini += "WaveRecords=" + std::to_string(p.WaveRecordCount) + "\n";
    ini += "SoundEntries=" + std::string(p.HasSoundEntries ? "1" : "0") + "\n";
    if (p.HasTrailer) ini += "Trailer=" + Text(p.Trailer) + "\n";
    for (int r = 0; r < p.WaveRecordCount && r < 4; ++r) {
        const TWaveParam& w = p.Waves[static_cast<size_t>(r)];
        ini += "\n[Wave" + std::to_string(r + 1) + "]\n";
        ini += "Amplitude=" + std::to_string(w.Amplitude) + "\nWaveCount=" + std::to_string(w.WaveCount) +
               "\nSpeed=" + std::to_string(w.Speed) + "\nDirection=" + std::to_string(w.Direction) +
               "\nHorzRipple=" + std::to_string(w.HorzRipple) + "\nVertRipple=" + std::to_string(w.VertRipple) +
               "\nPerspective=" + std::to_string(w.Perspective) + "\nReflection=" + std::to_string(w.Reflection) +
               "\nPeriod=" + std::to_string(w.Period) + "\nJitter=" + std::to_string(w.Jitter) + "\n";
    }
    const TWeatherParam& wp = p.Weather;
    ini += "\n[Weather]\nKind=" + std::to_string(wp.Kind) + "\nCount=" + std::to_string(wp.Count) +
           "\nSpeedIndex=" + std::to_string(wp.SpeedIndex) + "\nAngle=" + std::to_string(wp.Angle) +
           "\nDropLength=" + std::to_string(wp.DropLength) + "\nOpacity=" + std::to_string(wp.Opacity) + "\n";
    if (p.HasSoundEntries) {
        for (int i = 0; i < kSoundSlots; ++i) {
            const TSoundEntry& e = p.Sounds[static_cast<size_t>(i)];
            if (e.IsEmpty()) break;
            ini += "\n[Sound" + std::to_string(i + 1) + "]\n";
            // Sound n's clip is package entry n + 1 (entry 1 is never used).
            const std::span<const uint8_t> clip = scene.Entry(i + 2);
            if (!clip.empty()) {
                const std::string file = "sound" + std::to_string(i + 1) + ".wav";
                Write(folder + file, clip.data(), clip.size());
                ini += "File=" + file + "\n";
            }
            ini += "Name=" + Text(e.Name()) + "\nPlayMode=" + std::to_string(e.PlayMode) +
                   "\nMinInterval=" + std::to_string(e.MinInterval) + "\nMaxInterval=" + std::to_string(e.MaxInterval) + "\n";
        }
    }
    Write(folder + "scene.ini", ini.data(), ini.size());
}

}  // namespace calmora
