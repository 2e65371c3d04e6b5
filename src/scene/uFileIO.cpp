/*
 * Parses a project from front to back through TMyStream, which serves a file or memory alike, and
 * expands stored region runs into pixels. The order of reads is the format: each block starts
 * where the previous one stopped, so ReadProject must keep its sequence. Pictures and mask stay
 * encoded in the loader until GetPicture, GetThumbnail or GetMask decodes them.
 */
#include "scene/uFileIO.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Jpeg.h"
#include "platform/LittleEndian.h"

namespace calmora {

namespace {

// Writes `colour` from column c of row r to the last pixel.
void FillRest(Bitmap32& bitmap, int r, int c, uint32_t colour) {
    // c equals the width when a run ended exactly at a row's end: a completely filled 4 x 2 mask
    // leaves r = 1 and c = 4, so from is 8, the pixel count, and nothing is written.
    const size_t from = static_cast<size_t>(r) * static_cast<size_t>(bitmap.Width()) + static_cast<size_t>(c);
    std::fill(bitmap.Bits() + from, bitmap.Bits() + bitmap.PixelCount(), colour);
}

}  // namespace

unsigned DecodeMask(const TDynIntArray& runs, Bitmap32& bitmap) {
    if (runs.size() < 2) throw ProjectError("mask holds no size");
    const int32_t width = runs[0];
    const int32_t height = runs[1];
    // The product is taken in 64 bits, so two large sides cannot overflow before the limit is
    // compared.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxMaskPixels) {
        throw ProjectError("mask size " + std::to_string(width) + " x " + std::to_string(height) + " cannot be used");
    }
    // Every pixel is written below: by a run, or white (region 0) after the last run.
    bitmap.SetSizeForOverwrite(width, height);
    unsigned present = 0;
    int r = 0;
    int c = 0;
    uint32_t* row = bitmap.Row(0);
    for (size_t i = 2; i < runs.size(); ++i) {
        // 123 means 12 pixels of region 3. Values from -9 to 9 hold no pixels and lower ones give
        // a negative count; both are skipped before the region is checked, so 7 is ignored while
        // 17 throws.
        const MaskRun run = SplitRun(runs[i]);
        if (run.Count <= 0) continue;
        if (run.Index < 0 || run.Index > 4) {
            FillRest(bitmap, r, c, kWhite);
            throw ProjectError("mask run " + std::to_string(runs[i]) + " names no region");
        }
        const uint32_t colour = RegionToColor(run.Index);
        if (static_cast<int64_t>(r) * width + c + run.Count > static_cast<int64_t>(width) * height) {
            // The runs pass the last pixel: write what fits, then fail.
            FillRest(bitmap, r, c, colour);
            throw ProjectError("mask runs pass the last pixel");
        }
        // Region 3 sets 1 << 2 = 4; region 0 has no bit.
        if (run.Index > 0) present |= 1u << (run.Index - 1);
        int32_t left = run.Count;
        while (left > 0) {
            // The wrap waits until more pixels are due, so a run ending on the last pixel asks for
            // no row past the bitmap. With width 4 and c = 3, a run of 6 writes 1, 4 and 1 pixels.
            if (c >= width) {
                ++r;
                row = bitmap.Row(r);
                c = 0;
            }
            const int32_t n = left < width - c ? left : width - c;
            std::fill(row + c, row + c + n, colour);
            c += n;
            left -= n;
        }
    }
    FillRest(bitmap, r, c, kWhite);
    return present;
}

// ---- TMyStream ----

TMyStream::TMyStream(const std::string& fileName) {
    file_ = std::fopen(fileName.c_str(), "rb");
    if (file_ == nullptr) throw ProjectError("cannot open " + fileName);
    size_ = FileLength(file_);
    if (size_ < 0) size_ = 0;
}

TMyStream::TMyStream(std::span<const uint8_t> bytes)
    : memory_(bytes.data()), size_(static_cast<int64_t>(bytes.size())) {}

TMyStream::~TMyStream() {
    if (file_ != nullptr) std::fclose(file_);
}

void TMyStream::ReadBlock(void* buffer, size_t count) {
    size_t got = 0;
    if (file_ != nullptr) {
        got = count == 0 ? 0 : std::fread(buffer, 1, count, file_);
    } else {
        got = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), Remaining()));
        if (got > 0) std::memcpy(buffer, memory_ + position_, got);
    }
    // The position advances by the bytes obtained even when the read then throws, so Remaining
    // stays right for a caller that catches the error, as ReadProject does for its tail.
    position_ += static_cast<int64_t>(got);
    if (got != count) throw ProjectError("the file ends early");
}

