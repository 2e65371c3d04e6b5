/*
 * Connects to the compositor, binds the globals it announces and turns its callbacks into state
 * and calls on input targets. The static C callbacks receive the display or an OutputState as
 * their data pointer and forward to the public methods. A GSource splits the reading of the socket
 * over GLib's prepare, check and dispatch steps, so handlers run inside the main loop. Focus and
 * routes are kept apart: enter and leave set the focus, and each input event looks up the target
 * routed for the focused surface. A failed connection sets a lasting lost mark that stops further
 * traffic.
 */
#include "backends/wayland/WaylandDisplay.h"

#include <glib.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// The protocol names a request's argument `namespace`, a C++ keyword.
#define namespace layer_namespace
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace
#include <xdg-output-unstable-v1-client-protocol.h>

namespace calmora::wayland {
namespace {

WaylandDisplay* Self(void* data) { return static_cast<WaylandDisplay*>(data); }

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    Self(data)->Announced(registry, name, interface, version);
}
void OnGlobalRemove(void* data, wl_registry*, uint32_t name) { Self(data)->Withdrawn(name); }
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// An output's events: each is kept until `done` says the description is complete.
OutputState& StateOf(void* data) { return *static_cast<OutputState*>(data); }

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char* model, int32_t) {
    OutputState& output = StateOf(data);
    // Once an xdg-output exists its position counts, and this event must not overwrite it with
    // wl_output's own coordinates.
    if (output.XdgOutput == nullptr) {
        output.X = x;
        output.Y = y;
    }
    output.Model = model != nullptr ? model : "";
}
void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    // An output may list modes it is not using; the size has to come from the one in use.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    StateOf(data).ModeWidth = width;
    StateOf(data).ModeHeight = height;
}
// OutputChanged divides by the scale, so it is held at 1 or more.
void OnScale(void* data, wl_output*, int32_t factor) { StateOf(data).Scale = std::max(1, factor); }
void OnName(void* data, wl_output*, const char* name) { StateOf(data).Name = name != nullptr ? name : ""; }
void OnDescription(void*, wl_output*, const char*) {}
void OnOutputDone(void* data, wl_output*) { StateOf(data).Owner->OutputChanged(StateOf(data)); }
const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnOutputDone, OnScale, OnName, OnDescription};

void OnXdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    StateOf(data).X = x;
    StateOf(data).Y = y;
}
void OnXdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    StateOf(data).Width = width;
    StateOf(data).Height = height;
    StateOf(data).HasLogicalSize = true;
}
// Before version 3 this closes the description of a change xdg-output alone tells (from version
// 3 on wl_output's done does, and this is not sent).
void OnXdgDone(void* data, zxdg_output_v1*) { StateOf(data).Owner->OutputChanged(StateOf(data)); }
void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
    // Fills a gap and no more: a name from wl_output replaces whatever is there, while this one
    // gives way to a name already known.
    if (StateOf(data).Name.empty() && name != nullptr) StateOf(data).Name = name;
}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {OnXdgPosition, OnXdgSize, OnXdgDone, OnXdgName, OnXdgDescription};

void OnSeatCapabilities(void* data, wl_seat*, uint32_t capabilities) { Self(data)->SeatCapabilities(capabilities); }
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnSeatCapabilities, OnSeatName};

void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    Self(data)->PointerEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) { Self(data)->PointerLeave(surface); }
void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    Self(data)->PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    // A click counts once, on the press; the release is dropped.
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) Self(data)->PointerButton();
}
void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
// The seat is bound at version 1, whose pointers send no frame or later axis events; these empty
// handlers fill the listener's slots.
void OnPointerFrame(void*, wl_pointer*) {}
void OnAxisSource(void*, wl_pointer*, uint32_t) {}
void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = {OnPointerEnter, OnPointerLeave, OnPointerMotion, OnPointerButton, OnPointerAxis,
                                              OnPointerFrame, OnAxisSource, OnAxisStop, OnAxisDiscrete, OnAxisValue120};

// The descriptor arrives with the event and belongs to the receiver, so leaving it open would leak
// one per keymap.
void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }  // any key will do
void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) { Self(data)->KeyboardEnter(surface); }
void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) { Self(data)->KeyboardLeave(surface); }
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Self(data)->KeyPressed();
}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave, OnKey, OnModifiers, OnRepeatInfo};

