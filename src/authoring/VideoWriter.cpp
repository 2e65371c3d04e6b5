/*
 * Encodes frames into a WebM or MP4 file through a GStreamer pipeline. The constructor builds,
 * links and starts the chain, Add copies a frame into a timed buffer and pushes it, and Finish
 * ends the stream, waits until it has drained and renames the partial file into place. Finish
 * comes once, after the last Add. Pipeline owns the GStreamer objects, so its destructor cleans up
 * wherever a method throws.
 */
#include "authoring/VideoWriter.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace calmora {
namespace {

// One link of the chain: the factory name to create, and the package an error message suggests
// when that element is missing.
struct Element {
    const char* Name;
    const char* DebianPackage;
};

// The chain after the source, and where Debian keeps each element.
std::vector<Element> ChainOf(VideoFormat format) {
    if (format == VideoFormat::WebM) {
        return {{"videoconvert", "gstreamer1.0-plugins-base"}, {"vp9enc", "gstreamer1.0-plugins-good"},
                {"webmmux", "gstreamer1.0-plugins-good"}, {"filesink", "libgstreamer1.0-0"}};
    }
    // The parser is needed between encoder and muxer: openh264enc puts out an H.264 byte stream,
    // while mp4mux takes the avc form.
    return {{"videoconvert", "gstreamer1.0-plugins-base"}, {"openh264enc", "gstreamer1.0-plugins-bad"},
            {"h264parse", "gstreamer1.0-plugins-bad"}, {"mp4mux", "gstreamer1.0-plugins-good"},
            {"filesink", "libgstreamer1.0-0"}};
}

// Constant quality (no bit rate to aim at), so that no frame, the key frame least of all, stands
// out where the loop starts again.
void SetQuality(GstElement* encoder, VideoFormat format, const VideoSettings& settings) {
    const int worse = 100 - settings.Quality;
    // Key frames may lie as far apart as the video is long, so the encoder is not made to insert
    // one midway. The clamp turns 0 frames into 1 and keeps the value within an int.
    const auto keyFrameDistance = static_cast<int>(std::clamp<int64_t>(settings.Frames, 1, INT32_MAX));
    // hardware_concurrency may return 0 when it cannot tell, which becomes one thread here.
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    if (format == VideoFormat::WebM) {
        // libvpx's "good" deadline at cpu-used 4: near its best pictures at a fraction of the time.
        gst_util_set_object_arg(G_OBJECT(encoder), "end-usage", "q");
        // Adding 50 rounds to the nearest level: Quality 75 gives worse 25 and (25 * 63 + 50) /
        // 100 = 16. A higher level means a coarser picture.
        g_object_set(G_OBJECT(encoder), "cq-level", (worse * 63 + 50) / 100, "min-quantizer", 0, "max-quantizer", 63,
                     "deadline", static_cast<gint64>(1000000), "cpu-used", 4, "threads", threads, "row-mt", TRUE,
                     "keyframe-max-dist", keyFrameDistance, nullptr);
        return;
    }
    // The same scaling onto 0 to 51: Quality 75 gives 13. Setting both qp limits to it leaves the
    // encoder no room to vary.
    const auto quantiser = static_cast<guint>((worse * 51 + 50) / 100);
    gst_util_set_object_arg(G_OBJECT(encoder), "rate-control", "off");
    g_object_set(G_OBJECT(encoder), "qp-min", quantiser, "qp-max", quantiser, "gop-size",
                 static_cast<guint>(keyFrameDistance), "multi-thread", static_cast<guint>(threads), nullptr);
}

// What an error message on the bus says (it is given back); null gives a plain reason.
std::string TextOf(GstMessage* message) {
    if (message == nullptr) return "the encoder stopped";
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    // The text is copied because clearing the error frees its message.
    std::string text = error != nullptr ? error->message : "the encoder stopped";
    g_clear_error(&error);
    gst_message_unref(message);
    return text;
}

}  // namespace

// Bin and Bus are references held here and released in the destructor. Source is only borrowed:
// the bin owns it once it has been added.
struct VideoWriter::Pipeline {
    GstElement* Bin = nullptr;
    GstElement* Source = nullptr;
    GstBus* Bus = nullptr;
    std::string Path;
    // The video is written beside its place and takes it only when finished: a failure leaves
    // what was there before.
    std::string Partial;
    bool Finished = false;

    ~Pipeline() {
        // An element must be in the NULL state before its last reference goes. This also stops the
        // streaming threads and closes the output before the partial file is removed.
        if (Bin != nullptr) gst_element_set_state(Bin, GST_STATE_NULL);
        if (Bus != nullptr) gst_object_unref(Bus);
        if (Bin != nullptr) gst_object_unref(Bin);
        if (!Finished && !Partial.empty()) std::remove(Partial.c_str());
    }
    [[noreturn]] void Fail(const std::string& what) const {
        // Takes an error already waiting on the bus and does not block; with none there, TextOf
        // supplies the plain reason.
        throw VideoError(what + " " + Path + ": " + TextOf(gst_bus_pop_filtered(Bus, GST_MESSAGE_ERROR)));
    }
};

std::optional<VideoFormat> VideoFormatOf(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto endsWith = [&](const char* ending) {
        const size_t n = std::strlen(ending);
        // The strict comparison rejects a path that is nothing but the ending.
        return lower.size() > n && lower.compare(lower.size() - n, n, ending) == 0;
    };
    if (endsWith(".webm")) return VideoFormat::WebM;
    if (endsWith(".mp4")) return VideoFormat::Mp4;
    return std::nullopt;
}

