#include "backends/wayland/BatteryWatch.h"

#include <gio/gio.h>

namespace calmora::wayland {

BatteryWatch::BatteryWatch() {
    // GDBus keeps the proxy's properties current from UPower's PropertiesChanged signals, and
    // follows UPower going and coming back; nothing is started on the bus for us.
    proxy_ = g_dbus_proxy_new_for_bus_sync(G_BUS_TYPE_SYSTEM, G_DBUS_PROXY_FLAGS_DO_NOT_AUTO_START, nullptr,
                                           "org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower",
                                           nullptr, nullptr);
}

BatteryWatch::~BatteryWatch() {
    if (proxy_ != nullptr) g_object_unref(proxy_);
}

bool BatteryWatch::OnBattery() const {
    if (proxy_ == nullptr) return false;
    GVariant* value = g_dbus_proxy_get_cached_property(proxy_, "OnBattery");
    if (value == nullptr) return false;
    const bool onBattery = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value) != FALSE;
    g_variant_unref(value);
    return onBattery;
}

}  // namespace calmora::wayland
