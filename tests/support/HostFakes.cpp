/*
 * Stands in for the windows, sound devices and password services that the players talk to. Most
 * calls leave a line of text in a CallLog, and tests compare those lines literally, so a change of
 * wording or spacing here breaks them. Public fields steer the answers, for instance whether a
 * device opens or a load throws, and others keep the last values received. The two helpers at the
 * end make the input for such a run: a program file with a package attached, and a clip to put in
 * it.
 */
#include "support/HostFakes.h"

#include <algorithm>

#include "platform/Wav.h"
#include "scene/uProjectExtractor.h"
#include "support/Fixtures.h"

namespace calmora::test {
namespace {

std::string Bool(bool b) { return b ? "1" : "0"; }

const char* BoxName(ConfigCheck box) {
    switch (box) {
        case ConfigCheck::Stretch: return "Stretch";
        case ConfigCheck::Proportional: return "Proportional";
        case ConfigCheck::Sound: return "Sound";
        case ConfigCheck::AutoPreview: return "AutoPreview";
    }
    // Reached only by a value outside the four enumerators. Without a default case, compilers can
    // warn when a new one is not handled.
    return "?";
}

}  // namespace

int CallLog::IndexOf(const std::string& call) const {
    const auto it = std::find(Calls.begin(), Calls.end(), call);
    return it == Calls.end() ? -1 : static_cast<int>(it - Calls.begin());
}

int CallLog::Count(const std::string& call) const {
    return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
}

std::vector<std::string> CallLog::StartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : Calls) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
}

void FakeShowView::ApplyForm(bool windowed) {
    // Kept because SetBounds reads it to decide whether a frame is taken off. The client size
    // itself does not change until SetBounds is called.
    Windowed = windowed;
    log_.Add("ApplyForm " + Bool(windowed));
}

void FakeShowView::SetBounds(int left, int top, int width, int height) {
    log_.Add("SetBounds " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " " +
             std::to_string(height));
    // Windowed, the frame comes off the outer size: 696 x 480 leaves 680 x 441. The floor of 0
    // covers windows smaller than their frame.
    ClientW = Windowed ? std::max(0, width - FrameW) : width;
    ClientH = Windowed ? std::max(0, height - FrameH) : height;
}

void FakeShowView::BlitRows(const Bitmap32& frame, int x, int y, int firstRow, int lastRow) {
    // Blit resets both row fields to -2, so the real rows have to be stored after it. An OnBlit
    // handler therefore still sees -2.
    Blit(frame, x, y);
    LastFirstRow = firstRow;
    LastLastRow = lastRow;
}

uint32_t* const* FakeShowView::FrameMemory(const Bitmap32& frame, int x, int y) {
    // Requests are counted and their position kept even when the answer is null, so a test can
    // tell a refusal from never being asked.
    ++MemoryAsks;
    MemoryX = x;
    MemoryY = y;
    if (!OfferMemory) return nullptr;
    const auto w = static_cast<size_t>(frame.Width());
    // Filled only when the pixel count changes. Later frames of the same size get the same memory
    // back with whatever was drawn into it since. The row pointers are rebuilt along with it,
    // because assign may move the buffer.
    if (Memory.size() != w * static_cast<size_t>(frame.Height())) {
        Memory.assign(frame.Bits(), frame.Bits() + frame.PixelCount());
        MemoryRows.clear();
        for (int row = 0; row < frame.Height(); ++row) MemoryRows.push_back(Memory.data() + static_cast<size_t>(row) * w);
    }
    return MemoryRows.data();
}

void FakeShowView::Blit(const Bitmap32& frame, int x, int y) {
    LastFirstRow = LastLastRow = -2;
    ++Blits;
    LastBlitX = x;
    LastBlitY = y;
    LastBlitW = frame.Width();
    LastBlitH = frame.Height();
    log_.Add("Blit");
    // Comes last, so the handler finds the fields and the log already showing this blit.
    if (OnBlit) OnBlit();
}

void FakeShowView::SetCaption(const std::string& text) { log_.Add("SetCaption " + text); }
void FakeShowView::ShowCursor(bool show) { log_.Add("ShowCursor " + Bool(show)); }
void FakeShowView::MakeTopmost() { log_.Add("MakeTopmost"); }
void FakeShowView::SetScreenSaverRunning(bool running) { log_.Add("ScreenSaverRunning " + Bool(running)); }

void FakeShowView::ProcessMessages() {
    log_.Add("ProcessMessages");
    if (OnProcessMessages) OnProcessMessages();
}

ShowView* FakeShowView::OpenOutput(const MonitorRect& area) {
    log_.Add("OpenOutput " + std::to_string(area.Left) + " " + std::to_string(area.Top) + " " + std::to_string(area.Width) +
             " " + std::to_string(area.Height));
    // The attempt is already logged here, so a refused output still shows up in this view's log.
    if (!OutputsOpen) return nullptr;
    Output output;
    // The new view keeps a reference to its log and the caller gets a raw pointer to the view.
    // Both live on the heap, so they stay put when Outputs grows and moves its elements.
    output.Log = std::make_unique<CallLog>();
    output.View = std::make_unique<FakeShowView>(*output.Log);
    output.View->ScreenW = output.View->ClientW = area.Width;
    output.View->ScreenH = output.View->ClientH = area.Height;
    Outputs.push_back(std::move(output));
    return Outputs.back().View.get();
}

