// Whether nobody has touched the machine for a while, as the compositor tells: ext-idle-notify-v1
// where it is offered (KDE 5.27, sway 1.8 and later), else org_kde_kwin_idle (sway 1.7). The
// compositor counts idle inhibitors (a video player's) in, so they hold the idleness off. Events
// arrive while GLib's main loop runs (the display's source reads them).
#pragma once

struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;

namespace calmora::wayland {

class WaylandDisplay;

class IdleWatch {
public:
    enum class Protocol { None, ExtIdleNotify, KdeIdle };

    // Idle after `seconds` without input.
    IdleWatch(WaylandDisplay& display, int seconds);
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    Protocol Which() const { return protocol_; }
    // Idle since the compositor said so, until input.
    bool Idle() const { return idle_; }
    // Forgets an idleness already reported (the show it started has ended).
    void Reset() { idle_ = false; }

    // The protocol's events, forwarded.
    void Idled() { idle_ = true; }
    void Resumed() { idle_ = false; }

private:
    Protocol protocol_ = Protocol::None;
    bool idle_ = false;
    org_kde_kwin_idle* kdeIdle_ = nullptr;
    org_kde_kwin_idle_timeout* kdeTimeout_ = nullptr;
    ext_idle_notifier_v1* notifier_ = nullptr;
    ext_idle_notification_v1* notification_ = nullptr;
};

}  // namespace calmora::wayland
