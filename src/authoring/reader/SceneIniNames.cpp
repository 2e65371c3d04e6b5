/*
 * Holds the section and key names a scene.ini may use and finds the one nearest to a misspelt
 * name. Keys of the wave, weather and sound records come from their field tables, so a field added
 * there is accepted without a change here; the keys of [Scene] are listed by hand and must keep in
 * step with what ReadAuthoredScene reads.
 */
#include "authoring/reader/SceneIniNames.h"

#include <algorithm>
#include <cctype>

#include "authoring/writer/RecordFields.h"
#include "platform/IniFile.h"

namespace calmora {
namespace {

const std::vector<std::string> kSceneKeys = {"Title",     "Description", "Picture",      "Mask",   "Thumbnail",
                                             "SoundName", "WaveRecords", "SoundEntries", "Trailer"};

// `before` and then the names of a record's fields.
template <class Record>
std::vector<std::string> KeysOf(std::span<const RecordField<Record>> fields, std::vector<std::string> before = {}) {
    for (const RecordField<Record>& field : fields) before.emplace_back(field.Info.Name);
    return before;
}

// Levenshtein distance without regard to case. Two rows are enough, as each cell needs only its
// left neighbour and the row above.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> previous(b.size() + 1);
    std::vector<size_t> current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
        }
        // The finished row moves to `previous`, so the result is there even when `a` is empty and
        // the loop never runs.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

std::vector<std::string> KnownSections() {
    std::vector<std::string> names = {"Scene"};
    for (int i = 1; i <= 4; ++i) names.push_back("Wave" + std::to_string(i));
    names.push_back("Weather");
    for (int i = 1; i <= 8; ++i) names.push_back("Sound" + std::to_string(i));
    return names;
}

std::optional<std::vector<std::string>> KnownKeysOf(const std::string& section) {
    for (const std::string& known : KnownSections()) {
        if (!EqualsIgnoreCase(known, section)) continue;
        if (known == "Scene") return kSceneKeys;
        if (known == "Weather") return KeysOf(WeatherFields());
        // Tests the list's own spelling, so [wave2] is recognised as well.
        return known.rfind("Wave", 0) == 0 ? KeysOf(WaveFields()) : KeysOf(SoundFields(), {"File", "Name"});
    }
    return std::nullopt;
}

std::string NearestName(const std::string& name, const std::vector<std::string>& candidates) {
    // A third of the name may be wrong (a swapped pair costs two), but at least one letter.
    const size_t limit = std::max<size_t>(1, std::min<size_t>(3, name.size() / 3));
    std::string best;
    size_t bestDistance = limit + 1;
    for (const std::string& candidate : candidates) {
        const size_t d = EditDistance(name, candidate);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace calmora
