/*
 * Serialises a project to bytes in a fixed field order, and reads one back through TFileLoader
 * into the same plain structure. Strings and blobs carry their byte count in front. Wave, weather
 * and sound records are copied as they lie in memory, so changing the layout of those structs
 * changes the file.
 */
#include "authoring/writer/ProjectWriter.h"

#include <cstring>

#include "scene/uFileIO.h"

namespace calmora {
namespace {

class Writer {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    void Int(int32_t v) {
        // Shifting the unsigned value gives low byte first on any host: 258 is written as 2, 1, 0,
        // 0.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void String(const std::string& s) {
        Int(static_cast<int32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    void Blob(const std::vector<uint8_t>& b) {
        Int(static_cast<int32_t>(b.size()));
        Bytes(b.data(), b.size());
    }
    std::vector<uint8_t> out;
};

// Takes the record by value, so zeroing the reserved fields keeps stray values out of the file
// without touching the caller's data.
TWaveParam Cleaned(TWaveParam w) {
    w.Reserved1 = 0;
    w.Reserved2 = 0;
    w.Reserved3[0] = w.Reserved3[1] = 0;
    return w;
}

TSoundEntry Cleaned(const TSoundEntry& e) {
    TSoundEntry c = e;
    c.SetName(e.Name());
    return c;
}

}  // namespace

std::vector<uint8_t> WriteProjectFile(const ProjectFileData& data) {
    Writer w;
    w.Bytes(kProjectSignature, 8);
    w.String(data.Title);
    w.String(data.Description);
    w.Blob(data.ThumbnailJpeg);
    w.Int(data.WaveRecordCount);
    for (int i = 0; i < data.WaveRecordCount && i < 4; ++i) {
        const TWaveParam clean = Cleaned(data.Waves[static_cast<size_t>(i)]);
        w.Bytes(&clean, sizeof clean);
    }
    // This counts run values, not bytes as in Blob: three runs write a 3 followed by 12 bytes.
    w.Int(static_cast<int32_t>(data.MaskRuns.size()));
    for (const int32_t v : data.MaskRuns) w.Int(v);
    w.Blob(data.PictureJpeg);
    w.String(data.SoundName);
    w.Bytes(&data.Weather, sizeof data.Weather);
    // The tail is optional in order: a trailer is written only after sound entries, so HasTrailer
    // has no effect without HasSoundEntries. An empty trailer still writes its zero length.
    if (data.HasSoundEntries) {
        for (const TSoundEntry& e : data.Sounds) {
            const TSoundEntry clean = Cleaned(e);
            w.Bytes(&clean, sizeof clean);
        }
        if (data.HasTrailer) w.String(data.Trailer);
    }
    return w.out;
}

ProjectFileData ReadProjectFileData(std::span<const uint8_t> bytes) {
    TFileLoader loader;
    loader.ReadProjectBytes(bytes);
    ProjectFileData data;
    data.Title = loader.Title();
    data.Description = loader.Description();
    data.ThumbnailJpeg = loader.ThumbnailJpeg;
    // A negative count becomes 0, so writing the data again stores 0 and no wave records.
    data.WaveRecordCount = loader.WaveRecordCount < 0 ? 0 : loader.WaveRecordCount;
    data.Waves = loader.WaveParams;
    data.MaskRuns = loader.MaskRuns;
    data.PictureJpeg = loader.PictureJpeg;
    data.SoundName = loader.SoundName();
    data.Weather = loader.Weather;
    data.HasSoundEntries = loader.HasSoundEntries;
    data.Sounds = loader.Sounds;
    data.HasTrailer = loader.HasTrailer;
    data.Trailer = loader.TrailerText();
    return data;
}

}  // namespace calmora
