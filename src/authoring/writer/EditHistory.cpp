/*
 * Two stacks of whole states, newest last. Undo and Redo put the caller's current state on the
 * other stack and hand back the top of their own, which the caller must then install.
 */
#include "authoring/writer/EditHistory.h"

#include <utility>

namespace calmora {

void EditHistory::Push(EditState before) {
    undo_.push_back(std::move(before));
    if (undo_.size() > kUndoSteps) undo_.erase(undo_.begin());
    // The undone states do not follow from the new edit.
    redo_.clear();
}

std::optional<EditState> EditHistory::Undo(EditState current) {
    if (undo_.empty()) return std::nullopt;
    redo_.push_back(std::move(current));
    EditState back = std::move(undo_.back());
    undo_.pop_back();
    return back;
}

std::optional<EditState> EditHistory::Redo(EditState current) {
    if (redo_.empty()) return std::nullopt;
    undo_.push_back(std::move(current));
    EditState again = std::move(redo_.back());
    redo_.pop_back();
    return again;
}

void EditHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

}  // namespace calmora
