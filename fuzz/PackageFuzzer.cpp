// FindPackage and ExtractEntries on any file, with any list of targets. Beside "no crash" it checks
// the whole outcome against a plain model of the package: which files exist afterwards, what each
// holds, the reported status, and that nothing but the listed targets was touched (a planted link
// among the targets must not be followed; the scanned file itself must not change).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzSupport.h"
#include "PackageInput.h"
#include "scene/uProjectExtractor.h"

using namespace calmora;
using namespace calmora::fuzz;

namespace {

const std::string kCanaryText = "the canary: a planted link points here and must never be written through";
const std::string kStaleText(3000, 'S');

struct ExpectedOutcome {
    bool Found = false;
    int64_t Position = 0;
    int32_t Count = 0;
    ExtractStatus Status = ExtractStatus::Complete;
    // Per target index below min(targets, Count): the content it must hold (or none for a skipped one).
    std::vector<std::vector<uint8_t>> Content;
};

int32_t Le32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The package as the format describes it, read without any cleverness.
ExpectedOutcome Model(const uint8_t* file, size_t size, const std::vector<bool>& copied, size_t targets, size_t link) {
    ExpectedOutcome e;
    int64_t markerEnd = -1;
    for (size_t at = 0; at + kMarkerLength <= size && markerEnd < 0; ++at) {
        int k = 0;
        while (k < kMarkerLength && static_cast<uint8_t>(file[at + static_cast<size_t>(k)] - 1) == static_cast<uint8_t>(kPackageMarker[k])) ++k;
        if (k == kMarkerLength) markerEnd = static_cast<int64_t>(at) + kMarkerLength;
    }
    if (markerEnd < 0 || markerEnd + 4 > static_cast<int64_t>(size)) return e;
    e.Found = true;
    e.Position = markerEnd;
    e.Count = Le32(file + markerEnd);
    auto fail = [&e](ExtractStatus s) {
        if (e.Status == ExtractStatus::Complete) e.Status = s;
    };
    int64_t pos = markerEnd + 4;
    bool ended = false;
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(targets), e.Count);
    for (int64_t i = 0; i < n; ++i) {
        std::vector<uint8_t> content;
        int32_t entrySize = 0;
        if (!ended && pos + 4 > static_cast<int64_t>(size)) {
            ended = true;
            fail(ExtractStatus::EndedEarly);
        }
        if (!ended) {
            entrySize = Le32(file + pos);
            pos += 4;
            if (entrySize < 0) {
                ended = true;
                fail(ExtractStatus::BadSize);
            }
        }
        // A target that cannot be created (the planted link) fails once its size has been read.
        if (static_cast<size_t>(i) == link) fail(ExtractStatus::TargetFailed);
        const bool copy = copied[static_cast<size_t>(i)];
        if (!copy && !ended) {
            pos += entrySize;
        } else if (!ended) {
            const int64_t end = std::min<int64_t>(pos + entrySize, static_cast<int64_t>(size));
            if (end > pos) content.assign(file + pos, file + end);
            if (end < pos + entrySize) {
                ended = true;
                fail(ExtractStatus::EndedEarly);
            }
            pos += entrySize;
        }
        e.Content.push_back(std::move(content));
    }
    return e;
}

