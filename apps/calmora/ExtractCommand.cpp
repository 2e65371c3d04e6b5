/*
 * Hands the package named first and the entry names after it to ExtractEntries; an incomplete
 * result and a PackageError both end as a message on stderr and exit code 1.
 */
#include <cstdio>

#include "Commands.h"
#include "scene/uProjectExtractor.h"

namespace calmora {

int ExtractCommand(const ParsedLine& line) {
    const Args& args = line.Positionals;
    // Needs at least one positional.
    const std::vector<std::string> targets(args.begin() + 1, args.end());
    try {
        const ExtractResult result = ExtractEntries(args[0], targets);
        if (result.Status != ExtractStatus::Complete) {
            std::fprintf(stderr, "calmora: %s: %s\n", args[0].c_str(), result.Message.c_str());
            return 1;
        }
    } catch (const PackageError& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace calmora
