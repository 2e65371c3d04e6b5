// A scene's authoring folder zipped (what the studio downloads, or any zip tool makes of the
// folder `calmora unpack` writes): scene.ini at the top of the archive or in one folder, the
// files it names beside it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "authoring/reader/SceneIni.h"
#include "platform/Zip.h"

namespace calmora {

// The entries of an archive as a scene's files, under the path "ZIPNAME/entry name": errors then
// name the file inside the archive. A path is taken as written (".." and "." resolved, '\' as
// '/'), and when no entry has exactly that name, one that differs only in case (a scene written
// on Windows may say Photo.JPG of photo.jpg).
class ZippedFiles : public SceneFiles {
public:
    ZippedFiles(std::vector<ZipEntry> entries, std::string zipName);
    bool Read(const std::string& path, std::vector<uint8_t>& bytes) const override;
    // The path of the scene.ini to read: the one nearest the top. AuthoringError when there is
    // none, or two as near.
    std::string SceneIniPath() const;

private:
    const ZipEntry* Find(const std::string& name) const;

    std::vector<ZipEntry> entries_;
    std::string prefix_;  // "ZIPNAME/"
};

// Reads the zipped folder as `calmora pack` reads it from disk. Throws AuthoringError, with a
// damaged or unreadable archive named as such.
AuthoredScene ReadZippedScene(std::span<const uint8_t> zip, const std::string& zipName, const AuthoringOptions& options = {});

}  // namespace calmora
