// calmora_fuzz_seeds OUT: writes the seed corpus of every fuzz target into OUT/<target>/, made by
// code from valid scenes: the demo scene (generated and packed exactly as `calmora demo-scene` and
// `calmora pack` do) and the small scenes of the unit tests' fixtures.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "PackageInput.h"
#include "SceneFiles.h"
#include "authoring/DemoScene.h"
#include "authoring/writer/ProjectWriter.h"
#include "authoring/reader/SceneIni.h"
#include "config/Settings.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Wav.h"
#include "platform/Zip.h"
#include "scene/uObject.h"
#include "scene/uProjectExtractor.h"
#include "support/Fixtures.h"

using namespace calmora;
using namespace calmora::fuzz;
namespace fs = std::filesystem;

namespace {

// Long clips add nothing to a seed but size: the demo's are cut to their first bytes.
constexpr size_t kClipSeedBytes = 2048;

// One target's seed folder. Seeds are told apart by file name alone, so names must be unique
// within a target.
class Corpus {
public:
    // create_directories accepts a folder that already exists, so the tool can run again over the
    // same OUT.
    Corpus(const std::string& root, const std::string& target) : folder_(root + "/" + target) { fs::create_directories(folder_); }
    void Add(const std::string& name, const std::vector<uint8_t>& bytes) { WriteBytes(folder_ + "/" + name, bytes); }
    void Add(const std::string& name, const std::string& text) { WriteText(folder_ + "/" + name, text); }

private:
    std::string folder_;
};

// Works on its own copy, so the caller's full data stays usable. Data of n bytes or fewer comes
// back unchanged; a WAV that is cut keeps its header, which still states the full length.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
    if (bytes.size() > n) bytes.resize(n);
    return bytes;
}

std::vector<uint8_t> Ints(const std::vector<int32_t>& values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        // Lowest byte first, as the mask target reads it: 258 becomes 02 01 00 00. The cast to
        // unsigned makes the shift well defined for negative values too.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    return out;
}

// A stand-in for a player's image in front of the package.
std::vector<uint8_t> FakePlayer(size_t size) {
    std::vector<uint8_t> image(size);
    // The first term repeats after 256 bytes; mixing in i >> 8 makes the following blocks differ.
    // The bytes depend on the position alone, so the seeds are the same on each run.
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>((i * 31 + 7) ^ (i >> 8));
    // The two letters that open a Windows executable; an image shorter than 2 bytes goes without
    // them.
    if (size >= 2) image[0] = 'M', image[1] = 'Z';
    return image;
}

// The package follows the last player byte directly, so the player's length sets the offset at
// which it starts. An empty player puts it at the start of the file.
std::vector<uint8_t> Packed(const std::vector<uint8_t>& player, const std::vector<std::vector<uint8_t>>& entries) {
    std::vector<uint8_t> out = player;
    const std::vector<uint8_t> package = BuildPackage(entries);
    out.insert(out.end(), package.begin(), package.end());
    return out;
}

ProjectFileData Scene(int w, int h, const std::vector<std::string>& rows) {
    ProjectFileData p = test::SmallProject(w, h);
    // Without rows the fixture's own mask stays. Rows replace the runs but not the size, so they
    // must be h strings of w digits, each digit the region of one pixel.
    if (!rows.empty()) p.MaskRuns = test::RunsOf(rows);
    return p;
}

std::string ObjectText(int32_t index, bool changed) {
    TAnimObject o;
    o.Index = index;
    // Without the changes the text shows a default object in which just the index was set; with
    // them it holds fractions, negative coordinates and flags as well.
    if (changed) {
        o.X = 12.5;
        o.Width = 64;
        o.Height = 48;
        o.Scaled = true;
        o.OrgRect = {1, 2, 3, 4};
        o.DisplayRect = {-5, -6, 700, 800};
        o.Motion = 2;
        o.Opacity = 80;
        o.DisplayDurationCycle = 9;
        o.DirFlip = true;
    }
    // This must come before ToText, since it puts the fields into o.Ini, whose text is returned.
    o.WriteProperties();
    return o.Ini->ToText();
}

}  // namespace

