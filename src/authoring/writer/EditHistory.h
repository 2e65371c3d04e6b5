// Undo and redo of the scene being edited: one history for the mask and the records, so that a
// stroke, a slider's move and a preset come back in the order they were made. A step keeps the
// whole state before it (the mask as runs, which a painted mask makes short), not a difference:
// undoing one never depends on another.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "authoring/writer/MaskEditor.h"
#include "scene/uCommonConst.h"

namespace calmora {

// What an undo step puts back: the mask and the records a preset or the tuning changes (the
// waves and the weather). Texts and sounds are not in it: a sound goes with its clip.
struct EditState {
    MaskEditor::Snapshot Mask;
    int32_t WaveRecordCount = 0;
    std::array<TWaveParam, 4> Waves{};
    TWeatherParam Weather{};
};

class EditHistory {
public:
    // Before an edit: `before` is undone to. Clears the redo steps; the oldest step goes past
    // kUndoSteps.
    void Push(EditState before);
    // `current` is the state now; the state to put back, or none when there is no step.
    std::optional<EditState> Undo(EditState current);
    std::optional<EditState> Redo(EditState current);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Clear();

    static constexpr size_t kUndoSteps = 100;

private:
    std::vector<EditState> undo_;
    std::vector<EditState> redo_;
};

}  // namespace calmora
