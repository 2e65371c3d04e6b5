// `calmora pack --deb`: a scene packed onto the Linux player, as the Debian package
// calmora-scene-NAME that installs it as an XScreenSaver hack.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace calmora {

// NAME lowered and cut to the letters Debian allows in a package name (a-z, 0-9, '+', '.', '-');
// empty when nothing is left.
std::string DebName(const std::string& name);

// Whether `version` is a Debian version without epoch or revision ("1.0", "2.3+lake1").
bool IsDebVersion(const std::string& version);

struct SceneDeb {
    std::string Name;                // the hack's name, already a DebName
    std::string Version;
    std::string Title;               // UTF-8
    std::string Description;         // UTF-8
    std::string Depends;             // the player's libraries, "libc6 (>= 2.34), ..."
    std::vector<uint8_t> Program;    // the player with the scene appended
};

// Writes the package with dpkg-deb; false with `error` set when it cannot.
bool WriteSceneDeb(const SceneDeb& deb, const std::string& out, std::string& error);

}  // namespace calmora
