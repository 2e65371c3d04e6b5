#include "scene/uQVProject.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <future>

#include "scene/uFileIO.h"

namespace calmora {
namespace {

bool IsNoSound(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper == "<NO SOUND>";
}

// The mask is decoded on a second core while the picture decodes on this one: the two write
// different bitmaps, and a load takes little longer than its picture's decode. Without threads
// (some Windows tool chains) they run one after the other. A mask that fails is reported before
// the picture, as when the mask is decoded first.
unsigned DecodeMaskAndPicture(const TFileLoader& loader, Bitmap32& mask, Bitmap32& picture) {
#if defined(_GLIBCXX_HAS_GTHREADS)
    std::future<unsigned> regions;
    try {
        regions = std::async(std::launch::async, [&loader, &mask] { return loader.GetMask(mask); });
    } catch (const std::system_error&) {
        // no thread to be had: below, in turn
    }
    if (regions.valid()) {
        std::exception_ptr pictureError;
        try {
            loader.GetPicture(picture);
        } catch (...) {
            // kept to be rethrown once the mask's thread has been joined
            pictureError = std::current_exception();
        }
        const unsigned used = regions.get();  // rethrows the mask's failure first
        if (pictureError) std::rethrow_exception(pictureError);
        return used;
    }
#endif
    const unsigned used = loader.GetMask(mask);
    loader.GetPicture(picture);
    return used;
}

}  // namespace

TProject::TProject() { AllocateData(); }

TProject::~TProject() { FreeData(); }

void TProject::AllocateData() {
    Picture = std::make_unique<Bitmap32>();
    Thumbnail = std::make_unique<Bitmap32>();
    Mask = std::make_unique<Bitmap32>();
    for (auto& w : WaveParams) w = std::make_unique<TWaveParam>();
    Weather = std::make_unique<TWeatherParam>();
}

void TProject::FreeData() {
    Weather.reset();
    Picture.reset();
    Thumbnail.reset();
    Mask.reset();
    for (auto& w : WaveParams) w.reset();
}

int TProject::SoundCount() const {
    for (int i = 0; i < 8; ++i) {
        if (Sounds[static_cast<size_t>(i)].IsEmpty()) return i;
    }
    return 8;
}

void TProject::SetStoredRecords(std::span<const TWaveParam, kRegionCount> waves, const TWeatherParam& weather,
                                std::span<const TSoundEntry, kSoundSlots> sounds, const std::string& soundName) {
    for (size_t r = 0; r < waves.size(); ++r) *WaveParams[r] = waves[r];
    *Weather = weather;
    std::copy(sounds.begin(), sounds.end(), Sounds.begin());
    SoundFile = soundName;
    ApplyStoredDefaults();
}

void TProject::ApplyStoredDefaults() {
    if (Weather->Opacity == 0 && Weather->Kind == kWeatherSnow) Weather->Opacity = 9;
    if (Weather->Opacity == 0 && Weather->Kind == kWeatherRain) Weather->Opacity = 6;
    if (!SoundFile.empty() && !IsNoSound(SoundFile)) {
        const int count = SoundCount();
        if (count < kSoundSlots) {
            Sounds[static_cast<size_t>(count)].SetName(SoundFile);
            Sounds[static_cast<size_t>(count)].PlayMode = kPlayLoop;
        }
    }
    SoundFile.clear();
}

bool TProject::LoadFromFile(const std::string& fileName) {
    return Load([&fileName](TFileLoader& loader) { loader.ReadProjectFile(fileName); });
}

bool TProject::LoadFromMemory(std::span<const uint8_t> bytes) {
    return Load([bytes](TFileLoader& loader) { loader.ReadProjectBytes(bytes); });
}

bool TProject::Load(const std::function<void(TFileLoader&)>& read) {
    LastError_.clear();
    TFileLoader loader;
    FreeData();
    AllocateData();
    try {
        read(loader);
        const unsigned regions = DecodeMaskAndPicture(loader, *Mask, *Picture);
        if (Picture->Width() != Mask->Width() || Picture->Height() != Mask->Height()) {
            throw ProjectError("the mask (" + std::to_string(Mask->Width()) + " x " + std::to_string(Mask->Height()) +
                               ") is not the size of the picture (" + std::to_string(Picture->Width()) + " x " +
                               std::to_string(Picture->Height()) + ")");
        }
        loader.GetThumbnail(*Thumbnail);
        TWaveParam* waves[4] = {WaveParams[0].get(), WaveParams[1].get(), WaveParams[2].get(), WaveParams[3].get()};
        loader.GetWaveParams(waves);
        // The engine divides by the period of every region the mask uses.
        for (int r = 0; r < 4; ++r) {
            if ((regions & (1u << r)) != 0 && waves[r]->Period <= 0) {
                throw ProjectError("region " + std::to_string(r + 1) + " is used by the mask but its period is " +
                                   std::to_string(waves[r]->Period));
            }
        }
        loader.GetWeather(*Weather);
        loader.GetSounds(Sounds.data());
        Title = loader.Title();
        Description = loader.Description();
        SoundFile = loader.SoundName();
        ApplyStoredDefaults();
        return true;
    } catch (const std::exception& e) {
        LastError_ = e.what();
    } catch (...) {
        // whatever the decoders throw, the load reports a failure rather than ending the program
        LastError_ = "unknown error";
    }
    return false;
}

}  // namespace calmora
