#include "authoring/Gif.h"

#include <algorithm>
#include <array>

#include "platform/FileSystem.h"

namespace calmora {
namespace {

inline int Key15(uint32_t p) { return static_cast<int>(((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F)); }

void Append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(bytes[i]);
}

void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Variable-width LZW of 8-bit indices, as GIF wants it.
void Lzw(const std::vector<uint8_t>& indices, std::vector<uint8_t>& out) {
    constexpr int kMinCode = 8;
    constexpr int kClear = 1 << kMinCode;
    constexpr int kEnd = kClear + 1;
    out.push_back(kMinCode);
    std::vector<uint8_t> block;
    uint32_t bits = 0;
    int bitCount = 0;
    int codeSize = kMinCode + 1;
    auto emit = [&](int code) {
        bits |= static_cast<uint32_t>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            block.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
            if (block.size() == 255) {
                out.push_back(255);
                Append(out, block.data(), block.size());
                block.clear();
            }
        }
    };
    // Dictionary: (prefix code, byte) -> code, as a flat table of 4096 x 256.
    std::vector<uint16_t> table(size_t{4096} * 256, 0);
    int next = kEnd + 1;
    emit(kClear);
    int prefix = -1;
    for (const uint8_t c : indices) {
        if (prefix < 0) {
            prefix = c;
            continue;
        }
        const size_t slot = static_cast<size_t>(prefix) * 256 + c;
        if (table[slot] != 0) {
            prefix = table[slot];
            continue;
        }
        emit(prefix);
        if (next < 4096) {
            table[slot] = static_cast<uint16_t>(next);
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
            ++next;
        } else {
            emit(kClear);
            std::fill(table.begin(), table.end(), 0);
            next = kEnd + 1;
            codeSize = kMinCode + 1;
        }
        prefix = c;
    }
    if (prefix >= 0) emit(prefix);
    emit(kEnd);
    if (bitCount > 0) block.push_back(static_cast<uint8_t>(bits & 0xFF));
    if (!block.empty()) {
        out.push_back(static_cast<uint8_t>(block.size()));
        Append(out, block.data(), block.size());
    }
    out.push_back(0);
}

}  // namespace

GifWriter::GifWriter(int width, int height, int delayCentiseconds) : width_(width), height_(height), delay_(delayCentiseconds) {
    const uint8_t header[] = {'G', 'I', 'F', '8', '9', 'a'};
    Append(out_, header, sizeof header);
    Put16(out_, width_);
    Put16(out_, height_);
}

void GifWriter::BuildPalette(const Bitmap32& frame) {
    // The 256 most frequent 15-bit colours of the first frame (at least one of each coarse cube
    // cell so that later frames find a near colour), then a lookup for every 15-bit colour.
    std::vector<uint32_t> counts(32768, 0);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) ++counts[static_cast<size_t>(Key15(frame.Pixel(x, y)))];
    }
    std::vector<int> keys(32768);
    for (int i = 0; i < 32768; ++i) keys[static_cast<size_t>(i)] = i;
    std::sort(keys.begin(), keys.end(), [&](int a, int b) { return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)]; });
    palette_.clear();
    // 27 fixed colours cover the cube corners and middles (white snow, grey rain).
    for (int r = 0; r < 3; ++r)
        for (int g = 0; g < 3; ++g)
            for (int b = 0; b < 3; ++b) palette_.push_back((static_cast<uint32_t>(r * 127) << 16) | (static_cast<uint32_t>(g * 127) << 8) | static_cast<uint32_t>(b * 127));
    for (size_t i = 0; i < keys.size() && palette_.size() < 256; ++i) {
        if (counts[static_cast<size_t>(keys[i])] == 0) break;
        const int k = keys[i];
        const uint32_t r = ((k >> 10) & 31) * 255 / 31;
        const uint32_t g = ((k >> 5) & 31) * 255 / 31;
        const uint32_t b = (k & 31) * 255 / 31;
        palette_.push_back((r << 16) | (g << 8) | b);
    }
    while (palette_.size() < 256) palette_.push_back(0);
    lookup_.assign(32768, 0);
    for (int k = 0; k < 32768; ++k) {
        const int r = ((k >> 10) & 31) * 255 / 31;
        const int g = ((k >> 5) & 31) * 255 / 31;
        const int b = (k & 31) * 255 / 31;
        int best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            const uint32_t p = palette_[static_cast<size_t>(i)];
            const int dr = static_cast<int>((p >> 16) & 255) - r;
            const int dg = static_cast<int>((p >> 8) & 255) - g;
            const int db = static_cast<int>(p & 255) - b;
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        lookup_[static_cast<size_t>(k)] = static_cast<uint8_t>(best);
    }
    // Global colour table flag, 8 bits per primary, table of 256.
    out_.push_back(0xF7);
    out_.push_back(0);
    out_.push_back(0);
    for (const uint32_t p : palette_) {
        out_.push_back(static_cast<uint8_t>((p >> 16) & 255));
        out_.push_back(static_cast<uint8_t>((p >> 8) & 255));
        out_.push_back(static_cast<uint8_t>(p & 255));
    }
    // Loop for ever.
    const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    Append(out_, loop, sizeof loop);
}

void GifWriter::AddFrame(const Bitmap32& frame) {
    if (palette_.empty()) BuildPalette(frame);
    const uint8_t control[] = {0x21, 0xF9, 0x04, 0x00, static_cast<uint8_t>(delay_ & 0xFF), static_cast<uint8_t>(delay_ >> 8), 0x00, 0x00};
    Append(out_, control, sizeof control);
    out_.push_back(0x2C);
    Put16(out_, 0);
    Put16(out_, 0);
    Put16(out_, width_);
    Put16(out_, height_);
    out_.push_back(0);
    std::vector<uint8_t> indices(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    for (int y = 0; y < height_ && y < frame.Height(); ++y) {
        for (int x = 0; x < width_ && x < frame.Width(); ++x) {
            indices[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = lookup_[static_cast<size_t>(Key15(frame.Pixel(x, y)))];
        }
    }
    Lzw(indices, out_);
}

bool GifWriter::Save(const std::string& path) const {
    std::vector<uint8_t> file = out_;
    file.push_back(0x3B);
    return WriteWholeFile(path, file.data(), file.size());
}

}  // namespace calmora
