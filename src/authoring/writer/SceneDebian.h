// The Debian package of a scene, as `calmora pack --deb` makes it: calmora-scene-NAME, which
// installs the Linux player with the scene as an XScreenSaver hack. Its control file and its
// files, portable: the tool hands them to dpkg-deb, the studio's module tars them itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Archives.h"

namespace calmora {

// NAME lowered and cut to the letters Debian allows in a package name (a-z, 0-9, '+', '.', '-');
// empty when nothing is left.
std::string DebName(const std::string& name);

// Whether `version` is a Debian version without epoch or revision ("1.0", "2.3+lake1").
bool IsDebVersion(const std::string& version);

// The Debian architecture of an ELF program, from its machine field; empty for anything else.
std::string DebArchitecture(const std::vector<uint8_t>& program);

struct SceneDeb {
    std::string Name;                // the hack's name, already a DebName
    std::string Version;
    std::string Title;               // UTF-8
    std::string Description;         // UTF-8
    std::string Depends;             // the player's libraries, "libc6 (>= 2.34), ..."
    std::vector<uint8_t> Program;    // the player with the scene appended
};

// The DEBIAN/control file; `architecture` from DebArchitecture.
std::string DebControl(const SceneDeb& deb, const std::string& architecture);

// The package's folders and files under "./", each with its mode, folders before what they hold.
std::vector<TarEntry> DebDataEntries(const SceneDeb& deb);

// A package's Depends as the build writes it beside the player: the text without its line end.
std::string TrimmedDepends(std::string depends);

}  // namespace calmora
