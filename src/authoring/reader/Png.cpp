/*
 * Turns PNG bytes into a Bitmap32 and back through libpng, with memory on both sides; ReadPng and
 * WritePng add the file access around DecodePng and EncodePng. libpng reports an error by calling
 * OnPngError, which stores the text in the string registered with the struct and jumps back to the
 * setjmp of the running function. Both outcomes then meet at the destroy call, and a PngError is
 * thrown after it, so no C++ exception passes through libpng's own frames.
 */
#include "authoring/reader/Png.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>

#include "platform/FileSystem.h"
#include "platform/Jpeg.h"

namespace calmora {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng requires that an error handler does not return, hence the jump.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    if (text != nullptr) *text = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The span is a view, so the caller's bytes must stay alive until decoding ends.
struct MemoryReader {
    std::span<const uint8_t> Bytes;
    size_t Offset;
};

// A PNG that ends early is an error, as libpng reports it for a file.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Offset never passes the size, so the subtraction cannot wrap. With 10 bytes, Offset 8 and
    // length 4, 4 > 2 raises the error before anything is copied.
    if (length > source->Bytes.size() - source->Offset) png_error(png, "the file ends early");
    std::memcpy(out, source->Bytes.data() + source->Offset, length);
    source->Offset += length;
}

void AppendToMemory(png_structp png, png_bytep bytes, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

}  // namespace

bool IsPng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test comes first, so a shorter input is not read past its end.
    return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

Bitmap32 DecodePng(std::span<const uint8_t> bytes, const std::string& name) {
    std::string message;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
    png_infop info = png_create_info_struct(png);
    MemoryReader source{bytes, 0};
    Bitmap32 bitmap;
    volatile bool failed = false;
    if (setjmp(png_jmpbuf(png)) != 0) {
        failed = true;
    } else {
        png_set_read_fn(png, &source, ReadFromMemory);
        png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
        png_read_info(png, info);
        const auto width = static_cast<int64_t>(png_get_image_width(png, info));
        const auto height = static_cast<int64_t>(png_get_image_height(png, info));
        // The side limits alone would still admit 32767 x 32767, over a thousand million pixels.
        if (width * height > kMaxJpegPixels) {
            message = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + ", more than the " +
                      std::to_string(kMaxJpegPixels / (1024LL * 1024)) + " M pixels a scene may hold";
            png_longjmp(png, 1);
        }
        // These requests must precede png_read_update_info. Together they give four bytes per
        // pixel, B, G, R, 0, which a little-endian machine reads as 0x00RRGGBB.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_strip_alpha(png);
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        // An interlaced file takes 7 passes, others 1. Each pass adds pixels to the rows left by
        // the one before, so the rows must persist between passes.
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        bitmap.SetPictureSize(static_cast<int>(width), static_cast<int>(height));
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < bitmap.Height(); ++y) {
                png_read_row(png, reinterpret_cast<png_bytep>(bitmap.Row(y)), nullptr);
            }
        }
        // Reads on to the end chunk, so a file cut off after its last row fails too.
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (failed) throw PngError(name + ": " + (message.empty() ? std::string("not a readable PNG") : message));
    return bitmap;
}

Bitmap32 ReadPng(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) throw PngError("cannot open " + path);
    return DecodePng(bytes, path);
}

std::vector<uint8_t> EncodePng(const Bitmap32& bitmap) {
    std::vector<uint8_t> bytes;
    std::string message;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
    png_infop info = png_create_info_struct(png);
    volatile bool failed = false;
    if (setjmp(png_jmpbuf(png)) != 0) {
        failed = true;
    } else {
        png_set_write_fn(png, &bytes, AppendToMemory, nullptr);
        png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 3);
        png_write_info(png, info);
        // The bitmap has four bytes per pixel but the header declares three; the filler request
        // makes libpng skip the fourth.
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        for (int y = 0; y < bitmap.Height(); ++y) {
            png_write_row(png, reinterpret_cast<png_const_bytep>(bitmap.Row(y)));
        }
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    if (failed) throw PngError("cannot encode a PNG: " + message);
    return bytes;
}

void WritePng(const std::string& path, const Bitmap32& bitmap) {
    // Encoding comes before fopen, because "wb" empties an existing file and a failed encode must
    // not cost it.
    const std::vector<uint8_t> bytes = EncodePng(bitmap);
    FilePtr file(std::fopen(path.c_str(), "wb"));
    // The flush brings buffered write errors to light here, since FileCloser ignores what fclose
    // returns.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0) {
        throw PngError("cannot write " + path);
    }
}

}  // namespace calmora
