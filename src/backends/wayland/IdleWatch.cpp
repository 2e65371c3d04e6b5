/*
 * Subscribes to the compositor's idle events for one seat and turns them into Idled and Resumed
 * calls. The constructor tries ext-idle-notify first and the KDE protocol only if that cannot be
 * bound; without a seat or either protocol, Which stays None and no event arrives. The listeners
 * hold a raw pointer to the object, which must outlive the protocol objects its destructor
 * releases.
 */
#include "backends/wayland/IdleWatch.h"

#include <wayland-client.h>

#include <ext-idle-notify-v1-client-protocol.h>
#include <idle-client-protocol.h>

#include "backends/wayland/WaylandDisplay.h"

namespace calmora::wayland {
namespace {

IdleWatch* Self(void* data) { return static_cast<IdleWatch*>(data); }

void OnKdeIdle(void* data, org_kde_kwin_idle_timeout*) { Self(data)->Idled(); }
void OnKdeResumed(void* data, org_kde_kwin_idle_timeout*) { Self(data)->Resumed(); }
const org_kde_kwin_idle_timeout_listener kKdeListener = {OnKdeIdle, OnKdeResumed};

void OnExtIdled(void* data, ext_idle_notification_v1*) { Self(data)->Idled(); }
void OnExtResumed(void* data, ext_idle_notification_v1*) { Self(data)->Resumed(); }
const ext_idle_notification_v1_listener kExtListener = {OnExtIdled, OnExtResumed};

}  // namespace

IdleWatch::IdleWatch(WaylandDisplay& display, int seconds) {
    wl_seat* seat = display.Seat();
    if (seat == nullptr) return;
    // Both protocols count in milliseconds: 300 seconds are sent as 300000.
    const uint32_t ms = static_cast<uint32_t>(seconds) * 1000u;
    notifier_ = static_cast<ext_idle_notifier_v1*>(display.Bind(&ext_idle_notifier_v1_interface, 1));
    if (notifier_ != nullptr) {
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, ms, seat);
        ext_idle_notification_v1_add_listener(notification_, &kExtListener, this);
        protocol_ = Protocol::ExtIdleNotify;
    } else if ((kdeIdle_ = static_cast<org_kde_kwin_idle*>(display.Bind(&org_kde_kwin_idle_interface, 1))) != nullptr) {
        kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat, ms);
        org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kKdeListener, this);
        protocol_ = Protocol::KdeIdle;
    }
    // Requests wait in libwayland's buffer until flushed, and the compositor starts counting only
    // once it has them.
    display.Flush();
}

IdleWatch::~IdleWatch() {
    // Each notification goes before the manager that made it, and its listener is not called
    // afterwards.
    if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
    if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeTimeout_ != nullptr) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    if (kdeIdle_ != nullptr) org_kde_kwin_idle_destroy(kdeIdle_);
}

}  // namespace calmora::wayland