const char* StatusName(ExtractStatus s) {
    switch (s) {
        case ExtractStatus::Complete: return "Complete";
        case ExtractStatus::EndedEarly: return "EndedEarly";
        case ExtractStatus::BadSize: return "BadSize";
        case ExtractStatus::TargetFailed: return "TargetFailed";
    }
    return "?";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kPackageHeaderSize) return 0;
    const PackageInputHeader header = ParsePackageHeader(data);
    const uint8_t* file = data + kPackageHeaderSize;
    const size_t fileSize = size - kPackageHeaderSize;

    const std::string root = FreshSubFolder("package");
    const std::string input = root + "/player.scr";
    const std::string canary = root + "/canary.txt";
    const std::string out = root + "/out";
    WriteBytes(input, file, fileSize);
    WriteText(canary, kCanaryText);
    FreshSubFolder("package/out");

    const size_t targetCount = header.Targets;
    const size_t link = header.Flags & 0x0F;
    const bool stale = (header.Flags & kStaleTargets) != 0;
    std::vector<std::string> targets(targetCount);
    std::vector<bool> copied(targetCount, false);  // the model: entries that a file receives
    for (size_t i = 0; i < targetCount; ++i) {
        if ((header.EmptyMask >> i) & 1u) continue;
        targets[i] = out + "/t" + std::to_string(i);
        if (i == link) {
            if (::symlink(canary.c_str(), targets[i].c_str()) != 0) Fail(__FILE__, __LINE__, "cannot plant a link");
        } else {
            if (stale) WriteText(targets[i], kStaleText);
            copied[i] = true;
        }
    }

    int64_t position = -7;
    int32_t count = -9;
    const bool found = FindPackage(input, position, count);
    const ExpectedOutcome expected = Model(file, fileSize, copied, targetCount, targets.size() > link && !targets[link].empty() ? link : SIZE_MAX);
    FUZZ_CHECK(found == expected.Found, "FindPackage found=" + std::to_string(found));
    if (found) {
        FUZZ_CHECK(position == expected.Position && count == expected.Count, "FindPackage position or count");
    } else {
        FUZZ_CHECK(position == -7 && count == -9, "FindPackage changed its results without finding a package");
    }

    bool threw = false;
    ExtractResult result;
    try {
        result = ExtractEntries(input, targets);
    } catch (const PackageError&) {
        threw = true;
    }
    Trace(threw ? "no package" : std::string("extracted: ") + StatusName(result.Status) + " " + result.Message);
    FUZZ_CHECK(threw == !found, "ExtractEntries must throw exactly when there is no package");

    // The scanned file is never written.
    std::vector<uint8_t> after;
    FUZZ_CHECK(ReadBytes(input, after) && after.size() == fileSize && (fileSize == 0 || std::memcmp(after.data(), file, fileSize) == 0),
               "the scanned file changed");
    // The planted link is not followed.
    std::vector<uint8_t> canaryNow;
    FUZZ_CHECK(ReadBytes(canary, canaryNow) && std::string(canaryNow.begin(), canaryNow.end()) == kCanaryText,
               "a write went through a planted link");
    // Nothing appears but the listed targets.
    const std::vector<std::string> listing = ListFolder(out);
    for (const std::string& name : listing) {
        bool listed = false;
        for (const std::string& t : targets) listed = listed || (!t.empty() && t == out + "/" + name);
        FUZZ_CHECK(listed, "an unlisted file appeared: " + name);
    }
    FUZZ_CHECK(ListFolder(root).size() == 3, "a file appeared beside the targets");

    const int64_t extracted = found ? std::min<int64_t>(static_cast<int64_t>(targetCount), expected.Count) : 0;
    for (size_t i = 0; i < targetCount; ++i) {
        if (targets[i].empty()) continue;
        const bool exists = std::find(listing.begin(), listing.end(), "t" + std::to_string(i)) != listing.end();
        if (i == link) {
            FUZZ_CHECK(exists && IsSymlink(targets[i]), "the planted link was removed or replaced");
            continue;
        }
        std::vector<uint8_t> content;
        const bool readable = ReadBytes(targets[i], content);
        if (static_cast<int64_t>(i) < extracted) {
            FUZZ_CHECK(readable, "target " + std::to_string(i) + " was not created");
            FUZZ_CHECK(content == expected.Content[i], "target " + std::to_string(i) + " holds the wrong bytes");
        } else if (stale) {
            FUZZ_CHECK(readable && std::string(content.begin(), content.end()) == kStaleText,
                       "target " + std::to_string(i) + " beyond the entry count was touched");
        } else {
            FUZZ_CHECK(!exists, "target " + std::to_string(i) + " beyond the entry count was created");
        }
    }
    // The reader of packages in memory sees the same entries as the extraction.
    const PackageEntries inMemory = ReadPackage(std::span<const uint8_t>(file, fileSize), static_cast<int32_t>(targetCount));
    FUZZ_CHECK(inMemory.Found == found, "ReadPackage and FindPackage disagree on the package");
    if (found) {
        FUZZ_CHECK(inMemory.Count == count, "ReadPackage reads another count");
        for (size_t i = 0; i < inMemory.Entries.size(); ++i) {
            if (!copied[i]) continue;
            const std::span<const uint8_t> entry = inMemory.Entries[i];
            FUZZ_CHECK(std::vector<uint8_t>(entry.begin(), entry.end()) == expected.Content[i],
                       "ReadPackage's entry " + std::to_string(i) + " differs from the extracted file");
        }
        // A passed-over entry that runs past the end is no fault of the extraction (nothing is
        // copied from it), but the reader in memory says the entry is cut: compare only when every
        // entry was asked for.
        bool everyEntryCopied = true;
        for (int64_t i = 0; i < extracted; ++i) everyEntryCopied = everyEntryCopied && copied[static_cast<size_t>(i)];
        if (expected.Status == ExtractStatus::Complete && everyEntryCopied) {
            // (A negative count extracts nothing.)
            FUZZ_CHECK(inMemory.Status == ExtractStatus::Complete &&
                           static_cast<int64_t>(inMemory.Entries.size()) == std::max<int64_t>(extracted, 0),
                       "ReadPackage stopped early on a whole package");
        }
    }
    if (found) {
        FUZZ_CHECK(result.Status == expected.Status,
                   std::string("status ") + StatusName(result.Status) + ", expected " + StatusName(expected.Status));
        FUZZ_CHECK((result.Status == ExtractStatus::Complete) == result.Message.empty(), "a failure without a message");
    }
    return 0;
}