void FakeShowView::CloseWindow() {
    // Outputs close first and note it in their own logs. They stay in the list, so tests can still
    // look at them afterwards.
    for (Output& output : Outputs) output.View->CloseWindow();
    Closed = true;
    log_.Add("CloseWindow");
}

void FakeShowView::ShowError(const std::string& text) {
    Errors.push_back(text);
    log_.Add("ShowError " + text);
}

bool RecordingAudio::Open() {
    log_.Add("Open");
    return OpenSucceeds;
}

void RecordingAudio::Close() { log_.Add("Close"); }

void RecordingAudio::Load(int channel, const std::string& path) {
    // Logged before the throw, so a failed load appears in the log just like a good one.
    log_.Add("Load " + std::to_string(channel) + " " + path);
    if (BadFiles.count(path) != 0) throw std::runtime_error("bad clip " + path);
}

void RecordingAudio::LoadBytes(int channel, std::span<const uint8_t> wav) {
    log_.Add("LoadBytes " + std::to_string(channel) + " " + std::to_string(wav.size()));
}

void RecordingAudio::SetVolume(int channel, int32_t hundredthsOfDb) {
    log_.Add("Volume " + std::to_string(channel) + " " + std::to_string(hundredthsOfDb));
}

void RecordingAudio::Play(int channel, bool loop) { log_.Add("Play " + std::to_string(channel) + " " + Bool(loop)); }
void RecordingAudio::Stop(int channel) { log_.Add("Stop " + std::to_string(channel)); }

void RecordingFallback::PlayFile(const std::string& path, bool loop) { log_.Add("PlayFile " + path + " " + Bool(loop)); }
void RecordingFallback::StopFile() { log_.Add("StopFile"); }

bool FakePasswordSystem::OpenDesktopKey() {
    log_.Add("OpenDesktopKey");
    return KeyOpens;
}

std::optional<int32_t> FakePasswordSystem::ReadUsePassword() {
    log_.Add("ReadUsePassword");
    // Lets a test play the case of a stored value with the wrong type; an empty UsePassword is the
    // separate case of no value.
    if (ReadThrows) throw std::runtime_error("value of another type");
    return UsePassword;
}

void FakePasswordSystem::CloseDesktopKey() { log_.Add("CloseDesktopKey"); }

PasswordSystem::VerifyResult FakePasswordSystem::VerifyPassword(const std::string& libraryPath) {
    log_.Add("VerifyPassword " + libraryPath);
    return Verify;
}

void FakeConfigView::SetSpeedPosition(int position) {
    Position = position;
    log_.Add("Position " + std::to_string(position));
}

void FakeConfigView::SetChecked(ConfigCheck box, bool checked) {
    // The enumerator serves as the index, so its value has to lie within the four elements of the
    // array.
    Checked[static_cast<int>(box)] = checked;
    log_.Add(std::string("Check ") + BoxName(box) + " " + Bool(checked));
}

void FakeConfigView::SetEnabled(ConfigCheck box, bool enabled) {
    Enabled[static_cast<int>(box)] = enabled;
    log_.Add(std::string("Enable ") + BoxName(box) + " " + Bool(enabled));
}

void FakeConfigView::SetChoice(ConfigChoice choice, int value) {
    (void)choice;
    // Whatever the choice, its value lands in Monitors and is logged under that name.
    Monitors = value;
    log_.Add("SetChoice Monitors " + std::to_string(value));
}

void FakeConfigView::SetLabel(ConfigLabel label, const std::string& text) {
    (label == ConfigLabel::Title ? Title : Description) = text;
}

void FakeConfigView::SetPreviewImage(const Bitmap32& image) {
    Preview.Assign(image);
    // Counted but not logged, so the number of preview frames does not disturb comparisons of the
    // log.
    ++PreviewUpdates;
}

void FakeConfigView::SetTimer(bool on) {
    TimerOn = on;
    log_.Add("Timer " + Bool(on));
}

void FakeConfigView::FocusPanel() { log_.Add("FocusPanel"); }

void FakeConfigView::CloseWindow() {
    Closed = true;
    log_.Add("CloseWindow");
}

void FakeConfigView::ShowError(const std::string& text) {
    Errors.push_back(text);
    log_.Add("ShowError " + text);
}

void FakeConfigView::PlayWaveLooping(const std::string& path) { log_.Add("PlayWave " + path); }
void FakeConfigView::StopWave() { log_.Add("StopWave"); }

std::string WritePackedProgram(const std::string& path, const ProjectFileData& project,
                               const std::vector<std::vector<uint8_t>>& clips) {
    std::vector<uint8_t> bytes(300, 0x90);  // stands for the program's own image
    // Entry 0 is the project and entry 1 stays empty, which puts the first clip at entry 2. Tests
    // rely on this when they expect sound 0 under ClipFile(2).
    std::vector<std::vector<uint8_t>> entries = {WriteProjectFile(project), {}};
    entries.insert(entries.end(), clips.begin(), clips.end());
    const std::vector<uint8_t> package = BuildPackage(entries);
    // The package begins at offset 300, right behind the filler, and runs to the end of the file.
    bytes.insert(bytes.end(), package.begin(), package.end());
    return WriteFile(path, bytes);
}

std::vector<uint8_t> ShortClip(int16_t level) {
    std::vector<int16_t> samples(200);
    // A square wave, ten samples at -level and then ten at +level. At 8000 samples a second that
    // is 400 Hz, and the 200 samples last 25 ms.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 10) % 2 ? level : static_cast<int16_t>(-level);
    return MakeWav16(samples, 1, 8000);
}

}  // namespace calmora::test
