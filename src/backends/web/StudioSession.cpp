#include "backends/web/StudioSession.h"

#include <exception>

#include "authoring/MaskEncoder.h"
#include "authoring/ProjectWriter.h"
#include "platform/Jpeg.h"
#include "platform/Random.h"
#include "platform/Resize.h"
#include "scene/MemoryScene.h"

namespace calmora {

StudioSession::StudioSession() : project_(std::make_unique<TProject>()), clock_(std::make_unique<FakeTickSource>(0)) {}

StudioSession::~StudioSession() { engine_.reset(); }

bool StudioSession::OpenScene(std::vector<uint8_t> bytes, const std::string& name) {
    try {
        const MemoryScene scene(std::move(bytes), name);
        const std::span<const uint8_t> entry = scene.Project();
        if (Adopt(std::vector<uint8_t>(entry.begin(), entry.end()), name)) return true;
        if (scene.Status() != ExtractStatus::Complete) error_ += " (" + scene.Message() + ")";
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    return false;
}

bool StudioSession::OpenPhoto(std::vector<uint8_t> jpeg, const std::string& name) {
    ProjectFileData data;
    try {
        Bitmap32 picture;
        DecodeJpeg(jpeg.data(), jpeg.size(), picture);
        data.MaskRuns = EncodeMask(Bitmap32(picture.Width(), picture.Height(), kBlack));
        Bitmap32 thumb(80, 60, kWhite);
        ResizeBilinear(picture, thumb);
        data.ThumbnailJpeg = EncodeJpeg(thumb, 90, true);
    } catch (const std::exception& e) {
        error_ = name + " is not a usable JPEG (" + e.what() + ")";
        return false;
    }
    data.PictureJpeg = std::move(jpeg);
    return Adopt(WriteProjectFile(data), name);
}

// The scene is read into a new project, so a file that fails leaves the open one untouched.
bool StudioSession::Adopt(std::vector<uint8_t> projectFile, const std::string& name) {
    auto project = std::make_unique<TProject>();
    if (!project->LoadFromMemory(projectFile)) {
        error_ = name + ": " + project->LastError();
        return false;
    }
    engine_.reset();
    frame_.clear();
    project_ = std::move(project);
    projectFile_ = std::move(projectFile);
    error_.clear();
    return true;
}

void StudioSession::Start(uint32_t seed, uint32_t now) {
    engine_.reset();
    frame_.clear();
    if (!HasScene()) return;
    SetFixedSeed(seed);
    Randomize();
    clock_->Set(now);
    engine_ = std::make_unique<TAnimEngine>(*clock_);
    engine_->SetProject(project_.get());
    engine_->Prepare();
    engine_->EnableWeather(project_->Weather->Kind > 0);
    ConvertFrame();
}

void StudioSession::StepTo(uint32_t now) {
    if (!engine_) return;
    clock_->Set(now);
    engine_->Step();
    ConvertFrame();
}

void StudioSession::ConvertFrame() { FrameToRgba(engine_->GetOutput(), frame_); }

void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba) {
    rgba.resize(frame.PixelCount() * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < frame.Height(); ++y) {
        const uint32_t* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x) {
            const uint32_t p = row[x];
            out[0] = static_cast<uint8_t>(p >> 16);
            out[1] = static_cast<uint8_t>(p >> 8);
            out[2] = static_cast<uint8_t>(p);
            out[3] = 255;
            out += 4;
        }
    }
}

}  // namespace calmora
