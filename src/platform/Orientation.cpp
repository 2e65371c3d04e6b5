/*
 * Finds the EXIF orientation of a JPEG, words it for the user and can turn the pixels to match.
 * ExifOrientation walks the JPEG's segments to the EXIF block and hands it to FromTiff, which
 * searches the first directory for the tag. Data that is damaged or lacks the tag counts as 1,
 * upright, so callers need no error path.
 */
#include "platform/Orientation.h"

#include <cstring>

namespace calmora {
namespace {

// Reads a TIFF number in the block's byte order; the caller checks the bounds.
uint32_t Read(const uint8_t* p, int bytes, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        // Takes the most significant byte first in either order: 01 12 big-endian and 12 01
        // little-endian both give 0x0112.
        const uint32_t byte = p[bigEndian ? i : bytes - 1 - i];
        value = (value << 8) | byte;
    }
    return value;
}

// The orientation tag of IFD0 in a TIFF block; 1 when it has none.
int FromTiff(const uint8_t* tiff, size_t size) {
    if (size < 8) return 1;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
        return 1;
    }
    if (Read(tiff + 2, 2, bigEndian) != 42) return 1;
    const uint32_t ifd = Read(tiff + 4, 4, bigEndian);
    // The size is at least 8 here, so the subtraction cannot wrap; the test leaves room for the
    // two-byte entry count.
    if (ifd > size - 2) return 1;
    const uint32_t count = Read(tiff + ifd, 2, bigEndian);
    for (uint32_t i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the count: with the directory at 8, the second entry starts
        // at 8 + 2 + 12 = 22.
        const size_t entry = ifd + 2 + size_t{i} * 12;
        if (entry + 12 > size) return 1;
        if (Read(tiff + entry, 2, bigEndian) != 0x0112) continue;
        const uint32_t type = Read(tiff + entry + 2, 2, bigEndian);
        if (type != 3) return 1;  // SHORT
        // A SHORT fills the first two bytes of the four-byte value field in both byte orders.
        const uint32_t value = Read(tiff + entry + 8, 2, bigEndian);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

int ExifOrientation(const uint8_t* data, size_t size) {
    if (data == nullptr || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
    size_t at = 2;
    // The marker segments before the picture data; EXIF is an APP1 among them.
    while (at + 4 <= size && data[at] == 0xFF) {
        const uint8_t marker = data[at + 1];
        if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
        // Segment lengths are big-endian whatever the TIFF block uses, and count their own two
        // bytes but not the marker. A length of 16 means 14 bytes of body and the next marker 18
        // bytes on.
        const size_t length = (size_t{data[at + 2]} << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size) break;
        const uint8_t* body = data + at + 4;
        const size_t bodySize = length - 2;
        // APP1 also carries other data such as XMP, hence the signature test; the first EXIF block
        // decides.
        if (marker == 0xE1 && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) return FromTiff(body + 6, bodySize - 6);
        at += 2 + length;
    }
    return 1;
}

std::string DescribeOrientation(int orientation) {
    // Indexed by the orientation itself; entry 0 only fills the gap, as the range test below lets
    // 1 to 8 through.
    static const char* const kMeaning[] = {"upright", "upright", "mirrored", "turned half round", "upside down",
                                           "mirrored across the diagonal", "to be turned a quarter clockwise",
                                           "mirrored across the other diagonal", "to be turned a quarter anticlockwise"};
    const char* meaning = orientation >= 1 && orientation <= 8 ? kMeaning[orientation] : "unknown";
    return "the camera marked it " + std::string(meaning) + " (EXIF orientation " + std::to_string(orientation) +
           "), but screensavers show a picture as stored: it will look as it does here; rotate it to turn the "
           "pixels themselves";
}

// Walks the output and fetches each pixel's source, so every output pixel is written once.
// Orientation 1 and values out of range give a plain copy.
Bitmap32 Oriented(const Bitmap32& picture, int orientation) {
    const int w = picture.Width();
    const int h = picture.Height();
    if (orientation < 2 || orientation > 8) return picture;
    // Orientations 5 to 8 exchange rows and columns, so width and height change places.
    const bool swaps = orientation >= 5;
    Bitmap32 out;
    out.SetSizeForOverwrite(swaps ? h : w, swaps ? w : h);
    for (int y = 0; y < out.Height(); ++y) {
        uint32_t* row = out.Row(y);
        for (int x = 0; x < out.Width(); ++x) {
            // For orientation 6 and a 3 x 2 picture the output is 2 x 3: its top left pixel comes
            // from (0, 1), the source's bottom left, and its top right from (0, 0), a quarter turn
            // clockwise.
            int sx = x;
            int sy = y;
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                default: sx = w - 1 - y; sy = x; break;  // 8
            }
            row[x] = picture.Pixel(sx, sy);
        }
    }
    return out;
}

}  // namespace calmora