// The connection in GLib's main loop: events are read when the socket has some, handled when read,
// and requests are sent before the loop sleeps.
struct DisplaySource {
    // Must stay the first member: GLib hands out a GSource pointer, which the callbacks cast back
    // to the whole struct.
    GSource Base;
    GPollFD Poll;
    WaylandDisplay* Owner;
    // True from a successful prepare_read in Prepare until Check reads or cancels.
    bool Reading;
};

// First step of a loop turn: announces the intent to read and sends the waiting requests. The
// timeout of -1 sets no limit of its own on the sleep.
gboolean Prepare(GSource* base, gint* timeout) {
    auto* source = reinterpret_cast<DisplaySource*>(base);
    wl_display* display = source->Owner->Display();
    *timeout = -1;
    if (source->Owner->Lost()) {
        source->Poll.events = 0;  // a broken connection's socket would wake the loop for ever
        return FALSE;
    }
    // prepare_read refuses while events are still queued, so they are handled until the queue is
    // empty. Sleeping with events queued could leave them waiting until the socket next has data.
    while (wl_display_prepare_read(display) != 0) {
        if (wl_display_dispatch_pending(display) < 0) {
            source->Owner->ConnectionLost();
            // Reports the source as ready, so this turn does not sleep and the caller soon gets to
            // look at Lost.
            return TRUE;
        }
    }
    source->Reading = true;
    // EAGAIN means the socket is full for now; the rest stays in the buffer for a later flush, so
    // it is no loss.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) source->Owner->ConnectionLost();
    return FALSE;
}

// Runs after the poll and settles the read that Prepare announced. libwayland wants each announced
// read either carried out or cancelled, hence the cancel on both paths that do not read.
gboolean Check(GSource* base) {
    auto* source = reinterpret_cast<DisplaySource*>(base);
    // Prepare announced no read, for instance because the connection was already lost, so there is
    // nothing to settle.
    if (!source->Reading) return FALSE;
    source->Reading = false;
    wl_display* display = source->Owner->Display();
    if ((source->Poll.revents & (G_IO_ERR | G_IO_HUP)) != 0) {
        wl_display_cancel_read(display);
        source->Owner->ConnectionLost();
        return TRUE;
    }
    if ((source->Poll.revents & G_IO_IN) == 0) {
        wl_display_cancel_read(display);
        return FALSE;
    }
    // This moves events from the socket to the queue without calling handlers; returning TRUE
    // makes GLib call Dispatch, which does.
    if (wl_display_read_events(display) < 0) source->Owner->ConnectionLost();
    return TRUE;
}

gboolean Dispatch(GSource* base, GSourceFunc, gpointer) {
    auto* source = reinterpret_cast<DisplaySource*>(base);
    if (!source->Owner->Lost() && wl_display_dispatch_pending(source->Owner->Display()) < 0) source->Owner->ConnectionLost();
    // The source stays attached even after a loss; Prepare then switches its polling off, and the
    // destructor removes it.
    return G_SOURCE_CONTINUE;
}

GSourceFuncs kSourceFuncs = {Prepare, Check, Dispatch, nullptr, nullptr, nullptr};

}  // namespace

std::unique_ptr<WaylandDisplay> WaylandDisplay::Connect() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // Checked here because wl_display_connect falls back to a default socket name when the
    // variable is unset.
    if (name == nullptr || *name == '\0') return nullptr;
    std::unique_ptr<WaylandDisplay> self(new WaylandDisplay());
    self->display_ = wl_display_connect(nullptr);
    if (self->display_ == nullptr) return nullptr;
    self->registry_ = wl_display_get_registry(self->display_);
    // The listeners keep this raw pointer. It stays good when the unique_ptr is handed to the
    // caller, since the object itself does not move.
    wl_registry_add_listener(self->registry_, &kRegistryListener, self.get());
    // The globals, then the outputs' descriptions they start.
    self->Roundtrip();
    self->Roundtrip();
    // GLib allocates the full size asked for, so the extra fields lie right behind the GSource
    // header. The source is attached after the round trips, which do their own reading.
    auto* source = reinterpret_cast<DisplaySource*>(g_source_new(&kSourceFuncs, sizeof(DisplaySource)));
    source->Owner = self.get();
    source->Reading = false;
    source->Poll.fd = wl_display_get_fd(self->display_);
    source->Poll.events = G_IO_IN | G_IO_ERR | G_IO_HUP;
    source->Poll.revents = 0;
    g_source_add_poll(&source->Base, &source->Poll);
    g_source_attach(&source->Base, nullptr);
    // g_source_new's reference is kept here as well as the one the context takes on attaching; the
    // destructor accounts for both.
    self->source_ = &source->Base;
    return self;
}

