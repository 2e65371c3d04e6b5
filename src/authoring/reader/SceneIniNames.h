// The sections and keys scene.ini knows, so that a misspelt one is an error rather than a value
// silently left at 0.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace calmora {

// The keys of a known section (Wave1..Wave4 and Sound1..Sound8 each count), compared without
// regard to letter case; nothing for an unknown section.
std::optional<std::vector<std::string>> KnownKeysOf(const std::string& section);
std::vector<std::string> KnownSections();

// The candidate nearest to `name` in edit distance, ignoring letter case, when it is near enough
// to be a likely slip of the keyboard; empty otherwise.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace calmora
