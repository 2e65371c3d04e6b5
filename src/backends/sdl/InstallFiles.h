// What the player's per-user and system installs do to files: each says on `err`, under the
// program's name, what went wrong.
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <string>

namespace calmora::sdl {

// Writes a file whole (the old one stays until the new one is complete) with the given mode.
bool PutFile(const std::string& path, const std::string& content, mode_t mode, std::FILE* err, const char* program);
bool MakeFolder(const std::string& folder, std::FILE* err, const char* program);
// `removed` says whether there was a file; one that was not there is no failure.
bool RemoveFile(const std::string& path, bool& removed, std::FILE* err, const char* program);
// `home` with a trailing slash, or empty after saying why it cannot be used.
std::string UserHome(const std::string& home, std::FILE* err, const char* program);

}  // namespace calmora::sdl