VideoWriter::VideoWriter(const std::string& path, VideoFormat format, const VideoSettings& settings)
    : pipeline_(std::make_unique<Pipeline>()), settings_(settings) {
    // The usual 4:2:0 video formats store colour at half the width and half the height, hence even
    // sides.
    if (settings.Width % 2 != 0 || settings.Height % 2 != 0 || settings.Width <= 0 || settings.Height <= 0) {
        throw VideoError("a video's width and height must be even");
    }
    gst_init(nullptr, nullptr);
    Pipeline& p = *pipeline_;
    p.Path = path;
    p.Partial = path + ".part";
    p.Bin = gst_pipeline_new("video");
    p.Bus = gst_element_get_bus(p.Bin);
    p.Source = gst_element_factory_make("appsrc", "frames");
    if (p.Source == nullptr) throw VideoError("GStreamer's element appsrc is missing (Debian: gstreamer1.0-plugins-base)");
    gst_bin_add(GST_BIN(p.Bin), p.Source);
    GstElement* previous = p.Source;
    for (const Element& element : ChainOf(format)) {
        GstElement* made = gst_element_factory_make(element.Name, nullptr);
        if (made == nullptr) {
            throw VideoError(std::string("GStreamer's element ") + element.Name + " is missing (Debian: " +
                             element.DebianPackage + ")");
        }
        // Elements need a common parent before they can be linked. From here on the bin frees the
        // element, even if a later step throws.
        gst_bin_add(GST_BIN(p.Bin), made);
        if (!gst_element_link(previous, made)) throw VideoError(std::string("GStreamer cannot link ") + element.Name);
        if (std::strcmp(element.Name, "vp9enc") == 0 || std::strcmp(element.Name, "openh264enc") == 0) {
            SetQuality(made, format, settings);
        }
        // Puts the index at the front of the file, so that playback can start before all of it has
        // loaded.
        if (std::strcmp(element.Name, "mp4mux") == 0) g_object_set(G_OBJECT(made), "faststart", TRUE, nullptr);
        if (std::strcmp(element.Name, "filesink") == 0) g_object_set(G_OBJECT(made), "location", p.Partial.c_str(), nullptr);
        previous = made;
    }
    // A frame in memory is a row of 32-bit pixels with blue in the low byte: BGRx on this machine.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                        settings.Width, "height", G_TYPE_INT, settings.Height, "framerate",
                                        GST_TYPE_FRACTION, settings.Fps, 1, nullptr);
    // At 1920 by 1080 a frame is 8294400 bytes and the queue limit below 24883200. With block set,
    // a push waits at the limit instead of letting the queue grow.
    const guint64 frameBytes = static_cast<guint64>(settings.Width) * static_cast<guint64>(settings.Height) * 4u;
    // A few frames may wait for the encoder while the next one is drawn; more only take memory.
    g_object_set(G_OBJECT(p.Source), "caps", caps, "format", GST_FORMAT_TIME, "block", TRUE, "max-bytes",
                 3 * frameBytes, nullptr);
    gst_caps_unref(caps);
    if (gst_element_set_state(p.Bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) p.Fail("cannot write");  // filesink opens the file here
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::Add(const Bitmap32& frame) {
    // A larger frame is accepted and cropped to its top left part.
    if (frame.Width() < settings_.Width || frame.Height() < settings_.Height) {
        throw VideoError("a frame is smaller than the video");
    }
    Pipeline& p = *pipeline_;
    const size_t rowBytes = static_cast<size_t>(settings_.Width) * 4u;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, rowBytes * static_cast<size_t>(settings_.Height), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int y = 0; y < settings_.Height; ++y) std::memcpy(map.data + rowBytes * static_cast<size_t>(y), frame.Row(y), rowBytes);
    gst_buffer_unmap(buffer, &map);
    // Times come from the frame number, not from summed durations, so rounding never builds up: at
    // 30 fps the first three frames last 33333333, 33333333 and 33333334 ns and the fourth starts
    // at exactly 100000000.
    const auto at = [&](int64_t i) { return gst_util_uint64_scale(static_cast<guint64>(i), GST_SECOND, static_cast<guint64>(settings_.Fps)); };
    GST_BUFFER_PTS(buffer) = at(added_);
    GST_BUFFER_DURATION(buffer) = at(added_ + 1) - at(added_);
    ++added_;
    // The push takes ownership of the buffer even when it fails, so it is not released here.
    if (gst_app_src_push_buffer(GST_APP_SRC(p.Source), buffer) != GST_FLOW_OK) p.Fail("the video stopped");
}

void VideoWriter::Finish() {
    Pipeline& p = *pipeline_;
    gst_app_src_end_of_stream(GST_APP_SRC(p.Source));
    // Waits without a time limit. The end-of-stream message arrives only after the sink has
    // received everything, including what the muxer writes last.
    GstMessage* message =
        gst_bus_timed_pop_filtered(p.Bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (message == nullptr || GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS) {
        throw VideoError("the video could not be finished " + p.Path + ": " + TextOf(message));
    }
    gst_message_unref(message);
    // Closes the file before it is renamed.
    gst_element_set_state(p.Bin, GST_STATE_NULL);
    if (std::rename(p.Partial.c_str(), p.Path.c_str()) != 0) throw VideoError("cannot write " + p.Path);
    // Set only after the rename, so that when it fails the destructor still removes the partial
    // file.
    p.Finished = true;
}

}  // namespace calmora
