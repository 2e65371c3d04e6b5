// Frames to a video file through GStreamer: VP9 in WebM, or H.264 (openh264) in MP4, at a constant
// frame rate and a constant quality, with no sound.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Bitmap32.h"

namespace calmora {

enum class VideoFormat { WebM, Mp4 };

// By the name's ending, in any letter case: .webm or .mp4; none for anything else.
std::optional<VideoFormat> VideoFormatOf(const std::string& path);

// What stops a video: a missing GStreamer element (the message names its Debian package), an
// output that cannot be written (the message names the file), an encoder that fails.
class VideoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VideoSettings {
    int Width = 0;   // even, as both encoders' 4:2:0 pictures need
    int Height = 0;  // even
    int Fps = 30;
    int Quality = 60;      // 0 (smallest file) to 100 (best picture)
    int64_t Frames = 0;    // how many will come: the only key frame is the first
};

class VideoWriter {
public:
    // Throws VideoError.
    VideoWriter(const std::string& path, VideoFormat format, const VideoSettings& settings);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The next frame: its top-left Width x Height pixels. Throws VideoError.
    void Add(const Bitmap32& frame);
    // Ends the file; without it the file is left unfinished. Throws VideoError.
    void Finish();

private:
    struct Pipeline;
    std::unique_ptr<Pipeline> pipeline_;
    VideoFormat format_;
    VideoSettings settings_;
    int64_t added_ = 0;
};

}  // namespace calmora
