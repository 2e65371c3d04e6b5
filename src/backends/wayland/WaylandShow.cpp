/*
 * Runs the show on the compositor's layers, once or each time the user goes idle. RunWaylandShow
 * builds a ShowRun for the present outputs and builds another when they change, until the show
 * ends by itself, a signal comes or the connection is lost. ShowRun drives the form from a
 * hand-written loop that mixes GLib events with the form's idle work. Signal handlers and output
 * counts just leave marks in Requests, which the loop acts on at its next turn.
 */
#include "backends/wayland/WaylandShow.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "backends/wayland/AwakeTicks.h"
#include "backends/wayland/BatteryWatch.h"
#include "backends/wayland/IdleWatch.h"
#include "backends/wayland/LayerShellView.h"
#include "backends/wayland/WaylandDisplay.h"

namespace calmora::wayland {
namespace {

// Why a run of the show ended before its view closed by itself.
struct Requests {
    bool Stop = false;     // SIGTERM or SIGINT
    bool Restart = false;  // the outputs changed
};

// GLib calls this from the main loop, not from within the signal itself. The source is kept, so a
// repeated signal is caught too.
gboolean OnStopSignal(gpointer requests) {
    static_cast<Requests*>(requests)->Stop = true;
    return G_SOURCE_CONTINUE;
}

// A GLib source, removed when this goes.
class Source {
public:
    explicit Source(guint id) : id_(id) {}
    // The id must still be live here, which is why the callbacks used with this class return
    // G_SOURCE_CONTINUE.
    ~Source() { g_source_remove(id_); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

private:
    guint id_;
};

class ShowRun {
public:
    // An input handler is given on the overlay layer alone; elsewhere the view gets an empty one.
    // The change count is taken before the view is built, so an output change handled during the
    // building still leads to a restart.
    ShowRun(WaylandDisplay& display, std::vector<WaylandOutput> outputs, const ShowEnvironment& environment,
            const WaylandShowOptions& options, AudioDevice& audio, FallbackSound& fallback)
        : display_(display),
          outputChanges_(display.OutputChanges()),
          options_(options),
          view_(display, std::move(outputs), options.Where, options.Where == Layer::Overlay ? InputHandler([this](InputKind kind, int x, int y) { Heard(kind, x, y); }) : InputHandler()),
          form_(ShowServices{view_, password_, audio, fallback, ticks_}, environment) {}

