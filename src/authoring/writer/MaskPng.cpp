/*
 * Builds a complete indexed-colour PNG in memory. MaskPng lays out the rows, Stored wraps them in
 * a zlib stream without compressing, and Chunk frames each part with its length and checksum. The
 * order of the chunks matters: the palette has to precede the image data, and IEND closes the
 * file.
 */
#include "authoring/writer/MaskPng.h"

#include <stdexcept>
#include <string>

#include "platform/Zip.h"
#include "scene/uFileIO.h"

namespace calmora {
namespace {

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, but the CRC covers the type letters as well, hence the joined
// buffer. `type` must have at least four characters.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBig32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    PutBig32(png, Crc32(typed));
}

// A zlib stream of stored blocks around `raw`.
std::vector<uint8_t> Stored(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a deflate stream
    // needs.
    do {
        // A stored block's length field has 16 bits: 70000 bytes become blocks of 65535 and 4465.
        const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        // The length is repeated with its bits inverted, as the format requires, low byte first
        // like the length itself.
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the unwrapped bytes; unlike the block lengths it goes out high byte first.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<uint8_t> MaskPng(std::span<const uint8_t> regions, int width, int height) {
    if (width <= 0 || height <= 0 || regions.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw std::invalid_argument("mask of " + std::to_string(width) + " x " + std::to_string(height) + " with " +
                                    std::to_string(regions.size()) + " pixels");
    }
    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, static_cast<uint32_t>(width));
    PutBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette, no interlace
    Chunk(png, "IHDR", header);
    std::vector<uint8_t> palette;
    // Palette entry r is the colour of region r, so region numbers can serve directly as pixel
    // values.
    for (int r = 0; r <= 4; ++r) {
        const uint32_t c = RegionToColor(r);
        palette.insert(palette.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
    Chunk(png, "PLTE", palette);
    std::vector<uint8_t> raw;
    raw.reserve(regions.size() + static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = regions.subspan(static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width));
        // A number above 4 would point past the palette, so it is written as land.
        for (const uint8_t r : row) raw.push_back(r <= 4 ? r : 0);
    }
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace calmora