WaylandDisplay::~WaylandDisplay() {
    if (source_ != nullptr) {
        // The source goes first, as its callbacks use the owner and the connection. Destroying
        // detaches it from the loop, and the unref gives up the reference kept since Connect.
        g_source_destroy(source_);
        g_source_unref(source_);
    }
    for (const auto& output : outputs_) {
        if (output->XdgOutput != nullptr) zxdg_output_v1_destroy(output->XdgOutput);
        wl_output_destroy(output->Output);
    }
    if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
    if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (xdgOutputs_ != nullptr) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (layerShell_ != nullptr) zwlr_layer_shell_v1_destroy(layerShell_);
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    // Comes last, because the proxies destroyed above belong to this connection.
    wl_display_disconnect(display_);
}

// Handles events already in the queue and does not read the socket; that is left to the GLib
// source. Handlers may issue requests, so dispatching comes before the flush. As in Prepare, a
// full socket is not counted as a loss.
void WaylandDisplay::Flush() {
    if (lost_) return;
    if (wl_display_dispatch_pending(display_) < 0 || (wl_display_flush(display_) < 0 && errno != EAGAIN)) lost_ = true;
}

// Blocks until the compositor answers, and runs handlers meanwhile, so outputs, focus and routes'
// targets may have changed or been called when it returns.
void WaylandDisplay::Roundtrip() {
    if (!lost_ && wl_display_roundtrip(display_) < 0) lost_ = true;
}

// Searches the recorded globals and takes the first match. Each call makes a new object that is
// not stored here, so its destruction is the caller's business.
void* WaylandDisplay::Bind(const wl_interface* interface, uint32_t version) {
    for (const Global& global : globals_) {
        if (global.Interface == interface->name) {
            return wl_registry_bind(registry_, global.Name, interface, std::min(version, global.Version));
        }
    }
    return nullptr;
}

void WaylandDisplay::Announced(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    // Recorded even when nothing below binds it, so that Bind can find it later.
    globals_.push_back(Global{name, interface, version});
    // Binding above the offered version is a protocol error, so the lower number wins: with a most
    // of 4, an offer of 6 binds 4 and an offer of 3 binds 3.
    const auto bind = [&](const wl_interface* what, uint32_t most) {
        return wl_registry_bind(registry, name, what, std::min(version, most));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && compositor_ == nullptr) {
        // Version 4: damage in the buffer's own pixels.
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && shm_ == nullptr) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && layerShell_ == nullptr) {
        layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && xdgOutputs_ == nullptr) {
        xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
        // Outputs may be announced before the manager, in which case AddOutput could not ask for
        // their logical description; they catch up here.
        for (const auto& output : outputs_) DescribeOutput(*output);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat_ == nullptr) {
        // Version 1: the keys, buttons and motion it sends are all the show hears.
        seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
        wl_seat_add_listener(seat_, &kSeatListener, this);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        AddOutput(name, version);
    }
}

// Removal is by the registry's number, since several outputs share one interface name. For a
// global that is not an output, just the record goes; an object already bound from it is kept.
void WaylandDisplay::Withdrawn(uint32_t name) {
    globals_.erase(std::remove_if(globals_.begin(), globals_.end(), [name](const Global& g) { return g.Name == name; }),
                   globals_.end());
    const auto gone = std::find_if(outputs_.begin(), outputs_.end(), [name](const auto& o) { return o->Global == name; });
    if (gone == outputs_.end()) return;
    // Both proxies carry the OutputState as listener data, so they are destroyed before the erase
    // frees it.
    if ((*gone)->XdgOutput != nullptr) zxdg_output_v1_destroy((*gone)->XdgOutput);
    wl_output_destroy((*gone)->Output);
    outputs_.erase(gone);
    ++outputChanges_;
}

void WaylandDisplay::AddOutput(uint32_t name, uint32_t version) {
    auto state = std::make_unique<OutputState>();
    state->Global = name;
    // Set before any event can arrive, as the done handlers reach the display through it.
    state->Owner = this;
    // Version 2 for `done` and `scale`; 4 adds the name.
    state->Output = static_cast<wl_output*>(wl_registry_bind(registry_, name, &wl_output_interface, std::min(version, 4u)));
    // The state lives on the heap, so this address holds when the vector below grows and moves its
    // pointers.
    wl_output_add_listener(state->Output, &kOutputListener, state.get());
    DescribeOutput(*state);
    outputs_.push_back(std::move(state));
}

