#include "backends/wayland/WaylandShow.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "backends/wayland/BatteryWatch.h"
#include "backends/wayland/IdleWatch.h"
#include "backends/wayland/LayerShellView.h"

namespace calmora::wayland {
namespace {

// Why a run of the show ended before its view closed by itself.
struct Requests {
    bool Stop = false;     // SIGTERM or SIGINT
    bool Restart = false;  // the outputs changed
};

gboolean OnStopSignal(gpointer requests) {
    static_cast<Requests*>(requests)->Stop = true;
    return G_SOURCE_CONTINUE;
}

void OnOutputsChanged(Requests* requests) { requests->Restart = true; }

// Any change of the outputs starts the show anew: its engines are fitted to the outputs.
class OutputWatch {
public:
    explicit OutputWatch(Requests& requests) : display_(gdk_display_get_default()) {
        auto changed = G_CALLBACK(+[](GObject*, gpointer, gpointer requests) { OnOutputsChanged(static_cast<Requests*>(requests)); });
        signals_.push_back({G_OBJECT(display_), g_signal_connect(display_, "monitor-added", changed, &requests)});
        signals_.push_back({G_OBJECT(display_), g_signal_connect(display_, "monitor-removed", changed, &requests)});
        const int count = gdk_display_get_n_monitors(display_);
        for (int i = 0; i < count; ++i) {
            GObject* monitor = G_OBJECT(gdk_display_get_monitor(display_, i));
            signals_.push_back({monitor, g_signal_connect(monitor, "notify::geometry", changed, &requests)});
            signals_.push_back({monitor, g_signal_connect(monitor, "notify::scale-factor", changed, &requests)});
        }
    }
    ~OutputWatch() {
        for (const auto& [object, id] : signals_) g_signal_handler_disconnect(object, id);
    }
    OutputWatch(const OutputWatch&) = delete;
    OutputWatch& operator=(const OutputWatch&) = delete;

private:
    GdkDisplay* display_;
    std::vector<std::pair<GObject*, gulong>> signals_;
};

// A GLib source, removed when this goes.
class Source {
public:
    explicit Source(guint id) : id_(id) {}
    ~Source() { g_source_remove(id_); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

private:
    guint id_;
};

class ShowRun {
public:
    ShowRun(const ShowEnvironment& environment, const WaylandShowOptions& options, AudioDevice& audio, FallbackSound& fallback)
        : options_(options),
          view_(ListOutputs(), options.Where, options.Where == Layer::Overlay ? InputHandler([this](InputKind kind, int x, int y) { Heard(kind, x, y); }) : InputHandler()),
          form_(ShowServices{view_, password_, audio, fallback, SystemTicks()}, environment) {}

    // 0 when it ran, 1 when the scene could not be shown; `requests` says what ended it.
    int Run(Requests& requests, const BatteryWatch* battery) {
        form_.FormCreate();
        form_.FormShow();
        if (!form_.IdleHandlerInstalled()) return 1;
        OutputWatch watch(requests);
        // The sound schedule is kept going while no output takes frames.
        std::optional<Source> wake;
        if (form_.SoundOn && form_.PackageCount > 2) wake.emplace(g_timeout_add(250, +[](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr));
        std::optional<Source> fps;
        reported_ = g_get_monotonic_time();
        if (options_.Fps) fps.emplace(g_timeout_add(1000, ReportFrameRates, this));
        while (!view_.Closed()) {
            while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
            if (requests.Stop || requests.Restart) form_.Close();
            if (view_.Closed()) break;
            if (battery != nullptr) Still(battery->OnBattery());
            bool done = true;
            if (form_.IdleHandlerInstalled()) form_.AppIdle(done);
            if (done) g_main_context_iteration(nullptr, TRUE);
        }
        return 0;
    }

private:
    void Still(bool still) {
        if (still_ && *still_ == still) return;
        still_ = still;
        view_.SetStill(still);
        if (options_.Fps) std::fprintf(stderr, "calmora-player: %s\n", still ? "on battery: a still frame" : "on mains power: moving");
    }

    static gboolean ReportFrameRates(gpointer self) {
        auto* run = static_cast<ShowRun*>(self);
        const gint64 now = g_get_monotonic_time();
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

    WaylandShowOptions options_;
    gint64 reported_ = 0;
    std::optional<bool> still_;
    NoPasswordSystem password_;
    LayerShellView view_;
    TfmStndAlneScr form_;  // last: its clean-up still reaches the view
};

}  // namespace

int RunWaylandShow(const ShowEnvironment& environment, const WaylandShowOptions& options, AudioDevice& audio,
                   FallbackSound& fallback) {
    Requests requests;
    const std::unique_ptr<BatteryWatch> battery = options.StillOnBattery ? std::make_unique<BatteryWatch>() : nullptr;
    Source term(g_unix_signal_add(SIGTERM, OnStopSignal, &requests));
    Source interrupt(g_unix_signal_add(SIGINT, OnStopSignal, &requests));
    for (;;) {
        requests.Restart = false;
        int code;
        {
            ShowRun run(environment, options, audio, fallback);
            code = run.Run(requests, battery.get());
        }
        if (code != 0 || !requests.Restart || requests.Stop) return code;
        if (options.Fps) std::fprintf(stderr, "calmora-player: the outputs changed: the show starts anew\n");
    }
}

int RunIdleShows(int seconds, const ShowEnvironment& environment, const WaylandShowOptions& options, AudioDevice& audio,
                 FallbackSound& fallback) {
    IdleWatch watch(seconds);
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
    Source term(g_unix_signal_add(SIGTERM, OnStopSignal, &requests));
    Source interrupt(g_unix_signal_add(SIGINT, OnStopSignal, &requests));
    while (!requests.Stop) {
        g_main_context_iteration(nullptr, TRUE);
        if (requests.Stop || !watch.Idle()) continue;
        if (options.Fps) std::fprintf(stderr, "calmora-player: idle: the show\n");
        const int code = RunWaylandShow(environment, options, audio, fallback);
        if (code != 0) return code;
        if (options.Fps) std::fprintf(stderr, "calmora-player: the show ended; watching again\n");
        watch.Reset();
    }
    return 0;
}

}  // namespace calmora::wayland
