#include "authoring/video/VideoWriter.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace calmora {
namespace {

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
    return {{"videoconvert", "gstreamer1.0-plugins-base"}, {"openh264enc", "gstreamer1.0-plugins-bad"},
            {"h264parse", "gstreamer1.0-plugins-bad"}, {"mp4mux", "gstreamer1.0-plugins-good"},
            {"filesink", "libgstreamer1.0-0"}};
}

// VP9's quantiser (0 to 63) and H.264's (0 to 51) for a quality from 0 (worst) to 100.
int Vp9Quantiser(int quality) { return ((100 - quality) * 63 + 50) / 100; }
int H264Quantiser(int quality) { return ((100 - quality) * 51 + 50) / 100; }
// A third of the others': at the demo's 320 x 180 the last frame then differs from the first as
// much as one frame from the next (a half leaves 1.1 times that, the same as the rest 2.2 times).
int Vp9KeyFrameQuantiser(int quality) { return Vp9Quantiser(quality) / 3; }

// One quantiser for every frame (constant quality, no bit rate aimed at), so that no frame stands
// out where the loop starts again. The key frame alone gets a finer one, set before the first
// frame and lifted once it is encoded: a coarse key frame leaves the still scenery to be refined
// frame by frame afterwards, so that the loop's last frame differs from its first all over.
void SetQuality(GstElement* encoder, VideoFormat format, const VideoSettings& settings) {
    const auto keyFrameDistance = static_cast<int>(std::clamp<int64_t>(settings.Frames, 1, INT32_MAX));
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    if (format == VideoFormat::WebM) {
        const int quantiser = Vp9KeyFrameQuantiser(settings.Quality);
        // libvpx's "good" deadline at cpu-used 4: near its best pictures at a fraction of the time.
        // No frames held back (lag 0): the first one is encoded before the second arrives.
        g_object_set(G_OBJECT(encoder), "target-bitrate", 1000000000, "min-quantizer", quantiser, "max-quantizer",
                     quantiser, "deadline", static_cast<gint64>(1000000), "cpu-used", 4, "threads", threads,
                     "row-mt", TRUE, "lag-in-frames", 0, "keyframe-max-dist", keyFrameDistance, nullptr);
        return;
    }
    // openh264 keeps the quantiser it starts with: the key frame cannot be finer than the rest.
    const auto quantiser = static_cast<guint>(H264Quantiser(settings.Quality));
    gst_util_set_object_arg(G_OBJECT(encoder), "rate-control", "off");
    g_object_set(G_OBJECT(encoder), "qp-min", quantiser, "qp-max", quantiser, "gop-size",
                 static_cast<guint>(keyFrameDistance), "multi-thread", static_cast<guint>(threads), nullptr);
}

void SetInterQuality(GstElement* encoder, VideoFormat format, const VideoSettings& settings) {
    if (format != VideoFormat::WebM) return;
    // The key frame's is lower: the maximum goes up first, or libvpx refuses a minimum above it.
    const int quantiser = Vp9Quantiser(settings.Quality);
    g_object_set(G_OBJECT(encoder), "max-quantizer", quantiser, "min-quantizer", quantiser, nullptr);
}

// What an error message on the bus says (it is given back); null gives a plain reason.
std::string TextOf(GstMessage* message) {
    if (message == nullptr) return "the encoder stopped";
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::string text = error != nullptr ? error->message : "the encoder stopped";
    g_clear_error(&error);
    gst_message_unref(message);
    return text;
}

}  // namespace

struct VideoWriter::Pipeline {
    GstElement* Bin = nullptr;
    GstElement* Source = nullptr;
    GstElement* Encoder = nullptr;
    GstBus* Bus = nullptr;
    std::mutex Lock;
    std::condition_variable Encoded;
    int64_t EncodedFrames = 0;  // counted on the encoder's output
    std::string Path;
    // The video is written beside its place and takes it only when finished: a failure leaves
    // what was there before.
    std::string Partial;
    bool Finished = false;

