/*
 * Times one engine step against a plain memory copy of a frame's size. Each round moves the clock,
 * times the step and the copy separately, and keeps both times; the medians go to stdout as one
 * JSON object. Errors go to stderr, so stdout holds nothing but JSON.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Commands.h"
#include "platform/Json.h"
#include "ShowSetup.h"

namespace calmora {
namespace {

// Sorts its own copy, so the caller's series keeps its order. An even count gives the upper middle
// value, not a mean: 1, 2, 3, 4 gives 3. An empty series gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int BenchCommand(const ParsedLine& line) {
    const ShowOptions options = ShowOptionsFrom(line);
    const int frames = line.Number("--frames", 300);

    PreparedShow show;
    std::string error;
    if (!PrepareShow(options, show, error)) {
        std::fprintf(stderr, "calmora: the scene does not load: %s\n", error.c_str());
        return 1;
    }
    const Bitmap32& out = show.Engine->GetOutput();
    const size_t bytes = static_cast<size_t>(out.Width()) * static_cast<size_t>(out.Height()) * 4;
    std::vector<uint8_t> a(bytes + 1, 1);
    std::vector<uint8_t> b(bytes + 1, 2);
    using Clock = std::chrono::steady_clock;
    std::vector<double> steps;
    std::vector<double> copies;
    for (int k = 0; k < frames; ++k) {
        // Moved before the first reading, so that the clock's own work is not counted as step
        // time.
        show.Clock->Advance(32);
        const auto t0 = Clock::now();
        show.Engine->Step();
        const auto t1 = Clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        const auto t2 = Clock::now();
        a[static_cast<size_t>(k) % bytes] ^= b[bytes / 2];  // keep the copy observable
        steps.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        copies.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double step = Median(steps);
    const double copy = Median(copies);
    // Ratio is a step measured in copies: 2 ms against 0.5 ms gives 4. A copy median of 0 gives 0
    // instead of a division by zero.
    JsonWriter j;
    j.Begin()
        .Value("Width", out.Width())
        .Value("Height", out.Height())
        .Value("Frames", static_cast<int32_t>(frames))
        .Value("StepMsMedian", step)
        .Value("MemcpyMsMedian", copy)
        .Value("Ratio", copy > 0 ? step / copy : 0.0)
        .End();
    std::printf("%s\n", j.Text().c_str());
    return 0;
}

}  // namespace calmora
