// Where the files of a scene's authoring folder come from: the disk for `calmora pack`, the
// entries of a zipped folder for the studio. Paths are scene.ini's own path joined with the names
// it gives, as on disk.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace calmora {

class SceneFiles {
public:
    virtual ~SceneFiles() = default;
    // False when there is no such file or it cannot be read.
    virtual bool Read(const std::string& path, std::vector<uint8_t>& bytes) const = 0;
};

class FolderFiles : public SceneFiles {
public:
    bool Read(const std::string& path, std::vector<uint8_t>& bytes) const override;
};

}  // namespace calmora
