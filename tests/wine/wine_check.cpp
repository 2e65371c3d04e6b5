// What the Wine tests measure on the Linux side: screenshots (changed pixels inside and outside a
// rectangle, likeness of a region to a reference picture) and recorded sound (peak level, where
// the sound is).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/reader/Png.h"
#include "platform/Bitmap32.h"
#include "platform/FileSystem.h"
#include "platform/Wav.h"
#include "support/ScreenshotDiff.h"

namespace {

using calmora::Bitmap32;

// Returns 2, while a clip that can't be used or an exception ends with 1, so a caller can tell a
// wrong command line from a failed measurement.
int Usage() {
    std::fprintf(stderr,
                 "usage: wine_check diff A.png B.png X0 Y0 X1 Y1     changed pixels inside / outside the rectangle\n"
                 "       wine_check like A.png AX AY REF.png W H      mean channel difference of A's W x H region\n"
                 "                                                    at (AX, AY) and REF stretched to W x H\n"
                 "       wine_check spread A.png X0 Y0 X1 Y1          distinct colours inside the rectangle\n"
                 "       wine_check ink A.png X0 Y0 X1 Y1             rows from the first to the last with dark\n"
                 "                                                    text pixels inside the rectangle\n"
                 "       wine_check wavpeak CLIP.wav                  largest |sample| of a 16-bit clip\n"
                 "       wine_check rawpeak OUT.raw RATE              peak and where the sound is (16-bit mono)\n"
                 "       wine_check tone CLIP.wav PEAK SECONDS        a 441 Hz tone, 22050 Hz mono 16-bit\n");
    return 2;
}

int Spread(const std::string& a, int x0, int y0, int x1, int y1) {
    const Bitmap32 shot = calmora::ReadPng(a);
    std::vector<uint32_t> colours;
    // X1 and Y1 are exclusive, and the rectangle is cut to the picture, so one that lies wholly
    // outside prints distinct=0.
    for (int y = std::max(0, y0); y < std::min(y1, shot.Height()); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, shot.Width()); ++x) colours.push_back(shot.Pixel(x, y));
    }
    // std::unique drops only neighbouring duplicates, so equal colours must be sorted together
    // first.
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    std::printf("distinct=%zu\n", colours.size());
    return 0;
}

