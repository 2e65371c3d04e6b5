/*
 * Turns a scene.ini and the files it names into an AuthoredScene. Reader loads the text, refuses
 * unknown or repeated names and then hands out checked values. ReadAuthoredScene fills the scene
 * from them in a fixed order: the picture gives the size the mask must have and the pixels of a
 * default thumbnail, and the mask gives the regions that the wave checks need. The first error
 * throws an AuthoringError and no scene is returned; milder findings gather in the Reader and go
 * into the scene at the end.
 */
#include "authoring/reader/SceneIni.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "authoring/writer/ClipConversion.h"
#include "authoring/writer/MaskColours.h"
#include "authoring/writer/MaskEncoder.h"
#include "authoring/reader/Png.h"
#include "authoring/writer/RecordFields.h"
#include "authoring/reader/SceneIniNames.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Jpeg.h"
#include "platform/Orientation.h"
#include "platform/Resize.h"
#include "platform/Wav.h"
#include "scene/uFileIO.h"

namespace calmora {
namespace {

bool EndsWithIgnoreCase(const std::string& s, const std::string& suffix) {
    // The size is compared first, as the subtraction would wrap round for a string shorter than
    // the suffix.
    return s.size() >= suffix.size() && EqualsIgnoreCase(s.substr(s.size() - suffix.size()), suffix);
}

bool IsAbsolute(const std::string& path) {
    // Both slashes and a colon in second place count on every platform, so "C:clip.wav" is taken
    // as absolute too.
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() > 1 && path[1] == ':');
}

// "the character 'x' at position n" of the first character of `utf8` that Windows-1252 cannot
// hold, `bad` being its byte offset; positions count characters from 1.
std::string DescribeCharacter(const std::string& utf8, size_t bad) {
    size_t position = 1;
    for (size_t i = 0; i < bad; ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: with one ASCII
        // letter and one two-byte letter before `bad`, `bad` is 3 and the position is 3.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) ++position;
    }
    size_t end = bad + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    std::string character = utf8.substr(bad, end - bad);
    // A lead byte is 0xC0 or above, so a multi-byte character outside Windows-1252 is shown as
    // itself; a stray continuation byte has no readable form and becomes its hex value.
    if (!Utf8ToCp1252(character) && static_cast<unsigned char>(character[0]) < 0xC0) {
        // A byte that starts no UTF-8 character is shown as its value.
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(character[0]));
        character = hex;
    }
    return "the character '" + character + "' at position " + std::to_string(position);
}

// Wraps the parsed scene.ini so that each failure or warning carries its place in the file. Load
// must run before the getters, which read `ini_`. The SceneFiles is held by reference and must
// outlive the Reader.
class Reader {
public:
    // `folder_` is made from the member `path_`, not from the moved parameter; this works because
    // `path_` is declared, and so initialised, before it.
    Reader(const SceneFiles& files, std::string path) : files_(files), path_(std::move(path)), folder_(FolderOf(path_)) {}

    // "file:line: [section] key" with the parts that are known.
    std::string Where(int line, const std::string& section, const std::string& key) const {
        std::string where = path_;
        if (line > 0) where += ":" + std::to_string(line);
        if (!section.empty()) where += ": [" + section + "]";
        if (!key.empty()) where += (section.empty() ? ": " : " ") + key;
        return where;
    }

    // The line of the key, else of its section's header.
    int LineFor(const std::string& section, const std::string& key) const {
        const int line = key.empty() ? 0 : ini_.LineOf(section, key);
        return line > 0 ? line : ini_.LineOfSection(section);
    }

    // [[noreturn]] lets callers such as Png end in a failure without a return value, and lets Int
    // and Text use an optional right after the check that calls Fail.
    [[noreturn]] void FailAt(int line, const std::string& section, const std::string& key, const std::string& what) const {
        throw AuthoringError(Where(line, section, key) + ": " + what);
    }

    [[noreturn]] void Fail(const std::string& section, const std::string& key, const std::string& what) const {
        FailAt(LineFor(section, key), section, key, what);
    }

    // Uses the same wording of the place as Fail but goes on reading; the texts wait here until
    // TakeWarnings, and are lost if a later step throws.
    void Warn(const std::string& section, const std::string& key, const std::string& what) {
        warnings_.push_back(Where(LineFor(section, key), section, key) + ": " + what);
    }