int32_t TMyStream::ReadInt() {
    uint8_t b[4];
    ReadBlock(b, 4);
    return static_cast<int32_t>(LoadLe32(b));
}

std::string TMyStream::ReadFixedString(size_t count) {
    if (count > 8) count = 8;
    char b[8];
    ReadBlock(b, count);
    return std::string(b, count);
}

void TMyStream::ReadToStream(std::vector<uint8_t>& stream, size_t count) {
    // A count beyond the rest of the file can never be satisfied: fail before allocating it.
    if (static_cast<int64_t>(count) > Remaining()) throw ProjectError("a block runs past the end of the file");
    stream.resize(count);
    ReadBlock(stream.data(), count);
}

std::string ReadCountedString(TMyStream& stream) {
    const int32_t count = stream.ReadInt();
    if (count <= 0) return {};
    std::vector<uint8_t> bytes;
    stream.ReadToStream(bytes, static_cast<size_t>(count));
    return std::string(bytes.begin(), bytes.end());
}

// ---- TFileLoader ----

void TFileLoader::ReadProjectFile(const std::string& fileName) {
    TMyStream stream(fileName);
    ReadProject(stream);
}

void TFileLoader::ReadProjectBytes(std::span<const uint8_t> bytes) {
    TMyStream stream(bytes);
    ReadProject(stream);
}

void TFileLoader::ReadProject(TMyStream& stream) {
    if (stream.ReadFixedString(8) != kProjectSignature) throw ProjectError("Incorrect Project File!");
    Title_ = ReadCountedString(stream);
    Description_ = ReadCountedString(stream);

    int32_t length = stream.ReadInt();
    if (length < 0) throw ProjectError("negative thumbnail size");
    stream.ReadToStream(ThumbnailJpeg, static_cast<size_t>(length));

    WaveRecordCount = stream.ReadInt();
    // WaveParams has four slots, so the count is bounded before it is used as an index; zero or
    // less reads no record.
    if (WaveRecordCount > 4) throw ProjectError("more than four wave records");
    for (int32_t i = 0; i < WaveRecordCount; ++i) {
        stream.ReadBlock(&WaveParams[static_cast<size_t>(i)], sizeof(TWaveParam));
    }

    // The length counts 32-bit values, width and height included. Its byte size is compared in 64
    // bits before the vector is sized.
    const int32_t maskLength = stream.ReadInt();
    if (maskLength < 2) throw ProjectError("the mask holds no size");
    if (static_cast<int64_t>(maskLength) * 4 > stream.Remaining()) throw ProjectError("the mask runs past the end of the file");
    MaskRuns.resize(static_cast<size_t>(maskLength));
    stream.ReadBlock(MaskRuns.data(), static_cast<size_t>(maskLength) * 4);

    length = stream.ReadInt();
    if (length < 0) throw ProjectError("negative picture size");
    stream.ReadToStream(PictureJpeg, static_cast<size_t>(length));

    SoundName_ = ReadCountedString(stream);
    stream.ReadBlock(&Weather, sizeof(TWeatherParam));

    // Optional tail: never fails the load.
    if (!stream.AtEnd()) {
        // One byte after the weather record is enough to set this, even when no full entry
        // follows.
        HasSoundEntries = true;
        try {
            for (TSoundEntry& entry : Sounds) stream.ReadBlock(&entry, sizeof(TSoundEntry));
        } catch (const ProjectError&) {
            // The entry cut off keeps the bytes present; later entries stay empty.
        }
        // After a cut-off sound table the stream is at its end, so this read throws too. A stored
        // count of 0 still sets HasTrailer, with empty text.
        try {
            TrailerText_ = ReadCountedString(stream);
            HasTrailer = true;
        } catch (const ProjectError&) {
            HasTrailer = false;  // no trailer, or one running past the end: dropped
        }
    }
}

void TFileLoader::GetPicture(Bitmap32& bitmap) const { DecodeJpeg(PictureJpeg.data(), PictureJpeg.size(), bitmap); }

void TFileLoader::GetThumbnail(Bitmap32& bitmap) const { DecodeJpeg(ThumbnailJpeg.data(), ThumbnailJpeg.size(), bitmap); }

void TFileLoader::GetWaveParams(TWaveParam* destination[4]) const {
    for (size_t i = 0; i < 4; ++i) *destination[i] = WaveParams[i];
}

void TFileLoader::GetSounds(TSoundEntry* destination) const {
    // destination must have room for eight entries.
    std::memcpy(static_cast<void*>(destination), Sounds.data(), sizeof(TSoundEntry) * 8);
}

}  // namespace calmora
