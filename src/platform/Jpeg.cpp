/*
 * Decodes and encodes JPEG pictures in memory. DecodeInto and EncodeFrom each hold one complete
 * libjpeg run: a fatal error goes through OnError, which jumps back to their setjmp branch, where
 * the library's state is released and the error text returned. The public functions turn that text
 * into a JpegError only after the run is over, so no exception passes through libjpeg's frames.
 * Reading the size is the same run as decoding, stopped after the header when there is no target.
 */
#include "platform/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

namespace calmora {
namespace {

// The libjpeg part must stay the first member: the library knows only a pointer to it, and OnError
// casts that back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns. The text is formatted before the jump, while the
// failing call's details are still in place.
void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are dropped and libjpeg carries on after them, so damage it can work around does not
// count as a failure.
void OnMessage(j_common_ptr /*info*/, int /*level*/) {}

// All libjpeg calls of one decode live in this function: longjmp may only cross plain C frames.
// Returns an empty string on success, else the error text.
std::string DecodeInto(const uint8_t* data, size_t size, Bitmap32* target, JpegSize* sizeOut) {
    jpeg_decompress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    std::string failure;
    // Has to come before the create call, which can itself fail. The struct starts zeroed, so
    // destroying it is fine even then.
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_decompress(&info);
        // A picture that fails half-way must not leave undefined pixels behind.
        if (target != nullptr && !target->Empty()) target->SetPictureSize(target->Width(), target->Height());
        return std::string("JPEG: ") + err.message;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    const int width = static_cast<int>(info.image_width);
    const int height = static_cast<int>(info.image_height);
    if (sizeOut != nullptr) {
        sizeOut->Width = width;
        sizeOut->Height = height;
    }
    if (target == nullptr) {
        jpeg_destroy_decompress(&info);
        return failure;
    }
    // A picture of 8192 x 8192 is exactly at the pixel limit and passes; 8193 x 8192 is refused,
    // with the target still untouched.
    if (width <= 0 || height <= 0 || width > kMaxJpegSide || height > kMaxJpegSide ||
        static_cast<int64_t>(width) * height > kMaxJpegPixels) {
        jpeg_destroy_decompress(&info);
        return "JPEG: picture of " + std::to_string(width) + " x " + std::to_string(height) + " is too large";
    }
    // Must be set after the header is read and before decompression starts. Four bytes per pixel
    // match the bitmap's 32-bit rows, so libjpeg writes straight into them.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    target->SetSizeForOverwrite(width, height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(target->Row(static_cast<int>(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The fourth byte comes out as 0xFF: an opaque alpha, which every user of a picture ignores.
    return failure;
}

std::string EncodeFrom(const Bitmap32& source, int quality, bool subsampling, std::vector<uint8_t>* out) {
    jpeg_compress_struct info{};
    ErrorManager err{};
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(err.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return std::string("JPEG: ") + err.message;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(source.Width());
    info.image_height = static_cast<JDIMENSION>(source.Height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    // Picks its defaults from the input colour space, so that is set first; quality and sampling
    // follow because this call would reset them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (!subsampling) {
        for (int c = 0; c < info.num_components; ++c) {
            // By default the first component is sampled 2 x 2 against 1 x 1 for chroma; equal
            // factors keep chroma at full resolution.
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(source.Row(static_cast<int>(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer and length are final only after jpeg_finish_compress. libjpeg allocated the
    // buffer with malloc and leaves freeing it to the caller.
    out->assign(buffer, buffer + length);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {};
}

}  // namespace

// The size limits are not applied here, so this can report a size that DecodeJpeg refuses.
JpegSize ReadJpegSize(const uint8_t* data, size_t size) {
    JpegSize result;
    const std::string failure = DecodeInto(data, size, nullptr, &result);
    if (!failure.empty()) throw JpegError(failure);
    return result;
}

void DecodeJpeg(const uint8_t* data, size_t size, Bitmap32& target) {
    if (data == nullptr || size == 0) throw JpegError("JPEG: empty image");
    const std::string failure = DecodeInto(data, size, &target, nullptr);
    if (!failure.empty()) throw JpegError(failure);
}

std::vector<uint8_t> EncodeJpeg(const Bitmap32& source, int quality, bool subsampling) {
    if (source.Empty()) throw JpegError("JPEG: cannot encode an empty picture");
    std::vector<uint8_t> out;
    const std::string failure = EncodeFrom(source, quality, subsampling, &out);
    if (!failure.empty()) throw JpegError(failure);
    return out;
}

}  // namespace calmora