    void Load() {
        std::vector<uint8_t> bytes;
        if (!files_.Read(path_, bytes)) Fail("", "", "cannot be read");
        std::string text(bytes.begin(), bytes.end());
        // A UTF-8 byte order mark would otherwise count as part of the first line, usually a
        // section header.
        if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
        ini_.LoadFromText(text);
        // Runs before the test for [Scene], so that a misspelt [Scen] is reported as unknown with
        // the suggestion Scene rather than as a missing section.
        CheckNames();
        if (!ini_.HasSection("Scene")) Fail("Scene", "", "the section is missing");
    }

    // Every line is a known section or key, given once: a misspelt key would otherwise leave its
    // value at 0 without a word, and of a key given twice only the first counts.
    void CheckNames() const {
        struct Seen {
            std::string Name;
            int Line;
        };
        std::vector<Seen> sections;
        std::vector<Seen> keys;  // of the current section
        std::optional<std::vector<std::string>> known;
        bool ignored = false;  // the keys of an unknown or repeated section are not checked
        for (const IniFile::Entry& e : ini_.Entries()) {
            if (e.Stray) FailAt(e.Line, "", "", "the line is neither a [Section], a Key=Value nor a ; comment");
            // An entry without a key is a section header. It sets `known` and empties `keys`, so
            // the same key name may appear once in each section.
            if (e.Key.empty()) {
                for (const Seen& s : sections) {
                    if (EqualsIgnoreCase(s.Name, e.Section)) {
                        FailAt(e.Line, e.Section, "", "the section is given twice (first at line " + std::to_string(s.Line) + ")");
                    }
                }
                known = KnownKeysOf(e.Section);
                if (!known) FailAt(e.Line, e.Section, "", "unknown section" + Suggest(e.Section, KnownSections()));
                sections.push_back({e.Section, e.Line});
                keys.clear();
                ignored = false;
                continue;
            }
            // Also guards the use of `known` below, which has no value until the first header has
            // been accepted.
            if (sections.empty()) FailAt(e.Line, "", e.Key, "the key comes before any [Section]");
            if (ignored) continue;
            if (std::none_of(known->begin(), known->end(), [&](const std::string& k) { return EqualsIgnoreCase(k, e.Key); })) {
                FailAt(e.Line, e.Section, e.Key, "unknown key" + Suggest(e.Key, *known));
            }
            for (const Seen& k : keys) {
                if (EqualsIgnoreCase(k.Name, e.Key)) {
                    FailAt(e.Line, e.Section, e.Key, "the key is given twice (first at line " + std::to_string(k.Line) + ")");
                }
            }
            keys.push_back({e.Key, e.Line});
        }
    }

    static std::string Suggest(const std::string& name, const std::vector<std::string>& candidates) {
        const std::string nearest = NearestName(name, candidates);
        return nearest.empty() ? "" : "; did you mean " + nearest + "?";
    }

