// Scenes and files made by code for the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/writer/ProjectWriter.h"
#include "platform/Bitmap32.h"
#include "platform/Zip.h"

namespace calmora::test {

// A fresh folder that is removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A picture with a distinct colour per pixel: ((x * 7 + y * 13) & 0xFF) in blue, x in green, y in red.
Bitmap32 PatternPicture(int width, int height);
std::vector<uint8_t> JpegOf(const Bitmap32& picture, int quality = 95);
std::vector<uint8_t> SolidJpeg(int width, int height, uint32_t colour);
// The bitmap as an 8-bit RGB PNG file's bytes.
std::vector<uint8_t> PngOf(const Bitmap32& picture);
// The JPEG with an EXIF block (APP1) after its start that gives `orientation`, in Intel or
// Motorola byte order.
std::vector<uint8_t> WithExifOrientation(std::vector<uint8_t> jpeg, int orientation, bool bigEndian = false);

// A complete project: `width` x `height` picture (solid grey JPEG), the given mask runs (or the
// whole picture region 0), four wave records with Period 360.
ProjectFileData SmallProject(int width = 8, int height = 6);

std::string WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::string& path);
// The same for text; a file that cannot be read gives "".
std::string WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderContent(const std::string& folder);

// A zip archive as zip tools write it: every entry deflated (zlib, raw), sizes and CRC in the
// headers, names flagged as UTF-8, and `comment` at its end.
std::vector<uint8_t> DeflatedZip(const std::vector<ZipEntry>& entries, const std::string& comment = "");

// The mask runs of a bitmap given as rows of digits ("0011", "1122", ...).
std::vector<int32_t> RunsOf(const std::vector<std::string>& rows);

// A mask bitmap from rows of digits 0..4.
Bitmap32 MaskOf(const std::vector<std::string>& rows);

// A WAV of any format code and sample width around the given sample bytes; `extensible` writes
// format 0xFFFE with `format` as the sub-format GUID's code.
std::vector<uint8_t> WavOf(int format, int bits, int channels, int sampleRate, const std::vector<uint8_t>& samples,
                           bool extensible = false);

}  // namespace calmora::test