    ~Pipeline() {
        if (Bin != nullptr) gst_element_set_state(Bin, GST_STATE_NULL);
        if (Bus != nullptr) gst_object_unref(Bus);
        if (Bin != nullptr) gst_object_unref(Bin);
        if (!Finished && !Partial.empty()) std::remove(Partial.c_str());
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw VideoError(what + " " + Path + ": " + TextOf(gst_bus_pop_filtered(Bus, GST_MESSAGE_ERROR)));
    }
    static GstPadProbeReturn CountEncoded(GstPad*, GstPadProbeInfo*, gpointer self) {
        auto* pipeline = static_cast<Pipeline*>(self);
        {
            std::lock_guard<std::mutex> hold(pipeline->Lock);
            ++pipeline->EncodedFrames;
        }
        pipeline->Encoded.notify_all();
        return GST_PAD_PROBE_OK;
    }
    void ThrowOnError() const {
        if (GstMessage* error = gst_bus_pop_filtered(Bus, GST_MESSAGE_ERROR)) {
            throw VideoError("the video stopped " + Path + ": " + TextOf(error));
        }
    }
    // Until the encoder has given out `frames`, or has failed.
    void AwaitEncoded(int64_t frames) {
        std::unique_lock<std::mutex> hold(Lock);
        while (!Encoded.wait_for(hold, std::chrono::milliseconds(100), [&] { return EncodedFrames >= frames; })) ThrowOnError();
    }
    // Until fewer than `frames` frames of `bytes` wait for the encoder: a few may wait while the next
    // one is drawn; more only take memory.
    void AwaitRoom(guint64 frames, guint64 bytes) const {
        while (gst_app_src_get_current_level_bytes(GST_APP_SRC(Source)) >= frames * bytes) {
            ThrowOnError();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

std::optional<VideoFormat> VideoFormatOf(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto endsWith = [&](const char* ending) {
        const size_t n = std::strlen(ending);
        return lower.size() > n && lower.compare(lower.size() - n, n, ending) == 0;
    };
    if (endsWith(".webm")) return VideoFormat::WebM;
    if (endsWith(".mp4")) return VideoFormat::Mp4;
    return std::nullopt;
}

VideoWriter::VideoWriter(const std::string& path, VideoFormat format, const VideoSettings& settings)
    : pipeline_(std::make_unique<Pipeline>()), format_(format), settings_(settings) {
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
        gst_bin_add(GST_BIN(p.Bin), made);
        if (!gst_element_link(previous, made)) throw VideoError(std::string("GStreamer cannot link ") + element.Name);
        if (std::strcmp(element.Name, "vp9enc") == 0 || std::strcmp(element.Name, "openh264enc") == 0) {
            SetQuality(made, format, settings);
            p.Encoder = made;
            GstPad* output = gst_element_get_static_pad(made, "src");
            gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_BUFFER, &Pipeline::CountEncoded, &p, nullptr);
            gst_object_unref(output);
        }
        if (std::strcmp(element.Name, "mp4mux") == 0) g_object_set(G_OBJECT(made), "faststart", TRUE, nullptr);
        if (std::strcmp(element.Name, "filesink") == 0) g_object_set(G_OBJECT(made), "location", p.Partial.c_str(), nullptr);
        previous = made;
    }
    // A frame in memory is a row of 32-bit pixels with blue in the low byte: BGRx on this machine.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                                        settings.Width, "height", G_TYPE_INT, settings.Height, "framerate",
                                        GST_TYPE_FRACTION, settings.Fps, 1, nullptr);
    // Pushing never blocks: Add waits for room itself, watching for errors meanwhile (a blocked
    // push would wait for ever on an encoder or file that has failed).
    g_object_set(G_OBJECT(p.Source), "caps", caps, "format", GST_FORMAT_TIME, "block", FALSE, nullptr);
    gst_caps_unref(caps);
    if (gst_element_set_state(p.Bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) p.Fail("cannot write");  // filesink opens the file here
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::Add(const Bitmap32& frame) {
    if (frame.Width() < settings_.Width || frame.Height() < settings_.Height) {
        throw VideoError("a frame is smaller than the video");
    }
    Pipeline& p = *pipeline_;
    const size_t rowBytes = static_cast<size_t>(settings_.Width) * 4u;
    p.AwaitRoom(3, rowBytes * static_cast<size_t>(settings_.Height));
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, rowBytes * static_cast<size_t>(settings_.Height), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int y = 0; y < settings_.Height; ++y) std::memcpy(map.data + rowBytes * static_cast<size_t>(y), frame.Row(y), rowBytes);
    gst_buffer_unmap(buffer, &map);
    const auto at = [&](int64_t i) { return gst_util_uint64_scale(static_cast<guint64>(i), GST_SECOND, static_cast<guint64>(settings_.Fps)); };
    GST_BUFFER_PTS(buffer) = at(added_);
    GST_BUFFER_DURATION(buffer) = at(added_ + 1) - at(added_);
    ++added_;
    if (gst_app_src_push_buffer(GST_APP_SRC(p.Source), buffer) != GST_FLOW_OK) p.Fail("the video stopped");
    if (added_ == 1) {
        p.AwaitEncoded(1);
        SetInterQuality(p.Encoder, format_, settings_);
    }
}

void VideoWriter::Finish() {
    Pipeline& p = *pipeline_;
    gst_app_src_end_of_stream(GST_APP_SRC(p.Source));
    GstMessage* message =
        gst_bus_timed_pop_filtered(p.Bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (message == nullptr || GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS) {
        throw VideoError("the video could not be finished " + p.Path + ": " + TextOf(message));
    }
    gst_message_unref(message);
    gst_element_set_state(p.Bin, GST_STATE_NULL);
    if (std::rename(p.Partial.c_str(), p.Path.c_str()) != 0) throw VideoError("cannot write " + p.Path);
    p.Finished = true;
}

}  // namespace calmora
