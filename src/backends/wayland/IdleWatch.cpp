#include "backends/wayland/IdleWatch.h"

#include <gdk/gdkwayland.h>
#include <gtk/gtk.h>
#include <wayland-client.h>

#include <cstring>

#include <ext-idle-notify-v1-client-protocol.h>
#include <idle-client-protocol.h>

namespace calmora::wayland {
namespace {

IdleWatch* Self(void* data) { return static_cast<IdleWatch*>(data); }

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    Self(data)->Announced(registry, name, interface, version);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void OnKdeIdle(void* data, org_kde_kwin_idle_timeout*) { Self(data)->Idled(); }
void OnKdeResumed(void* data, org_kde_kwin_idle_timeout*) { Self(data)->Resumed(); }
const org_kde_kwin_idle_timeout_listener kKdeListener = {OnKdeIdle, OnKdeResumed};

void OnExtIdled(void* data, ext_idle_notification_v1*) { Self(data)->Idled(); }
void OnExtResumed(void* data, ext_idle_notification_v1*) { Self(data)->Resumed(); }
const ext_idle_notification_v1_listener kExtListener = {OnExtIdled, OnExtResumed};

}  // namespace

IdleWatch::IdleWatch(int seconds) {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return;
    wl_display* wl = gdk_wayland_display_get_wl_display(display);
    wl_seat* seat = gdk_wayland_seat_get_wl_seat(gdk_display_get_default_seat(display));
    if (wl == nullptr || seat == nullptr) return;
    wl_registry* registry = wl_display_get_registry(wl);
    wl_registry_add_listener(registry, &kRegistryListener, this);
    wl_display_roundtrip(wl);
    wl_registry_destroy(registry);
    const uint32_t ms = static_cast<uint32_t>(seconds) * 1000u;
    if (notifier_ != nullptr) {
        notification_ = ext_idle_notifier_v1_get_idle_notification(notifier_, ms, seat);
        ext_idle_notification_v1_add_listener(notification_, &kExtListener, this);
        protocol_ = Protocol::ExtIdleNotify;
    } else if (kdeIdle_ != nullptr) {
        kdeTimeout_ = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat, ms);
        org_kde_kwin_idle_timeout_add_listener(kdeTimeout_, &kKdeListener, this);
        protocol_ = Protocol::KdeIdle;
    }
    wl_display_flush(wl);
}

IdleWatch::~IdleWatch() {
    if (notification_ != nullptr) ext_idle_notification_v1_destroy(notification_);
    if (notifier_ != nullptr) ext_idle_notifier_v1_destroy(notifier_);
    if (kdeTimeout_ != nullptr) org_kde_kwin_idle_timeout_release(kdeTimeout_);
    if (kdeIdle_ != nullptr) org_kde_kwin_idle_destroy(kdeIdle_);
}

void IdleWatch::Announced(wl_registry* registry, unsigned name, const char* interface, unsigned) {
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && notifier_ == nullptr) {
        notifier_ = static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && kdeIdle_ == nullptr) {
        kdeIdle_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

}  // namespace calmora::wayland