// How tall the text in the rectangle is drawn: from the first row with a dark pixel (each channel
// below 96) to the last one; 0 when there is none.
int Ink(const std::string& a, int x0, int y0, int x1, int y1) {
    const Bitmap32 shot = calmora::ReadPng(a);
    int first = -1;
    int last = -1;
    for (int y = std::max(0, y0); y < std::min(y1, shot.Height()); ++y) {
        for (int x = std::max(0, x0); x < std::min(x1, shot.Width()); ++x) {
            const uint32_t p = shot.Pixel(x, y);
            // All three channels get the same test, so their order in the pixel doesn't matter.
            // Coloured text with one bright channel doesn't count as dark.
            if ((p & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && ((p >> 16) & 0xFF) < 96) {
                if (first < 0) first = y;
                last = y;
                // One dark pixel settles the row; going on to the next row keeps last at the
                // lowest such row.
                break;
            }
        }
    }
    // Both end rows count: dark rows 10 to 18 give 9. Light rows between them are included, so two
    // lines of text measure as one height.
    std::printf("ink=%d\n", first < 0 ? 0 : last - first + 1);
    return 0;
}

int WavPeak(const std::string& file) {
    std::vector<uint8_t> bytes;
    if (!calmora::ReadWholeFile(file, bytes)) return 1;
    const calmora::WavClip clip = calmora::ParseWav(bytes.data(), bytes.size());
    // The loop below reads two bytes per sample, so any other sample width is refused with exit
    // code 1.
    if (clip.BitsPerSample != 16) return 1;
    int peak = 0;
    // Samples of all channels are read in turn into one common peak. Testing i + 1 leaves out an
    // odd last byte.
    for (size_t i = clip.DataOffset; i + 1 < clip.DataOffset + clip.DataSize; i += 2) {
        // The low byte comes first. The cast to int16_t restores the sign, and widening to int
        // before std::abs lets -32768 become 32768 instead of overflowing 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8))));
    }
    std::printf("peak=%d\tseconds=%.3f\n", peak,
                static_cast<double>(clip.DataSize) / (2.0 * clip.Channels * clip.SampleRate));
    return 0;
}

// Peak of the whole recording, and the first and last tenth of a second whose peak reaches a
// quarter of it: a looping clip keeps sounding past its own length.
int RawPeak(const std::string& file, int rate) {
    // Raw sound has no header, so the length and the times below are only as right as the rate the
    // caller passes.
    std::vector<uint8_t> bytes;
    if (!calmora::ReadWholeFile(file, bytes)) return 1;
    std::vector<int> samples;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        samples.push_back(std::abs(static_cast<int>(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8))));
    }
    const int peak = samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
    // A tenth of a second in samples: 2205 at 22050 Hz. A rate from 0 to 9 gives 0, and the loop
    // must then be skipped because start would never advance.
    const size_t window = static_cast<size_t>(rate) / 10;
    double first = -1;
    double last = -1;
    for (size_t start = 0; window > 0 && start < samples.size(); start += window) {
        const size_t end = std::min(samples.size(), start + window);
        const int local = *std::max_element(samples.begin() + static_cast<long>(start), samples.begin() + static_cast<long>(end));
        // Multiplying avoids rounding a quarter of the peak: with a peak of 8000 a window needs
        // 2000. Without the test for peak > 0, every window of a silent recording would count as
        // loud.
        if (peak > 0 && local * 4 >= peak) {
            const double t = static_cast<double>(start) / rate;
            if (first < 0) first = t;
            last = t;
        }
    }
    // The times are the starts of windows, so sound that lasts until 2.0 s gives last_loud=1.9.
    // Silence or an empty file leaves both at -1.0.
    std::printf("peak=%d\tseconds=%.3f\tfirst_loud=%.1f\tlast_loud=%.1f\n", peak,
                static_cast<double>(samples.size()) / rate, first, last);
    return 0;
}

// Writes a test clip whose length is cut to whole samples: 0.5 seconds makes 11025.
int Tone(const std::string& file, int peak, double seconds) {
    const int rate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // One period is exactly 50 samples, and its crest falls between samples 12 and 13. The
        // largest sample is therefore slightly below the requested peak: 9980 for 10000. The peak
        // must fit 16 bits.
        samples[i] = static_cast<int16_t>(std::lround(peak * std::sin(2 * M_PI * 441.0 * t)));
    }
    const std::vector<uint8_t> wav = calmora::MakeWav16(samples, 1, rate);
    return calmora::WriteWholeFile(file, wav.data(), wav.size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv, argv + argc);
    try {
        // The sizes include the program name and the mode, so diff needs six arguments after its
        // name. A wrong count matches no line and falls through to the usage text.
        if (a.size() == 8 && a[1] == "diff") return calmora::test::PrintChangedPixels(a[2], a[3], std::stoi(a[4]), std::stoi(a[5]), std::stoi(a[6]), std::stoi(a[7]));
        if (a.size() == 8 && a[1] == "like") return calmora::test::PrintLikeness(a[2], std::stoi(a[3]), std::stoi(a[4]), a[5], std::stoi(a[6]), std::stoi(a[7]));
        if (a.size() == 7 && a[1] == "spread") return Spread(a[2], std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]), std::stoi(a[6]));
        if (a.size() == 7 && a[1] == "ink") return Ink(a[2], std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]), std::stoi(a[6]));
        if (a.size() == 3 && a[1] == "wavpeak") return WavPeak(a[2]);
        if (a.size() == 4 && a[1] == "rawpeak") return RawPeak(a[2], std::stoi(a[3]));
        if (a.size() == 5 && a[1] == "tone") return Tone(a[2], std::stoi(a[3]), std::stod(a[4]));
    } catch (const std::exception& e) {
        // Also reached when std::stoi or std::stod finds no number in an argument, which therefore
        // ends with 1 and not with the usage text.
        std::fprintf(stderr, "wine_check: %s\n", e.what());
        return 1;
    }
    return Usage();
}
