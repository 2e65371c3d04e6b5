// Small file helpers shared by the readers and writers, and the per-user folders.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace calmora {

bool ReadWholeFile(const std::string& path, std::string& out);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
// Replaces the file's content; false when it cannot be written completely.
bool WriteWholeFile(const std::string& path, const void* data, size_t size);
inline bool WriteWholeFile(const std::string& path, const std::string& text) {
    return WriteWholeFile(path, text.data(), text.size());
}
// Replaces the file at `path` by `content` so that the file is always either the old one or the
// new one, whole: the content goes to a new file of a name no other writer uses in the same
// folder, is flushed to the disk and then renamed over the old file. The new file keeps the old
// one's permission bits (and owner, where allowed); a new file gets the default ones. When `path`
// is a symbolic link the file it points to is replaced and the link stays. False when the file
// cannot be written; the old file is then untouched and no temporary file is left.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);
// Creates or truncates `path` for writing without following a link in its last component (a
// planted link would redirect the write elsewhere). Null when it cannot be created.
std::FILE* CreateTargetFile(const std::string& path);
// Deleting a file that does not exist is not an error.
void DeleteFileIfExists(const std::string& path);
int64_t FileSize(const std::string& path);  // -1 when it cannot be read
// Makes the folder and whichever of its parents are missing (new ones get `mode` where the system
// has modes). True when the folder exists afterwards.
bool MakeFolders(const std::string& path, unsigned mode = 0755);

// Positions in files past 2 GB: false (or -1) when the file cannot seek there.
bool SeekFile(std::FILE* f, int64_t position);
int64_t FileLength(std::FILE* f);  // leaves the position at the start

// This process's id, for names no other running copy uses.
int ProcessId();

// Where a program keeps its settings: beside it on Windows (its name with ".ini"), in a per-user
// folder elsewhere (programs live in folders users cannot write).
bool SettingsBesideProgram();

// Full path of the running program.
std::string ExecutablePath();
// Folder part with its trailing separator, and the name part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// The user's temporary folder, with its trailing separator. On Windows the system's; elsewhere a
// private folder of this user ($XDG_RUNTIME_DIR/calmora, else a 0700 folder under $TMPDIR or
// /tmp), because fixed file names in a shared folder would let other users plant links there.
// Empty when no safe folder can be had.
std::string TempFolder();

// The folder for per-user settings on Linux ($XDG_CONFIG_HOME/calmora, default ~/.config/calmora),
// created when missing, with its trailing separator.
std::string ConfigFolder();

}  // namespace calmora
