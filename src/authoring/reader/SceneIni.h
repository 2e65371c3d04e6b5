// The authoring form of a scene: scene.ini beside a picture, a mask PNG and WAV clips.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/writer/ProjectWriter.h"
#include "authoring/reader/SceneFiles.h"

namespace calmora {

// An authoring error; the message names the file, the line, the section and the key (or the pixel).
class AuthoringError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AuthoringOptions {
    // Map every mask pixel to the nearest region colour instead of refusing the mask.
    bool SnapMask = false;
    // False: the clips' files are not read (for commands that show the scene but play no sound).
    bool ReadClips = true;
};

struct AuthoredScene {
    ProjectFileData Project;
    // Clip bytes in sound order (package entries 2, 3, ...); empty for a sound without a file.
    std::vector<std::vector<uint8_t>> Clips;
    // Values that pack but hide what they seem to ask for (rain without streaks...), worded like
    // errors, and what was changed on the way in (clips converted, mask pixels snapped).
    std::vector<std::string> Warnings;
    std::vector<std::string> Notes;
};

// Reads scene.ini and the files it names; throws AuthoringError.
AuthoredScene ReadAuthoredScene(const std::string& iniPath, const AuthoringOptions& options = {});
// The same with the files taken from `files` (scene.ini at `iniPath` in it).
AuthoredScene ReadAuthoredScene(const SceneFiles& files, const std::string& iniPath, const AuthoringOptions& options = {});

// "\n" is a line break (CR LF), "\\" a backslash, "\xHH" any other byte.
std::string UnescapeText(const std::string& text);

}  // namespace calmora