// Builds the source scenes first, then fills one folder per target from them. The result is 2 for
// a wrong call, 1 when a step throws and 0 otherwise. Scratch files sit under OUT too and are
// deleted along the way, so that a finished run leaves just the corpus folders.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: calmora_fuzz_seeds OUT\n");
        return 2;
    }
    const std::string root = argv[1];
    fs::create_directories(root);
    try {
        // The demo scene, written and packed as the tool does it.
        const std::string demo = root + "/.demo";
        fs::create_directories(demo);
        WriteDemoScene(demo);
        // The demo passes through the authoring reader and the project writer, so both must accept
        // it; an exception from either ends the run in the handler below.
        const AuthoredScene lake = ReadAuthoredScene(demo + "/scene.ini");
        const AuthoredScene snow = ReadAuthoredScene(demo + "/snow.ini");
        const std::vector<uint8_t> lakeProject = WriteProjectFile(lake.Project);
        const std::vector<uint8_t> snowProject = WriteProjectFile(snow.Project);
        std::vector<uint8_t> water, bird;
        ReadWholeFile(demo + "/water.wav", water);
        ReadWholeFile(demo + "/bird.wav", bird);
        // The raw text is kept besides the parsed scenes because the ini, scene_ini and zip_scene
        // seeds are made from text.
        std::string lakeIni, snowIni;
        ReadWholeFile(demo + "/scene.ini", lakeIni);
        ReadWholeFile(demo + "/snow.ini", snowIni);

        // Small scenes from the unit tests' fixtures.
        std::vector<std::pair<std::string, ProjectFileData>> small;
        // Later code picks scenes from this list by position: small[1] must stay the one with
        // regions and two sounds, small[2] the rain scene. Add new scenes at the end.
        small.emplace_back("small", Scene(8, 6, {}));
        {
            // This mask names each value from 0 to 4, so all four regions are in use. Waves[0]
            // belongs to region 1, Waves[1] to region 2.
            ProjectFileData p = Scene(6, 4, {"000000", "001100", "112222", "334444"});
            p.Waves[0].Amplitude = 3, p.Waves[0].WaveCount = 4, p.Waves[0].Speed = 20, p.Waves[0].Direction = 1;
            p.Waves[0].VertRipple = 1, p.Waves[0].Perspective = 1, p.Waves[0].Reflection = 1;
            p.Waves[1].HorzRipple = 1, p.Waves[1].Jitter = 3, p.Waves[1].Amplitude = 2;
            p.Weather = TWeatherParam{1, 50, 10, 0, 0, 0};
            p.Sounds[0].SetName("water.wav");
            p.Sounds[1].SetName("bird.wav");
            p.Sounds[1].PlayMode = 1, p.Sounds[1].MinInterval = 5, p.Sounds[1].MaxInterval = 10;
            p.SoundName = "<no sound>";
            small.emplace_back("regions", p);
        }
        {
            ProjectFileData p = Scene(5, 3, {"00000", "11111", "11111"});
            // The mask uses region 1 alone, so a single wave record covers it.
            p.WaveRecordCount = 1;
            p.Weather = TWeatherParam{2, 300, 14, 80, 12, 0};
            p.HasSoundEntries = false;
            small.emplace_back("rain-one-record", p);
        }
        {
            ProjectFileData p = Scene(4, 4, {"2222", "2222", "0000", "0000"});
            // The single byte E9 is an accented e in Latin-1 and is not valid UTF-8 by itself. The
            // all-keys scene.ini below writes the same letter as the UTF-8 pair C3 A9.
            p.Title = "Caf\xe9";
            p.SoundName = "background.wav";
            p.HasTrailer = true;
            p.Trailer = "trailer text";
            small.emplace_back("trailer", p);
        }

        Corpus project(root, "project");
        project.Add("demo.qvp", lakeProject);
        project.Add("demo-snow.qvp", snowProject);
        for (const auto& [name, p] : small) project.Add(name + ".qvp", WriteProjectFile(p));

        Corpus mask(root, "mask");
        // The mask target has no header of its own, so the run list is stored as it stands.
        mask.Add("demo", Ints(lake.Project.MaskRuns));
        for (const auto& [name, p] : small) mask.Add(name, Ints(p.MaskRuns));

        Corpus package(root, "package");
        const std::vector<uint8_t> shortWater = Cut(water, kClipSeedBytes);
        const std::vector<uint8_t> shortBird = Cut(bird, kClipSeedBytes);
        const std::vector<uint8_t> smallProject = WriteProjectFile(small[1].second);
        // One target: the project alone is extracted, and the entries after it are not asked for.
        const PackageInputHeader preview{1, 0, kNoLink};
        // Four targets with bit 1 set in the mask: entry 1 is passed over, which is where the
        // packages below hold an empty entry. kNoLink is 15, above the highest target index, so no
        // link is planted.
        const PackageInputHeader show{4, 0x0002, kNoLink};
        const PackageInputHeader showStale{4, 0x0002, static_cast<uint8_t>(kNoLink | kStaleTargets)};
        // Target 2, the water clip in the small package, is a planted link; the stale bit is
        // clear.
        const PackageInputHeader showLink{4, 0x0002, 2};
        // Eleven targets against packages of four entries or one: the surplus targets must keep
        // their stale content, which shows that extraction stops at the entry count.
        const PackageInputHeader many{kMaxTargets, 0x0002, static_cast<uint8_t>(kNoLink | kStaleTargets)};
        package.Add("demo-show", PackageInput(show, Packed(FakePlayer(256), {lakeProject, {}, shortWater, shortBird})));
        package.Add("demo-preview", PackageInput(preview, Packed(FakePlayer(256), {lakeProject, {}, shortWater, shortBird})));
        const std::vector<uint8_t> smallPackage = Packed(FakePlayer(100), {smallProject, {}, shortWater, shortBird});
        package.Add("small-show", PackageInput(show, smallPackage));
        package.Add("small-stale", PackageInput(showStale, smallPackage));
        package.Add("small-link", PackageInput(showLink, smallPackage));
        package.Add("small-many", PackageInput(many, smallPackage));
        package.Add("count0", PackageInput(show, Packed(FakePlayer(40), {})));
        package.Add("count1", PackageInput(many, Packed(FakePlayer(40), {smallProject})));
        package.Add("empty-entries", PackageInput(show, Packed({}, {{}, {}, {}, {}})));
        // A marker across the scanner's 64 KiB reads.
        package.Add("straddle", PackageInput(show, Packed(FakePlayer(65536 - 6), {smallProject, {}, shortBird})));

        // The show takes the program file itself.
        Corpus programs(root, "show");
        // These seeds carry no 4-byte header, unlike the package ones: the input is the program
        // file from its first byte.
        programs.Add("demo.scr", Packed(FakePlayer(256), {lakeProject, {}, shortWater, shortBird}));
        programs.Add("snow.scr", Packed(FakePlayer(256), {snowProject, {}, shortWater}));
        programs.Add("small.scr", smallPackage);
        programs.Add("no-package.scr", FakePlayer(300));
        // The project is cut before packing, so the entry's size agrees with its bytes. The
        // package itself stays whole and the damage shows up when the project is loaded.
        programs.Add("damaged-project.scr", Packed(FakePlayer(64), {Cut(smallProject, 900), {}, shortBird}));
        {
            ProjectFileData p = small[2].second;  // rain, one wave record, no sound entries
            programs.Add("rain.scr", Packed(FakePlayer(64), {WriteProjectFile(p)}));
        }

        Corpus switches(root, "switches");
        auto line = [](std::initializer_list<std::string> args) {
            std::vector<uint8_t> out;
            for (const std::string& a : args) {
                // Puts a zero byte between arguments and none after the last. The test compares
                // addresses, so the loop must take its elements by reference. A first argument
                // that is empty, as in player-variable below, gives a line that begins with a zero
                // byte.
                if (&a != args.begin()) out.push_back(0);
                out.insert(out.end(), a.begin(), a.end());
            }
            return out;
        };
        switches.Add("scr-show", line({"/usr/lib/Lake.scr", "/s"}));
        // The window number stands as an argument of its own here, while the next seed joins it to
        // the switch with a colon.
        switches.Add("scr-preview", line({"Lake.scr", "/p", "123456"}));
        switches.Add("scr-config", line({"C:\\Savers\\Lake Scene.SCR", "/c:4567"}));
        switches.Add("exe-password", line({"lake.exe", "/a", "-77"}));
        switches.Add("player-fullscreen", line({"calmora-player", "--fullscreen", "--speed", "120", "--no-sound"}));
        switches.Add("player-window-id", line({"lake", "-window-id", "0x1a00005", "-fps", "--proportional"}));
        switches.Add("player-root", line({"lake", "-root", "--stretch"}));
        switches.Add("player-variable", line({"", "0x2c00007", "calmora-player"}));
        switches.Add("player-wallpaper", line({"lake", "--wallpaper", "--on-battery", "1", "-fps"}));
        switches.Add("player-idle", line({"lake", "--idle", "120", "--no-sound"}));

        Corpus wav(root, "wav");
        wav.Add("demo-water", Cut(water, kClipSeedBytes));
        wav.Add("demo-bird", Cut(bird, kClipSeedBytes));
        // 64 values over two channels make 32 frames at a constant level.
        wav.Add("stereo", MakeWav16(std::vector<int16_t>(64, 1000), 2, 44100));
        {
            // 8-bit mono with a LIST chunk of odd length (padded) before the data.
            std::vector<uint8_t> w;
            // Copies exactly four characters and no terminator, so t must have at least four.
            auto tag = [&w](const char* t) { w.insert(w.end(), t, t + 4); };
            auto put32 = [&w](uint32_t v) {
                for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i)));
            };
            tag("RIFF");
            // A placeholder: the size is known when the last chunk is in place, and is filled in
            // below.
            put32(0);
            tag("WAVE");
            tag("fmt ");
            put32(16);
            // Field by field: format 1 (PCM), 1 channel, 8000 Hz (0x1F40), 8000 bytes per second,
            // 1 byte per frame, 8 bits per sample.
            w.insert(w.end(), {1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0});
            tag("LIST");
            // The size counts the 3 bytes of content but not the padding byte. A reader that steps
            // on by 3 instead of 4 lands on the padding and misses the data tag.
            put32(3);
            w.insert(w.end(), {'a', 'b', 'c', 0});
            tag("data");
            put32(5);
            w.insert(w.end(), {0x80, 0x90, 0xA0, 0x90, 0x80});
            // The RIFF size leaves out its own tag and size field: the file has 61 bytes here, so
            // 53 is stored at offset 4.
            const uint32_t riff = static_cast<uint32_t>(w.size() - 8);
            for (int i = 0; i < 4; ++i) w[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(riff >> (8 * i));
            wav.Add("8bit-list", w);
        }

        Corpus ini(root, "ini");
        {
            const std::string path = root + "/.settings.ini";
            // Default settings go through the program's own writer, so this seed has the exact
            // form of a saved file.
            WriteSettings(path, UserSettings{});
            std::string text;
            ReadWholeFile(path, text);
            ini.Add("settings-default", text);
            // Forms a person may type: a comment, a foreign section, lower-case names, spaces
            // around the equals sign, a word for a number, and the prefixes 0x and $.
            ini.Add("settings-edited", "; edited by hand\n[Other]\nKey=1\n[config]\nspeed = 65\nStretch=yes\nSound=0x0\nProportional=$1\nmonitors = 2\n");
            fs::remove(path);
        }
        ini.Add("object0", ObjectText(0, false));
        ini.Add("object3", ObjectText(3, true));
        // Values that do not fit their fields: 258 is too large for a byte, a word stands where a
        // number belongs, and a flag is given as 5.
        ini.Add("object3-edited", "[Obj3]\nMotion=258\nSpeed=fast\nDirFlip=5\nWidth=0x40\nOpacity=$FF\nLeft=9\n");
        ini.Add("demo-scene", lakeIni);

        Corpus sceneIni(root, "scene_ini");
        sceneIni.Add("demo", lakeIni);
        sceneIni.Add("demo-snow", snowIni);
        sceneIni.Add("all-keys",
                     "[Scene]\nTitle=Caf\xc3\xa9 \\x41\\\\\nDescription=Two lines:\\nthe second one.\nPicture=lake.png\n"
                     "Mask=mask4.png\nThumbnail=thumb.jpg\nSoundName=<NO SOUND>\nWaveRecords=4\nSoundEntries=1\nTrailer=end\n"
                     "[Wave1]\nAmplitude=6\nWaveCount=3\nSpeed=40\nDirection=1\nHorzRipple=0\nVertRipple=1\nPerspective=1\n"
                     "Reflection=1\nPeriod=120\nJitter=0\n[Wave2]\nPeriod=360\nHorzRipple=255\n[Wave3]\nPeriod=0x168\n"
                     "[Wave4]\nPeriod=$10\nJitter=4\n[Weather]\nKind=2\nCount=400\nSpeedIndex=20\nAngle=80\nDropLength=12\n"
                     "Opacity=0\n[Sound1]\nFile=water.wav\nPlayMode=0\n[Sound2]\nFile=stereo.wav\nName=Stereo\nPlayMode=2\n"
                     "MinInterval=10\n[Sound3]\nName=elsewhere.wav\nPlayMode=7\n");
        // mask.png goes up to region 2, so the two wave records cover it.
        sceneIni.Add("few-records",
                     "[Scene]\nTitle=Few\nPicture=lake.jpg\nMask=mask.png\nThumbnail=thumb.png\nWaveRecords=2\nSoundEntries=0\n"
                     "[Wave1]\nPeriod=360\n[Wave2]\nPeriod=300\n");
        // The mask is 16 by 9 pixels against a picture of 32 by 18.
        sceneIni.Add("wrong-mask", "[Scene]\nPicture=lake.jpg\nMask=small-mask.png\n[Wave1]\nPeriod=1\n");
        sceneIni.Add("odd-mask", "[Scene]\nPicture=lake.jpg\nMask=odd-mask.png\n[Wave1]\nPeriod=1\n");

        // Zipped scene folders: the files beside the fuzzed scene.ini, with the demo's scene.ini.
        Corpus zipScene(root, "zip_scene");
        {
            const std::string files = root + "/zip-scene-files";
            fs::create_directories(files);
            WriteSceneFiles(files);
            // Paths start with Lake/, so the scene lies one folder deep in the zip. scene.ini must
            // stay the first entry, because the no-scene seed is made by removing that one.
            std::vector<ZipEntry> entries = {{"Lake/scene.ini", std::vector<uint8_t>(lakeIni.begin(), lakeIni.end())}};
            // WriteSceneFiles made twelve files; just these four are packed, which keeps the seed
            // small.
            for (const char* file : {"lake.jpg", "mask.png", "water.wav", "bird.wav"}) {
                entries.push_back({std::string("Lake/") + file, test::ReadFile(files + "/" + file)});
            }
            zipScene.Add("deflated", test::DeflatedZip(entries));
            // Our writer's zip: each entry deflated, or stored where deflate gains nothing.
            zipScene.Add("written", WriteZip(entries));
            // This has to follow the two seeds above, which need the full list.
            entries.erase(entries.begin());
            zipScene.Add("no-scene", test::DeflatedZip(entries));
            fs::remove_all(files);
        }
        fs::remove_all(demo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calmora_fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