// Called when an output appears and when the manager appears, so either order works; the guard
// makes a repeated call harmless.
void WaylandDisplay::DescribeOutput(OutputState& output) {
    if (xdgOutputs_ == nullptr || output.XdgOutput != nullptr) return;
    output.XdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, output.Output);
    zxdg_output_v1_add_listener(output.XdgOutput, &kXdgOutputListener, &output);
}

// Runs at each done event. Without a logical size from xdg-output it is worked out from the mode:
// 3840x2160 at scale 2 becomes 1920x1080. Once xdg-output has given a size, that fallback stays
// off for this output.
void WaylandDisplay::OutputChanged(OutputState& output) {
    if (!output.HasLogicalSize && output.ModeWidth > 0) {
        output.Width = output.ModeWidth / output.Scale;
        output.Height = output.ModeHeight / output.Scale;
    }
    output.Done = true;
    // Goes up per done event, whether or not a value differs, and one change may bring several.
    // Compare the count for inequality and do not read it as a number of changes.
    ++outputChanges_;
}

// The event carries the seat's full present set, not a difference, so it is compared with the
// devices held: new ones are fetched, vanished ones destroyed.
void WaylandDisplay::SeatCapabilities(uint32_t capabilities) {
    const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
    } else if (!keyboard && keyboard_ != nullptr) {
        wl_keyboard_destroy(keyboard_);
        keyboard_ = nullptr;
        // With the keyboard object gone no leave event will come for it, so the focus is cleared
        // by hand; the pointer is treated the same way below.
        keyboardFocus_ = nullptr;
    }
    if (pointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &kPointerListener, this);
    } else if (!pointer && pointer_ != nullptr) {
        wl_pointer_destroy(pointer_);
        pointer_ = nullptr;
        pointerFocus_ = nullptr;
    }
}

void WaylandDisplay::Route(wl_surface* surface, InputTarget* target) {
    // Dropping the old entry first keeps at most one route per surface.
    routes_.erase(std::remove_if(routes_.begin(), routes_.end(), [surface](const auto& r) { return r.first == surface; }),
                  routes_.end());
    if (target != nullptr) {
        routes_.emplace_back(surface, target);
    } else {
        // Surfaces are known by address alone. Without this, a later surface that got the same
        // address would inherit the focus.
        if (pointerFocus_ == surface) pointerFocus_ = nullptr;
        if (keyboardFocus_ == surface) keyboardFocus_ = nullptr;
    }
}

InputTarget* WaylandDisplay::TargetOf(wl_surface* surface) const {
    if (surface == nullptr) return nullptr;
    for (const auto& [routed, target] : routes_) {
        if (routed == surface) return target;
    }
    return nullptr;
}

// The focus is noted even for a surface without a route, so one routed afterwards hears input
// without a new enter. The position is kept because button events carry none.
void WaylandDisplay::PointerEnter(uint32_t serial, wl_surface* surface, double x, double y) {
    pointerFocus_ = surface;
    pointerX_ = x;
    pointerY_ = y;
    InputTarget* target = TargetOf(surface);
    // The compositor accepts a cursor change with the serial of an enter event, so it is done
    // here; a null surface hides the cursor.
    if (target != nullptr && target->HidesCursor()) wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
}

void WaylandDisplay::PointerLeave(wl_surface* surface) {
    // A leave for some other surface must not wipe the present focus.
    if (pointerFocus_ == surface) pointerFocus_ = nullptr;
}

void WaylandDisplay::PointerMotion(double x, double y) {
    pointerX_ = x;
    pointerY_ = y;
    if (InputTarget* target = TargetOf(pointerFocus_)) target->Heard(InputKind::Motion, x, y);
}

void WaylandDisplay::PointerButton() {
    // Uses the position from the last enter or motion.
    if (InputTarget* target = TargetOf(pointerFocus_)) target->Heard(InputKind::Button, pointerX_, pointerY_);
}

void WaylandDisplay::KeyboardEnter(wl_surface* surface) { keyboardFocus_ = surface; }

void WaylandDisplay::KeyboardLeave(wl_surface* surface) {
    if (keyboardFocus_ == surface) keyboardFocus_ = nullptr;
}

void WaylandDisplay::KeyPressed() {
    // Keys have no place, so the coordinates are zero, and which key it was is not passed on.
    if (InputTarget* target = TargetOf(keyboardFocus_)) target->Heard(InputKind::Key, 0, 0);
}

}  // namespace calmora::wayland
