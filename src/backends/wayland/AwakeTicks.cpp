#include "backends/wayland/AwakeTicks.h"

#include <glib.h>

namespace calmora::wayland {

void AwakeTicks::Sleep(uint32_t ms) {
    bool due = false;
    // The timer removes itself when it fires, which ends the loop.
    g_timeout_add(ms, +[](gpointer due) {
        *static_cast<bool*>(due) = true;
        return gboolean(G_SOURCE_REMOVE);
    }, &due);
    while (!due) g_main_context_iteration(nullptr, TRUE);
}

}  // namespace calmora::wayland