    int32_t Int(const std::string& section, const std::string& key, int32_t fallback, int64_t lo = INT32_MIN,
                int64_t hi = INT32_MAX) const {
        // Only a missing key gives the fallback, which is not range-checked; text that is no
        // integer is an error, never a silent default.
        const auto text = ini_.Find(section, key);
        if (!text) return fallback;
        const auto value = ParseIniInteger(*text);
        if (!value) Fail(section, key, "\"" + *text + "\" is not an integer");
        // Both limits are inclusive. They are 64-bit so that a field's stored range may reach
        // beyond int32_t without being cut.
        if (*value < lo || *value > hi) {
            Fail(section, key, std::to_string(*value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        }
        return *value;
    }

    // Every field of a record from its section, in the table's order; a missing key is 0.
    template <class Record>
    void ReadRecord(const std::string& section, Record& record, std::span<const RecordField<Record>> fields) const {
        for (const RecordField<Record>& field : fields) {
            // The limits are those of the stored form, not the narrower range an editor might
            // offer. The table's names are the keys, so a field added there is read here without a
            // change.
            field.Set(record, Int(section, std::string(field.Info.Name), 0, field.Info.Stored.Min, field.Info.Stored.Max));
        }
    }

    std::string Text(const std::string& section, const std::string& key) const {
        // Escapes are resolved before the conversion, so the result is in Windows-1252 with line
        // breaks as CR LF, ready for the project's text fields.
        const std::string raw = ini_.ReadString(section, key, "");
        const std::string utf8 = UnescapeText(raw);
        const auto cp = Utf8ToCp1252(utf8);
        if (!cp) {
            // Positions count in the value as written, unless only an escape makes it unusable.
            size_t bad = 0;
            std::string what;
            // The raw text is tried first because escapes shift positions: a bad character after
            // an escaped backslash is at position 3 as written but at 2 once unescaped.
            if (!Utf8ToCp1252(raw, &bad)) {
                what = DescribeCharacter(raw, bad);
            } else {
                Utf8ToCp1252(utf8, &bad);
                what = DescribeCharacter(utf8, bad);
            }
            Fail(section, key, what + " cannot be stored in Windows-1252");
        }
        return *cp;
    }

    std::string PathOf(const std::string& section, const std::string& key) const {
        // Read without UnescapeText, so the backslashes of a Windows path stay as they are. An
        // empty result means that no file is named; the caller decides whether that is an error.
        const std::string value = ini_.ReadString(section, key, "");
        if (value.empty()) return {};
        return IsAbsolute(value) ? value : folder_ + value;
    }

    std::vector<uint8_t> FileBytes(const std::string& section, const std::string& key, const std::string& path) const {
        std::vector<uint8_t> bytes;
        if (!files_.Read(path, bytes)) Fail(section, key, "cannot read " + path);
        return bytes;
    }

    Bitmap32 Png(const std::string& section, const std::string& key, const std::string& path) const {
        // Read outside the try, so that a file that cannot be read keeps its own message and is
        // not wrapped a second time.
        const std::vector<uint8_t> bytes = FileBytes(section, key, path);
        try {
            return DecodePng(bytes, path);
        } catch (const std::exception& e) {
            Fail(section, key, e.what());
        }
    }

    const IniFile& Ini() const { return ini_; }
    // Moves the list out, so it is taken once, after the last check that may warn.
    std::vector<std::string> TakeWarnings() { return std::move(warnings_); }

private:
    const SceneFiles& files_;
    std::string path_;
    std::string folder_;
    IniFile ini_;
    std::vector<std::string> warnings_;
};

}  // namespace

// Works from left to right and consumes each pair whole, so two backslashes followed by n give one
// backslash and the letter n, not a line break.
std::string UnescapeText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == 'n') {
            out += "\r\n";
            ++i;
        } else if (next == '\\') {
            out += '\\';
            // Both hex digits must be there: `i + 3` is the index of the second one. For "\x41" at
            // the end of the text, i is size - 4 and the test just passes, giving the byte 0x41.
            ++i;
        } else if (next == 'x' && i + 3 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            // An unknown or incomplete escape keeps its backslash; the next character is then
            // copied in the next round as an ordinary one.
            out += text[i];
        }
    }
    return out;
}

AuthoredScene ReadAuthoredScene(const std::string& iniPath, const AuthoringOptions& options) {
    // The temporary FolderFiles lives until the whole call has returned, which is as long as the
    // Reader inside refers to it.
    return ReadAuthoredScene(FolderFiles(), iniPath, options);
}

