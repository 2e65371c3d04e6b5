/*
 * Renders a ProjectFileData as the text of scene.ini and gathers it with the pictures, the mask
 * and the clips into a list of named files in memory. SceneFolderFiles works out which sounds have
 * clips and passes that to SceneIniText, which writes the matching File keys. Both walk the sounds
 * up to the first empty entry and name clips through ClipFileName; they must stay in step, or keys
 * and files no longer match.
 */
#include "authoring/writer/SceneFolder.h"

#include <cstdio>

#include "authoring/writer/RecordFields.h"
#include "platform/Cp1252.h"
#include "scene/uCommonConst.h"

namespace calmora {
namespace {

// Conversion comes before escaping: EscapeText leaves bytes from 0x80 up alone, so UTF-8 sequences
// pass through whole.
std::string Text(const std::string& cp1252) { return EscapeText(Cp1252ToUtf8(cp1252)); }

// "Key=value" lines of every field of a record, in the table's order.
template <class Record>
std::string Keys(const Record& record, std::span<const RecordField<Record>> fields) {
    // Values are written without a range check, so one outside the edit range still goes out as
    // stored.
    std::string lines;
    for (const RecordField<Record>& field : fields) lines += std::string(field.Info.Name) + "=" + std::to_string(field.Get(record)) + "\n";
    return lines;
}

}  // namespace

std::string EscapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only the pair becomes \n. A lone CR or LF takes the hex form, \x0D or \x0A, so the three
        // stay distinct.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7F || ((i == 0 || i + 1 == text.size()) && (c == ' ' || c == '\t'))) {
            // Inner spaces stay as they are: " a b" becomes "\x20a b". An escape takes four
            // characters and the closing zero.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ClipFileName(int sound) { return "sound" + std::to_string(sound + 1) + ".wav"; }

std::string SceneIniText(const ProjectFileData& p, const std::vector<bool>& hasClip) {
    std::string ini = "[Scene]\n";
    ini += "Title=" + Text(p.Title) + "\n";
    ini += "Description=" + Text(p.Description) + "\n";
    // SceneFolderFiles gives its entries these same three names.
    ini += "Picture=picture.jpg\nMask=mask.png\nThumbnail=thumbnail.jpg\n";
    if (!p.SoundName.empty()) ini += "SoundName=" + Text(p.SoundName) + "\n";
    ini += "WaveRecords=" + std::to_string(p.WaveRecordCount) + "\n";
    ini += "SoundEntries=" + std::string(p.HasSoundEntries ? "1" : "0") + "\n";
    // Trailer goes by its flag, not its length, so a trailer that is present but empty still gets
    // a line; an empty SoundName gets none.
    if (p.HasTrailer) ini += "Trailer=" + Text(p.Trailer) + "\n";
    // The second test keeps the index inside the four records when the count is larger.
    for (int r = 0; r < p.WaveRecordCount && r < 4; ++r) {
        const TWaveParam& w = p.Waves[static_cast<size_t>(r)];
        ini += "\n[Wave" + std::to_string(r + 1) + "]\n";
        ini += Keys(w, WaveFields());
    }
    ini += "\n[Weather]\n" + Keys(p.Weather, WeatherFields());
    if (p.HasSoundEntries) {
        for (int i = 0; i < kSoundSlots; ++i) {
            const TSoundEntry& e = p.Sounds[static_cast<size_t>(i)];
            if (e.IsEmpty()) break;
            ini += "\n[Sound" + std::to_string(i + 1) + "]\n";
            // hasClip may be shorter than the list of sounds; a position past its end counts as
            // having no clip.
            if (static_cast<size_t>(i) < hasClip.size() && hasClip[static_cast<size_t>(i)]) ini += "File=" + ClipFileName(i) + "\n";
            ini += "Name=" + Text(e.Name()) + "\n" + Keys(e, SoundFields());
        }
    }
    return ini;
}

std::vector<ZipEntry> SceneFolderFiles(const ProjectFileData& p, std::span<const std::vector<uint8_t>> clips,
                                       std::vector<uint8_t> maskPng) {
    std::vector<bool> hasClip;
    for (const std::vector<uint8_t>& clip : clips) hasClip.push_back(!clip.empty());
    std::vector<ZipEntry> files;
    const std::string ini = SceneIniText(p, hasClip);
    files.push_back({"scene.ini", std::vector<uint8_t>(ini.begin(), ini.end())});
    files.push_back({"picture.jpg", p.PictureJpeg});
    files.push_back({"thumbnail.jpg", p.ThumbnailJpeg});
    // maskPng is this function's own copy and can be moved, while the pictures belong to `p` and
    // are copied.
    files.push_back({"mask.png", std::move(maskPng)});
    for (int i = 0; i < kSoundSlots && p.HasSoundEntries; ++i) {
        if (p.Sounds[static_cast<size_t>(i)].IsEmpty()) break;
        // A sound without a clip keeps its number: of three sounds with clips for the first and
        // third, the files are sound1.wav and sound3.wav.
        if (static_cast<size_t>(i) < clips.size() && !clips[static_cast<size_t>(i)].empty()) {
            files.push_back({ClipFileName(i), clips[static_cast<size_t>(i)]});
        }
    }
    return files;
}

}  // namespace calmora
