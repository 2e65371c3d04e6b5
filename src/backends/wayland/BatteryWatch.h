// Whether the machine runs on battery, as UPower tells the system bus (its OnBattery property),
// followed as it changes while GLib's main loop runs. Without a system bus or UPower: on mains.
#pragma once

typedef struct _GDBusProxy GDBusProxy;

namespace calmora::wayland {

class BatteryWatch {
public:
    BatteryWatch();
    ~BatteryWatch();
    BatteryWatch(const BatteryWatch&) = delete;
    BatteryWatch& operator=(const BatteryWatch&) = delete;

    bool OnBattery() const;

private:
    GDBusProxy* proxy_ = nullptr;
};

}  // namespace calmora::wayland