    // 0 when it ran, 1 when the scene could not be shown; `requests` says what ended it.
    int Run(Requests& requests, const BatteryWatch* battery) {
        form_.FormCreate();
        form_.FormShow();
        if (!form_.IdleHandlerInstalled()) return 1;
        // The sound schedule is kept going while no output takes frames.
        std::optional<Source> wake;
        // The callback does nothing; its firing ends the blocking wait at the bottom of the loop,
        // so the form's idle work gets a turn about four times a second.
        if (form_.SoundOn && form_.PackageCount > 2) wake.emplace(g_timeout_add(250, +[](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr));
        std::optional<Source> fps;
        reported_ = g_get_monotonic_time();
        if (options_.Fps) fps.emplace(g_timeout_add(1000, ReportFrameRates, this));
        // Each turn handles what is pending, closes the form if asked to, and otherwise lets it do
        // one piece of idle work. Closing goes through the form, and the view's state decides when
        // the loop ends.
        while (!view_.Closed()) {
            while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
            // Any change of the outputs starts the show anew: its engines are fitted to them.
            if (display_.OutputChanges() != outputChanges_) requests.Restart = true;
            if (display_.Lost()) requests.Stop = true;
            if (requests.Stop || requests.Restart) form_.Close();
            if (view_.Closed()) break;
            if (battery != nullptr) Still(battery->OnBattery());
            bool done = true;
            if (form_.IdleHandlerInstalled()) form_.AppIdle(done);
            // Blocks until some event comes, when the form has no more to do now or its idle
            // handler is gone.
            if (done) g_main_context_iteration(nullptr, TRUE);
        }
        return 0;
    }

private:
    void Still(bool still) {
        // The loop asks at each turn, so just a change goes through. The optional is empty at
        // first, which lets the first answer pass whichever it is.
        if (still_ && *still_ == still) return;
        still_ = still;
        view_.SetStill(still);
        if (options_.Fps) std::fprintf(stderr, "calmora-player: %s\n", still ? "on battery: a still frame" : "on mains power: moving");
    }

    static gboolean ReportFrameRates(gpointer self) {
        auto* run = static_cast<ShowRun*>(self);
        const gint64 now = g_get_monotonic_time();
        // Timers can fire late, so the measured time is used: 1250000 microseconds count as 1.25
        // seconds.
        run->view_.ReportFrameRates(stderr, static_cast<double>(now - run->reported_) / G_USEC_PER_SEC);
        run->reported_ = now;
        return G_SOURCE_CONTINUE;
    }

    void Heard(InputKind kind, int x, int y) {
        switch (kind) {
            case InputKind::Key:
                form_.FormKeyDown();
                break;
            case InputKind::Button:
                form_.FormMouseDown();
                break;
            case InputKind::Motion:
                form_.FormMouseMove(x, y);
                break;
        }
    }

    WaylandDisplay& display_;
    const unsigned outputChanges_;  // the display's count when the outputs were listed
    WaylandShowOptions options_;
    gint64 reported_ = 0;
    std::optional<bool> still_;
    NoPasswordSystem password_;
    AwakeTicks ticks_;
    LayerShellView view_;
    TfmStndAlneScr form_;  // last: its clean-up still reaches the view
};

}  // namespace

int RunWaylandShow(WaylandDisplay& display, const ShowEnvironment& environment, const WaylandShowOptions& options,
                   AudioDevice& audio, FallbackSound& fallback) {
    // An unknown name is an error at the start only; the loop below is more lenient when the
    // output disappears later.
    if (!options.Output.empty() && ListOutputs(display, options.Output).empty()) {
        std::fprintf(stderr, "calmora-player: there is no output named %s; the outputs are: %s\n", options.Output.c_str(),
                     OutputNames(display).c_str());
        return 1;
    }
    Requests requests;
    // Stays null when not asked for, and Run then leaves the view's motion alone.
    const std::unique_ptr<BatteryWatch> battery = options.StillOnBattery ? std::make_unique<BatteryWatch>() : nullptr;
    // The sources hold a pointer to requests, which is declared before them and so outlives them.
    Source term(g_unix_signal_add(SIGTERM, OnStopSignal, &requests));
    Source interrupt(g_unix_signal_add(SIGINT, OnStopSignal, &requests));
    for (;;) {
        // Restart is cleared for the new run, but Stop is not.
        requests.Restart = false;
        int code;
        {
            // The named output may have gone meanwhile: then the first is the primary.
            std::vector<WaylandOutput> outputs = ListOutputs(display, options.Output);
            if (outputs.empty()) outputs = ListOutputs(display);
            // Lives in the inner block so that the old form and view are gone before the next run
            // builds theirs.
            ShowRun run(display, std::move(outputs), environment, options, audio, fallback);
            code = run.Run(requests, battery.get());
        }
        // Stop wins when both marks are set, so a signal during an output change does not start
        // the show again.
        if (code != 0 || !requests.Restart || requests.Stop) return code;
        if (options.Fps) std::fprintf(stderr, "calmora-player: the outputs changed: the show starts anew\n");
    }
}

int RunIdleShows(WaylandDisplay& display, int seconds, const ShowEnvironment& environment, const WaylandShowOptions& options,
                 AudioDevice& audio, FallbackSound& fallback) {
    IdleWatch watch(display, seconds);
    if (watch.Which() == IdleWatch::Protocol::None) {
        std::fprintf(stderr, "calmora-player: this compositor tells no idle time (it offers neither ext-idle-notify-v1 nor "
                             "org_kde_kwin_idle), so --idle cannot work here\n");
        return 1;
    }
    if (options.Fps) {
        std::fprintf(stderr, "calmora-player: watching idleness with %s\n",
                     watch.Which() == IdleWatch::Protocol::ExtIdleNotify ? "ext-idle-notify-v1" : "org_kde_kwin_idle");
    }
    Requests requests;
    // These stay active while RunWaylandShow has its own pair. GLib marks each watch of a signal,
    // so one that ends the show also ends the watching.
    Source term(g_unix_signal_add(SIGTERM, OnStopSignal, &requests));
    Source interrupt(g_unix_signal_add(SIGINT, OnStopSignal, &requests));
    while (!requests.Stop && !display.Lost()) {
        // Sleeps until something happens; a wake-up without idleness goes back to the loop's
        // condition.
        g_main_context_iteration(nullptr, TRUE);
        if (requests.Stop || !watch.Idle()) continue;
        if (options.Fps) std::fprintf(stderr, "calmora-player: idle: the show\n");
        const int code = RunWaylandShow(display, environment, options, audio, fallback);
        // A show that fails ends the watching with its code, rather than being tried again at the
        // next idle spell.
        if (code != 0) return code;
        if (options.Fps) std::fprintf(stderr, "calmora-player: the show ended; watching again\n");
        watch.Reset();
    }
    return 0;
}

}  // namespace calmora::wayland
