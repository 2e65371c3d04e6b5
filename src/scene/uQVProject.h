// A scene in memory: picture, region mask, wave and weather records, texts and sound entries.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/Bitmap32.h"
#include "scene/uCommonConst.h"

namespace calmora {

class TFileLoader;

class TProject {
public:
    TProject();
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    // Loads a project file; false (never an exception) when it cannot be used. Bitmaps and records
    // are replaced at once, even when the load then fails.
    bool LoadFromFile(const std::string& fileName);
    // The same for a project file held in memory (a scene read whole from its program).
    bool LoadFromMemory(std::span<const uint8_t> bytes);
    // The error of the last failed load, for tools (the players never show it).
    const std::string& LastError() const { return LastError_; }

    TWaveParam& GetWaveParam(int index) { return *WaveParams[static_cast<size_t>(index)]; }
    const TWaveParam& GetWaveParam(int index) const { return *WaveParams[static_cast<size_t>(index)]; }
    void SetSpeed(int32_t value) { Speed = value; }
    // Index of the first entry with an empty file name; 8 when all are in use.
    int SoundCount() const;

    void AllocateData();
    void FreeData();

    // Takes records as a project file stores them, and makes of them what loading the file
    // makes: a weather without opacity gets its kind's, the single background sound becomes a
    // sound entry. The picture, mask and texts are left as they are.
    void SetStoredRecords(std::span<const TWaveParam, kRegionCount> waves, const TWeatherParam& weather,
                          std::span<const TSoundEntry, kSoundSlots> sounds, const std::string& soundName);

    std::unique_ptr<Bitmap32> Picture;
    std::unique_ptr<Bitmap32> Thumbnail;
    std::unique_ptr<Bitmap32> Mask;
    std::array<std::unique_ptr<TWaveParam>, 4> WaveParams;
    std::unique_ptr<TWeatherParam> Weather;
    std::string Title;
    std::string Description;
    int32_t Speed = 100;
    std::string SoundFile;
    std::array<TSoundEntry, 8> Sounds{};

private:
    bool Load(const std::function<void(TFileLoader&)>& read);
    void ApplyStoredDefaults();

    std::string LastError_;
};

}  // namespace calmora
