/*
 * Makes the pictures, masks, projects and encoded files that tests feed to the code under test.
 * The zip, WAV and EXIF data are put together field by field, which lets a test pick variants such
 * as byte order or an extensible header, while JPEG and PNG go through the program's own encoders.
 * The bitmap builders feed those encoders and the mask encoder, and SmallProject combines them
 * into a scene. The file helpers work on whole files, and TempDir gives them a folder that lives
 * as long as the object.
 */
#include "support/Fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <zlib.h>

#include "authoring/writer/MaskEncoder.h"
#include "authoring/reader/Png.h"
#include "platform/FileSystem.h"
#include "platform/Jpeg.h"
#include "platform/LittleEndian.h"
#include "scene/uFileIO.h"

namespace calmora::test {

TempDir::TempDir() {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string;
    // afterwards the string holds the real name of the folder it made.
    std::string pattern = (std::filesystem::temp_directory_path() / "calmora-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Bitmap32 PatternPicture(int width, int height) {
    Bitmap32 b(width, height, kBlack);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel (2, 1) becomes 0x0001021B: red 1, green 2, blue 2 * 7 + 13 = 27. Each channel
            // wraps at 256.
            b.Row(y)[x] = (static_cast<uint32_t>(y & 0xFF) << 16) | (static_cast<uint32_t>(x & 0xFF) << 8) |
                          static_cast<uint32_t>((x * 7 + y * 13) & 0xFF);
        }
    }
    return b;
}

std::vector<uint8_t> JpegOf(const Bitmap32& picture, int quality) { return EncodeJpeg(picture, quality, false); }

std::vector<uint8_t> WithExifOrientation(std::vector<uint8_t> jpeg, int orientation, bool bigEndian) {
    const auto v = static_cast<uint8_t>(orientation);
    // Both variants are the same 26 bytes of TIFF: an 8-byte header, an entry count of 1, one
    // 12-byte entry for tag 0x0112 holding a single 16-bit value, and a zero offset that ends the
    // list.
    const std::vector<uint8_t> tiff =
        bigEndian ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, v, 0, 0, 0, 0, 0, 0}
                  : std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, v, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> segment{0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // The length counts its own two bytes but not the two marker bytes: 36 - 2 = 34. JPEG stores
    // it high byte first, whichever order the TIFF block uses.
    const size_t length = segment.size() - 2;
    segment[2] = static_cast<uint8_t>(length >> 8);
    segment[3] = static_cast<uint8_t>(length);
    // Goes in right behind the two-byte start marker, so the input must hold at least those two
    // bytes.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t colour) { return JpegOf(Bitmap32(width, height, colour)); }

std::vector<uint8_t> DeflatedZip(const std::vector<ZipEntry>& entries, const std::string& comment) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const ZipEntry& e : entries) {
        // Sized for the worst case, because the single deflate call below has to finish the whole
        // entry in one go.
        std::vector<uint8_t> packed(compressBound(static_cast<uLong>(e.Bytes.size())) + 16);
        z_stream stream{};
        // Negative window bits give a raw deflate stream, without the zlib header and checksum
        // that zip entries do not carry.
        deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stream.next_in = const_cast<Bytef*>(e.Bytes.data());
        stream.avail_in = static_cast<uInt>(e.Bytes.size());
        stream.next_out = packed.data();
        stream.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
        packed.resize(stream.total_out);
        deflateEnd(&stream);
        // Taken before the local header is appended, since the directory must point at the start
        // of that header.
        const auto offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = Crc32(e.Bytes);
        // Local and central headers share their middle fields, so one lambda writes both. The
        // central form adds a second version word in front, and the zeroed attributes and the
        // offset behind.
        auto header = [&](std::vector<uint8_t>& to, bool central) {
            AppendLe32(to, central ? 0x02014B50u : 0x04034B50u);
            if (central) AppendLe16(to, 20);
            // Version 2.0 needed, flag bit 11 for UTF-8 names, method 8 for deflate, then time and
            // date. 0x21 is the first day a DOS date can express.
            for (const uint16_t v : {uint16_t{20}, uint16_t{1u << 11}, uint16_t{8}, uint16_t{0}, uint16_t{0x21}}) AppendLe16(to, v);
            AppendLe32(to, crc);
            AppendLe32(to, static_cast<uint32_t>(packed.size()));
            AppendLe32(to, static_cast<uint32_t>(e.Bytes.size()));
            AppendLe16(to, static_cast<uint16_t>(e.Name.size()));
            AppendLe16(to, 0);
            if (central) {
                for (int i = 0; i < 4; ++i) AppendLe16(to, 0);  // comment, disk, internal attributes...
                AppendLe16(to, 0);  // ...and the external ones (two words)
                AppendLe32(to, offset);
            }
            to.insert(to.end(), e.Name.begin(), e.Name.end());
        };
        header(out, false);
        out.insert(out.end(), packed.begin(), packed.end());
        header(directory, true);
    }
    // Must be read before the directory is appended, as the end record stores where the directory
    // begins.
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    AppendLe32(out, 0x06054B50u);
    AppendLe16(out, 0);
    AppendLe16(out, 0);
    // The entry count appears twice, for this disk and for the whole archive; with one disk they
    // are equal.
    AppendLe16(out, static_cast<uint16_t>(entries.size()));
    AppendLe16(out, static_cast<uint16_t>(entries.size()));
    AppendLe32(out, static_cast<uint32_t>(directory.size()));
    AppendLe32(out, directoryOffset);
    AppendLe16(out, static_cast<uint16_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
}