AuthoredScene ReadAuthoredScene(const SceneFiles& files, const std::string& iniPath, const AuthoringOptions& options) {
    Reader reader(files, iniPath);
    reader.Load();
    AuthoredScene scene;
    ProjectFileData& p = scene.Project;
    p.Title = reader.Text("Scene", "Title");
    p.Description = reader.Text("Scene", "Description");
    p.SoundName = reader.Text("Scene", "SoundName");
    // Without the key all four wave records are stored, and the check for sections beyond the
    // count has nothing to refuse.
    p.WaveRecordCount = reader.Int("Scene", "WaveRecords", 4, 0, 4);
    p.HasSoundEntries = reader.Int("Scene", "SoundEntries", 1, 0, 1) != 0;
    // Find tells a missing key from an empty one: "Trailer=" still stores a trailer, of no text.
    if (const auto trailer = reader.Ini().Find("Scene", "Trailer")) {
        p.HasTrailer = true;
        p.Trailer = reader.Text("Scene", "Trailer");
        if (!p.HasSoundEntries) reader.Fail("Scene", "Trailer", "a trailer needs SoundEntries=1");
    }

    // Picture: a JPEG is kept byte for byte, a PNG is encoded.
    const std::string picturePath = reader.PathOf("Scene", "Picture");
    if (picturePath.empty()) reader.Fail("Scene", "Picture", "no picture is named");
    Bitmap32 picture;
    if (EndsWithIgnoreCase(picturePath, ".png")) {
        picture = reader.Png("Scene", "Picture", picturePath);
        p.PictureJpeg = EncodeJpeg(picture, 95, false);
    } else {
        p.PictureJpeg = reader.FileBytes("Scene", "Picture", picturePath);
        try {
            // The pixels are not stored. Decoding proves the file usable and supplies the size for
            // the mask check and the source of a default thumbnail.
            DecodeJpeg(p.PictureJpeg.data(), p.PictureJpeg.size(), picture);
        } catch (const std::exception& e) {
            reader.Fail("Scene", "Picture", picturePath + " is not a usable JPEG (" + e.what() + ")");
        }
        const int orientation = ExifOrientation(p.PictureJpeg.data(), p.PictureJpeg.size());
        // Only a warning, as the pixels are not turned: a photo stored as 4000 x 3000 needs a mask
        // of 4000 x 3000 even when its orientation asks for a quarter turn.
        if (orientation != 1) reader.Warn("Scene", "Picture", picturePath + ": " + DescribeOrientation(orientation));
    }

    const std::string maskPath = reader.PathOf("Scene", "Mask");
    if (maskPath.empty()) reader.Fail("Scene", "Mask", "no mask is named");
    Bitmap32 mask = reader.Png("Scene", "Mask", maskPath);
    if (mask.Width() != picture.Width() || mask.Height() != picture.Height()) {
        reader.Fail("Scene", "Mask",
                    "the mask is " + std::to_string(mask.Width()) + " x " + std::to_string(mask.Height()) +
                        " but the picture is " + std::to_string(picture.Width()) + " x " + std::to_string(picture.Height()));
    }
    // Snapping has to come before the search for stray colours, which would refuse the very pixels
    // it maps. The note is added even when the count is 0.
    if (options.SnapMask) {
        const int64_t snapped = SnapMaskColours(mask);
        scene.Notes.push_back(maskPath + ": " + std::to_string(snapped) + " pixel" + (snapped == 1 ? "" : "s") +
                              " snapped to the nearest region colour");
    }
    const OffColours off = FindOffColours(mask);
    if (off.Count > 0) reader.Fail("Scene", "Mask", maskPath + ": " + DescribeOffColours(off));
    p.MaskRuns = EncodeMask(mask);
    Bitmap32 decoded;
    // The runs are decoded again for the returned bits alone, bit r standing for region r + 1: a
    // mask with regions 1 and 3 gives 5.
    const unsigned regions = DecodeMask(p.MaskRuns, decoded);

    const std::string thumbPath = reader.PathOf("Scene", "Thumbnail");
    if (thumbPath.empty()) {
        // Only a thumbnail made here is set to 80 x 60; one that is named keeps its own size, and
        // a JPEG is stored byte for byte.
        Bitmap32 thumb(80, 60, kWhite);
        ResizeBilinear(picture, thumb);
        p.ThumbnailJpeg = EncodeJpeg(thumb, 90, true);
    } else if (EndsWithIgnoreCase(thumbPath, ".png")) {
        p.ThumbnailJpeg = EncodeJpeg(reader.Png("Scene", "Thumbnail", thumbPath), 90, true);
    } else {
        p.ThumbnailJpeg = reader.FileBytes("Scene", "Thumbnail", thumbPath);
        try {
            ReadJpegSize(p.ThumbnailJpeg.data(), p.ThumbnailJpeg.size());
        } catch (const std::exception& e) {
            reader.Fail("Scene", "Thumbnail", thumbPath + " is not a usable JPEG (" + e.what() + ")");
        }
    }

    for (int r = 0; r < 4; ++r) {
        const std::string s = "Wave" + std::to_string(r + 1);
        TWaveParam& w = p.Waves[static_cast<size_t>(r)];
        reader.ReadRecord(s, w, WaveFields());
        if (r >= p.WaveRecordCount) {
            // A section past the count would be dropped without a word, so it is refused: with
            // WaveRecords=2, [Wave3] fails.
            if (reader.Ini().HasSection(s)) reader.Fail("Scene", "WaveRecords", "[" + s + "] lies beyond the records stored");
            w = TWaveParam{};
        }
        for (const RecordField<TWaveParam>& field : WaveFields()) {
            // Such a field may be 0 in a record whose region is not painted. As a missing key
            // reads as 0, painting a region without giving its section these keys fails here.
            if (field.Info.PositiveWhereUsed && (regions & (1u << r)) != 0 && field.Get(w) <= 0) {
                reader.Fail(s, std::string(field.Info.Name), "must be greater than 0: the mask uses region " + std::to_string(r + 1));
            }
        }
        // With Jitter at 0 the water needs an amplitude and at least one ripple to move. Still
        // water can be stored, so this only warns, and once per region.
        if ((regions & (1u << r)) != 0 && w.Jitter == 0) {
            const std::string still = ": the water of region " + std::to_string(r + 1) + " will not move";
            if (w.Amplitude == 0) {
                reader.Warn(s, "Amplitude", "0 with Jitter=0" + still);
            } else if (w.HorzRipple == 0 && w.VertRipple == 0) {
                reader.Warn(s, "HorzRipple", "HorzRipple and VertRipple are both 0 with Jitter=0" + still);
            }
        }
    }

    TWeatherParam& weather = p.Weather;
    reader.ReadRecord("Weather", weather, WeatherFields());
    // An unknown kind is packed as it stands. The count and drop length are checked only for the
    // kind that uses them, so values left over from another kind cause no warning.
    if (weather.Kind < kWeatherNone || weather.Kind > kWeatherRain) {
        reader.Warn("Weather", "Kind", std::to_string(weather.Kind) + " is neither 0 (none), 1 (snow) nor 2 (rain): no weather will be seen");
    } else if (weather.Kind == kWeatherRain) {
        if (weather.Count <= 0) reader.Warn("Weather", "Count", std::to_string(weather.Count) + " drops: no rain will be seen");
        if (weather.DropLength == 0) reader.Warn("Weather", "DropLength", "0 draws drops of no length: no rain will be seen");
    } else if (weather.Kind == kWeatherSnow && weather.Count <= 0) {
        reader.Warn("Weather", "Count", std::to_string(weather.Count) + " flakes: no snow will be seen");
    }

    for (int i = 0; i < 8; ++i) {
        const std::string s = "Sound" + std::to_string(i + 1);
        if (!reader.Ini().HasSection(s)) {
            // A gap ends the list, but a later section must not be lost silently: with [Sound1]
            // and [Sound3], the missing [Sound2] is found first and the error is placed at
            // [Sound3].
            for (int j = i + 1; j < 8; ++j) {
                if (reader.Ini().HasSection("Sound" + std::to_string(j + 1))) {
                    reader.Fail("Sound" + std::to_string(j + 1), "", "sounds must follow one another from [Sound1]; [" + s + "] is missing");
                }
            }
            break;
        }
        if (!p.HasSoundEntries) reader.Fail(s, "", "SoundEntries=0 stores no sound entries");
        TSoundEntry& e = p.Sounds[static_cast<size_t>(i)];
        const std::string file = reader.PathOf(s, "File");
        std::string name = reader.Text(s, "Name");
        std::vector<uint8_t> clip;
        if (!file.empty() && options.ReadClips) {
            clip = reader.FileBytes(s, "File", file);
            std::string was;
            // Conversion comes before ParseWav, so that what is checked is the clip as it will be
            // stored.
            if (auto converted = ConvertClipTo16Bit(clip, was)) {
                clip = std::move(*converted);
                scene.Notes.push_back(file + ": " + was + " converted to 16-bit PCM");
            }
            try {
                ParseWav(clip.data(), clip.size());
            } catch (const WavError& err) {
                reader.Fail(s, "File", file + ": " + err.what());
            }
        }
        if (!file.empty()) {
            // A given Name wins over the file's. The file's name is used even when ReadClips is
            // false, so listing a scene shows the same names as packing it.
            if (name.empty()) {
                const auto base = Utf8ToCp1252(NameOf(file));
                if (!base) reader.Fail(s, "File", "the file name cannot be stored in Windows-1252");
                name = *base;
            }
        }
        if (name.empty()) reader.Fail(s, "File", "a sound needs a File (or at least a Name)");
        // The name is in Windows-1252 by now, one byte per character, so its size is its length in
        // characters; a name taken from the file is held to the same limit.
        if (name.size() > 255) reader.Fail(s, "Name", "longer than 255 characters");
        e.SetName(name);
        reader.ReadRecord(s, e, SoundFields());
        // Pushed for each sound, empty when there is no file or clips are not read, so that
        // Clips[i] belongs to Sounds[i].
        scene.Clips.push_back(std::move(clip));
    }
    scene.Warnings = reader.TakeWarnings();
    return scene;
}

}  // namespace calmora
