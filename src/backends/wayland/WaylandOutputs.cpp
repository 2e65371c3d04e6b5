/*
 * Turns the display's raw output states into the list the show works with. ListOutputs drops
 * outputs not yet usable, puts the primary in front and converts logical places to pixels measured
 * from it; the other functions give the session kind and the names for messages.
 */
#include "backends/wayland/WaylandOutputs.h"

#include <algorithm>

#include "backends/wayland/WaylandDisplay.h"

namespace calmora::wayland {

WaylandSession SessionOf(const WaylandDisplay* display) {
    if (display == nullptr) return WaylandSession::None;
    return display->HasLayerShell() ? WaylandSession::LayerShell : WaylandSession::NoLayerShell;
}

std::vector<WaylandOutput> ListOutputs(const WaylandDisplay& display, const std::string& primary) {
    std::vector<const OutputState*> described;
    for (const auto& state : display.Outputs()) {
        // An output without a complete description or a size cannot be placed yet.
        if (state->Done && state->Width > 0 && state->Height > 0) described.push_back(state.get());
    }
    if (!primary.empty()) {
        const auto named = std::find_if(described.begin(), described.end(), [&](const OutputState* s) { return s->Name == primary; });
        if (named == described.end()) return {};
        // Moves the named output to the front and keeps the others in order: A, B, C with C named
        // becomes C, A, B.
        std::rotate(described.begin(), named, named + 1);
    }
    std::vector<WaylandOutput> outputs;
    for (const OutputState* state : described) {
        const OutputState& origin = *described.front();
        WaylandOutput output;
        output.Handle = state->Output;
        output.Number = static_cast<int>(outputs.size()) + 1;
        output.Scale = state->Scale;
        // With the primary at logical X 1920, an output at 0 with scale 2 gets (0 - 1920) * 2 =
        // -3840; places may be negative.
        output.Area = MonitorRect{(state->X - origin.X) * state->Scale, (state->Y - origin.Y) * state->Scale,
                                  state->Width * state->Scale, state->Height * state->Scale, outputs.empty()};
        output.Name = state->Name;
        output.Model = state->Model;
        outputs.push_back(output);
    }
    return outputs;
}

std::string OutputNames(const WaylandDisplay& display) {
    std::string names;
    for (const auto& state : display.Outputs()) {
        if (!state->Done) continue;
        if (!names.empty()) names += ", ";
        names += state->Name.empty() ? "(unnamed)" : state->Name;
    }
    return names;
}

}  // namespace calmora::wayland