std::vector<uint8_t> PngOf(const Bitmap32& picture) {
    // WritePng writes to a path, so the picture takes a detour through a folder that is removed on
    // return, after the bytes have been read back.
    const TempDir dir;
    WritePng(dir / "picture.png", picture);
    return ReadFile(dir / "picture.png");
}

ProjectFileData SmallProject(int width, int height) {
    ProjectFileData p;
    p.Title = "Small";
    p.Description = "A small scene";
    p.ThumbnailJpeg = SolidJpeg(4, 3, 0x00808080);
    p.PictureJpeg = SolidJpeg(width, height, 0x00808080);
    // Width, height, then one run that puts all pixels in region 0: 8 x 6 gives {8, 6, 480}.
    p.MaskRuns = {width, height, width * height * 10};
    for (auto& w : p.Waves) w.Period = 360;
    p.WaveRecordCount = 4;
    return p;
}

// Throws when the write fails and otherwise hands the path back, so a call can stand directly
// where a path is wanted.
std::string WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteWholeFile(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
    return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

std::string WriteText(const std::string& path, const std::string& text) {
    return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
}

std::vector<std::string> FolderContent(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so tests can compare the list only once it is sorted.
    std::sort(names.begin(), names.end());
    return names;
}

Bitmap32 MaskOf(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    // The first row sets the width, so the later rows must be at least as long. No rows give an
    // empty 0 x 0 mask.
    const int w = h > 0 ? static_cast<int>(rows[0].size()) : 0;
    Bitmap32 mask(w, h, kBlack);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) mask.Row(y)[x] = RegionToColor(rows[static_cast<size_t>(y)][static_cast<size_t>(x)] - '0');
    }
    return mask;
}

std::vector<int32_t> RunsOf(const std::vector<std::string>& rows) { return EncodeMask(MaskOf(rows)); }

std::vector<uint8_t> WavOf(int format, int bits, int channels, int sampleRate, const std::vector<uint8_t>& samples,
                           bool extensible) {
    const uint32_t formatBytes = extensible ? 40 : 16;
    // Bytes per sample frame: 2 channels of 16 bits give 4. The byte rate below is this times the
    // sample rate.
    const auto block = static_cast<uint16_t>(channels * bits / 8);
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the first 8 bytes: 200 sample bytes behind a plain 16-byte format
    // block give 4 + 8 + 16 + 8 + 200 = 236.
    AppendLe32(out, static_cast<uint32_t>(4 + 8 + formatBytes + 8 + samples.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLe32(out, formatBytes);
    AppendLe16(out, static_cast<uint16_t>(extensible ? 0xFFFE : format));
    AppendLe16(out, static_cast<uint16_t>(channels));
    AppendLe32(out, static_cast<uint32_t>(sampleRate));
    AppendLe32(out, static_cast<uint32_t>(sampleRate) * block);
    AppendLe16(out, block);
    AppendLe16(out, static_cast<uint16_t>(bits));
    if (extensible) {
        AppendLe16(out, 22);                                  // extension size
        AppendLe16(out, static_cast<uint16_t>(bits));         // valid bits
        AppendLe32(out, channels == 1 ? 0x4u : 0x3u);         // speaker mask
        // The code fills the first two bytes of the GUID and the 14 fixed ones complete it. With
        // the valid bits and the speaker mask that makes the 2 + 4 + 16 = 22 bytes announced
        // above.
        AppendLe16(out, static_cast<uint16_t>(format));       // the sub-format GUID
        out.insert(out.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendLe32(out, static_cast<uint32_t>(samples.size()));
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

}  // namespace calmora::test
