/*
 * Assembles an animated GIF in memory and writes it out at the end. The constructor lays down the
 * signature and size, the first AddFrame adds the colour table and loop block, and each AddFrame
 * appends one compressed image, so at least one frame must come before Save. Later frames are
 * mapped to the palette of the first, whose colours therefore decide how the whole animation
 * looks.
 */
#include "authoring/Gif.h"

#include <algorithm>
#include <array>

#include "platform/FileSystem.h"

namespace calmora {
namespace {

void Append(std::vector<uint8_t>& out, const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) out.push_back(bytes[i]);
}

// Low byte first: 800 becomes 0x20, 0x03.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Variable-width LZW of 8-bit indices, as GIF wants it.
void Lzw(const std::vector<uint8_t>& indices, std::vector<uint8_t>& out) {
    constexpr int kMinCode = 8;
    // Codes 0 to 255 stand for single bytes, 256 resets the dictionary, 257 ends the data, and new
    // strings start at 258.
    constexpr int kClear = 1 << kMinCode;
    constexpr int kEnd = kClear + 1;
    out.push_back(kMinCode);
    std::vector<uint8_t> block;
    uint32_t bits = 0;
    int bitCount = 0;
    int codeSize = kMinCode + 1;
    // Packs codes from the lowest bit up. At most 7 bits wait when a code of up to 12 arrives, so
    // 32 bits suffice.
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
        // Zero can mean empty because stored codes start at 258.
        if (table[slot] != 0) {
            prefix = table[slot];
            continue;
        }
        emit(prefix);
        if (next < 4096) {
            table[slot] = static_cast<uint16_t>(next);
            // The width grows once the code just stored no longer fits: storing 512 moves from 9
            // to 10 bits. Readers widen at the same point, so a shift by one garbles the rest.
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
            ++next;
        } else {
            // All 12-bit codes are used up; the clear code goes out at the old width before the
            // reset.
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
    palette_ = std::make_unique<GifPalette>(frame);
    // Global colour table flag, 8 bits per primary, table of 256.
    out_.push_back(0xF7);
    out_.push_back(0);
    out_.push_back(0);
    // The header byte 0xF7 promises 256 entries, so Colours() must supply that many.
    for (const uint32_t p : palette_->Colours()) {
        out_.push_back(static_cast<uint8_t>((p >> 16) & 255));
        out_.push_back(static_cast<uint8_t>((p >> 8) & 255));
        out_.push_back(static_cast<uint8_t>(p & 255));
    }
    // Loop for ever.
    const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    Append(out_, loop, sizeof loop);
}

void GifWriter::AddFrame(const Bitmap32& frame) {
    if (!palette_) BuildPalette(frame);
    const uint8_t control[] = {0x21, 0xF9, 0x04, 0x00, static_cast<uint8_t>(delay_ & 0xFF), static_cast<uint8_t>(delay_ >> 8), 0x00, 0x00};
    Append(out_, control, sizeof control);
    out_.push_back(0x2C);
    Put16(out_, 0);
    Put16(out_, 0);
    Put16(out_, width_);
    Put16(out_, height_);
    out_.push_back(0);
    const std::vector<uint8_t> indices = palette_->Map(frame, width_, height_);
    Lzw(indices, out_);
}

bool GifWriter::Save(const std::string& path) const {
    // The end marker goes into a copy, so frames can still be added and saved again.
    std::vector<uint8_t> file = out_;
    file.push_back(0x3B);
    return WriteWholeFile(path, file.data(), file.size());
}

}  // namespace calmora
