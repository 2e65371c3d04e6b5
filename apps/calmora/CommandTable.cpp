/*
 * Describes the tool's whole command line as data: operands, options, help texts and exit codes.
 * One function per command builds its description from shared operands and options, so that a
 * switch reads alike wherever it is offered. CalmoraTool gathers them into one table on its first
 * call and hands out that same table afterwards; FindCommand looks a name up in a table. No
 * command runs here, and defaults appear only as numbers inside help texts, so a changed default
 * must be changed in the command's own code as well. Fields that are named must follow the order
 * of their declaration; those left out keep their defaults.
 */
#include "CommandTable.h"

namespace calmora {
namespace {

// For extract and unpack, which take an already built scene apart. An authoring scene.ini is not
// built yet, so the help does not offer it here.
const Positional kScene{.Name = "SCENE", .Help = "a project file, or any file with a scene package appended"};
// Commands that only show a scene also take its authoring form, packed in memory.
const Positional kShownScene{
    .Name = "SCENE",
    .Help = "a project file, any file with a scene package appended, or an authoring scene.ini (read as "
            "`pack` would, clips aside)"};

// Both lengths come as one value, such as 1920x1080. Shared by info, render, bench and video; web
// does without it because its page fills whatever window it is shown in.
const Option kFit{
    .Name = "--fit",
    .Kind = ValueKind::Size,
    .Placeholder = "WxH",
    .Help = "resize the loaded scene to WIDTH x HEIGHT pixels, as a player does for its screen",
};
// A switch: it takes no value, so it has neither Kind nor Placeholder. It is listed wherever kFit
// is, since it only changes how that size is reached.
const Option kProportional{
    .Name = "--proportional",
    .Help = "with --fit, keep the picture's proportions",
};
// For render and video, which write frames out. The bench command does not offer it and moves its
// clock by a fixed 32 ms a step.
const Option kSpeed{
    .Name = "--speed",
    .Kind = ValueKind::Number,
    .Placeholder = "PCT",
    .Help = "the animation's speed in percent (100)",
};
// Because the default is a fixed number and not a random one, two runs without this option also
// give the same frames.
const Option kSeed{
    .Name = "--seed",
    .Kind = ValueKind::Number,
    .Placeholder = "S",
    .Help = "the seed of the random numbers (1); the same seed gives the same frames",
};
// In video this also removes what never repeats, so that nothing has to be faded where the loop's
// end meets its start.
const Option kNoWeather{
    .Name = "--no-weather",
    .Help = "leave out the scene's rain or snow",
};

// A scene that fails to load still gives a JSON object, so a script has to look at Loaded or the
// exit code, not at whether something was printed.
Command Info() {
    return {
        .Name = "info",
        .Positionals = {kShownScene},
        .Options = {kFit, kProportional},
        .Summary = "describe a scene as JSON",
        .Details = "Prints one JSON object: Loaded, Title, Description, Speed, Picture, Thumbnail, Mask "
                   "with RegionPixels, WaveParams, Weather, Sounds and SoundCount. A scene that does not "
                   "load gives the values of an empty project, and exit code 1.",
    };
}

// Targets are matched by position alone, which is why passing over an entry takes an empty
// argument. In a player made by pack, entry 0 is the project, entry 1 is empty and the clips start
// at 2, so the targets "project '' clip" write the project and the first clip. Repeats lets one
// operand stand for the whole list.
Command Extract() {
    return {
        .Name = "extract",
        .Positionals = {kScene,
                        {.Name = "TARGET",
                         .Repeats = true,
                         .Help = "the file that receives the package entry of the same position; an empty "
                                 "argument passes over that entry"}},
        .Summary = "copy package entries into files ('' passes one over)",
        .Details = "Copies package entry i into the i-th TARGET.",
    };
}

// The frame count and the clock step together set how much of the scene is covered: 100 frames at
// the default 32 ms lie 99 steps apart from first to last, which is 3168 ms. The --out option is
// written anew in each command that has it, because its placeholder and help differ: a folder
// here, a single file in video, web and pack.
Command Render() {
    return {
        .Name = "render",
        .Positionals = {kShownScene},
        .Options =
            {
                {.Name = "--out",
                 .Short = "-o",
                 .Kind = ValueKind::Text,
                 .Placeholder = "DIR",
                 .Required = true,
                 .Help = "the folder for frame-0001.png, frame-0002.png, ... (made when missing)"},
                {.Name = "--frames",
                 .Kind = ValueKind::Number,
                 .Placeholder = "N",
                 .Min = 1,
                 .Required = true,
                 .Help = "how many frames to write"},
                {.Name = "--step-ms",
                 .Kind = ValueKind::Number,
                 .Placeholder = "MS",
                 .Help = "milliseconds of the fake clock from one frame to the next (32)"},
                kSpeed,
                kFit,
                kProportional,
                kSeed,
                kNoWeather,
                {.Name = "--gif",
                 .Kind = ValueKind::Text,
                 .Placeholder = "FILE",
                 .Help = "also write the frames as an animated GIF"},
            },
        .Summary = "write frames as PNG (and an animated GIF)",
        .Details = "Runs the scene on a fake clock, as a player would, and writes each frame.",
    };
}

// The 300 in the help text is the fallback that BenchCommand passes when it reads --frames, so the
// two change together. The lower bound of 1 asks for at least one measurement; with none, both
// medians and the ratio would be 0.
Command Bench() {
    return {
        .Name = "bench",
        .Positionals = {kShownScene},
        .Options =
            {
                {.Name = "--frames",
                 .Kind = ValueKind::Number,
                 .Placeholder = "N",
                 .Min = 1,
                 .Help = "how many frames to time (300)"},
                kFit,
                kProportional,
                kNoWeather,
            },
        .Summary = "time a frame against a plain frame copy",
        .Details = "Prints one JSON object: Width, Height, Frames, StepMsMedian, MemcpyMsMedian and Ratio. "
                   "Nothing is written.",
    };
}

// The clock steps whole milliseconds: at 30 frames a second a frame lasts 33.3 ms and the step is
// 33, at 60 it lasts 16.7 ms and the step is 17. By the quality formulas below, the default of 60
// gives 25.2 for VP9 (8.4 for its key frame) and 20.4 for H.264 before any rounding, and 100 gives
// 0 for both. --seconds replaces the loop with a recording, so --max-seconds then has no loop to
// limit.
Command Video() {
    return {
        .Name = "video",
        .Positionals = {kShownScene},
        .Options =
            {
                {.Name = "--out",
                 .Short = "-o",
                 .Kind = ValueKind::Text,
                 .Placeholder = "OUT",
                 .Required = true,
                 .Help = "the video: OUT.webm (VP9) or OUT.mp4 (H.264)"},
                kFit,
                kProportional,
                {.Name = "--fps",
                 .Kind = ValueKind::Number,
                 .Placeholder = "N",
                 .Min = 1,
                 .Help = "frames a second, 1 to 120 (30); the clock steps whole milliseconds, the nearest to a frame"},
                kSpeed,
                {.Name = "--max-seconds",
                 .Kind = ValueKind::Number,
                 .Placeholder = "S",
                 .Min = 1,
                 .Help = "the longest loop to make (60)"},
                {.Name = "--seconds",
                 .Kind = ValueKind::Number,
                 .Placeholder = "S",
                 .Min = 1,
                 .Help = "instead of a loop, a plain recording of S seconds: render's frames from the first"},
                kSeed,
                kNoWeather,
                {.Name = "--quality",
                 .Kind = ValueKind::Number,
                 .Placeholder = "Q",
                 .Help = "constant quality from 0 (smallest file) to 100 (best picture) (60)"},
            },
        .Summary = "write a seamless video loop (or a plain recording)",
        .Details = "Runs the scene on a fake clock, as render does, and encodes the frames at a constant frame rate "
                   "and quality with no sound: VP9 in WebM, or H.264 in MP4. By default the video loops without a "
                   "seam: its length is a whole period of every wave the mask uses, at most --max-seconds, the "
                   "clock's step moved a little where that is needed (said on stderr with the loop's length); snow "
                   "and rain, which never repeat, fade from the loop's end into its start over a second. An odd "
                   "--fit is rounded down to even; a scene of odd width or height loses its last column or row. On a terminal a bar shows the frames done and "
                   "the time left. --quality Q sets one quantiser for every frame: VP9's 63 - 0.63 Q (the key frame's a third "
                   "of it, so that the loop's start does not stand out), H.264's 51 - 0.51 Q.",
    };
}

// The page takes its settings from its address, so seed, clock step and proportions are not
// options here. Pinning seed and step there to the values given to render makes the frames of the
// two comparable by number.
Command Web() {
    return {
        .Name = "web",
        .Positionals = {kShownScene},
        .Options =
            {
                {.Name = "--out",
                 .Short = "-o",
                 .Kind = ValueKind::Text,
                 .Placeholder = "OUT.zip",
                 .Required = true,
                 .Help = "the web wallpaper's folder as a zip"},
            },
        .Summary = "write a web wallpaper (a page with the engine and the scene inside)",
        .Details = "Writes a zip holding index.html, which carries the engine (WebAssembly) and the scene's project "
                   "file and runs from a folder without a server, the manifests of Lively Wallpaper (LivelyInfo.json) "
                   "and of the paid wallpaper engine (project.json, type web) and their preview picture (preview.jpg, "
                   "the first frame, at most 512 pixels wide). The page fills its window in device pixels "
                   "(?proportional=1 keeps the picture's proportions), draws only while it is visible, and plays no "
                   "sound; ?seed=S&step-ms=MS pins its clock, so that frame k is render's frame k. The engine's "
                   "script comes from the studio's files (studio/wallpaper/ beside this program, or "
                   "../share/calmora/studio/wallpaper/).",
    };
}

// Some rules here span several options: at most one of the four player choices, and --name and
// --version only together with --deb. An entry describes just its own option, so these rules stand
// in the help and Details texts; a new player choice has to be added to that wording too. Without
// a player and without --deb, the output is the project file alone and cannot run by itself.
Command Pack() {
    return {
        .Name = "pack",
        .Positionals = {{.Name = "SCENE.ini", .Help = "the scene.ini of an authoring folder"}},
        .Options =
            {
                {.Name = "--player",
                 .Kind = ValueKind::Text,
                 .Placeholder = "EXE",
                 .Help = "a bare player: the output is a copy of it with the scene appended (entry 0 the "
                         "project, entry 1 empty, entries 2 on the clips)"},
                {.Name = "--linux",
                 .Help = "pack onto the installed Linux player (calmora-player in ../lib/calmora/ beside "
                         "this program)"},
                {.Name = "--windows",
                 .Help = "pack onto the installed x86_64 Windows player (calmora.scr in ../lib/calmora/)"},
                {.Name = "--windows-i686",
                 .Help = "pack onto the installed i686 Windows player (calmora-i686.scr in ../lib/calmora/)"},
                {.Name = "--deb",
                 .Help = "write a Debian package, calmora-scene-NAME, that installs the player with the scene as "
                         "the XScreenSaver hack NAME (the installed Linux player unless --player names one)"},
                {.Name = "--name",
                 .Kind = ValueKind::Text,
                 .Placeholder = "NAME",
                 .Help = "with --deb, the hack's name (the scene folder's name by default), lowered and cut to a-z, 0-9, "
                         "'+', '.' and '-'"},
                {.Name = "--version",
                 .Kind = ValueKind::Text,
                 .Placeholder = "V",
                 .Help = "with --deb, the package's version (1.0)"},
                {.Name = "--out",
                 .Short = "-o",
                 .Kind = ValueKind::Text,
                 .Placeholder = "OUT",
                 .Required = true,
                 .Help = "the file to write"},
                {.Name = "--strict",
                 .Help = "treat warnings (values that hide rain, snow or moving water) as errors"},
                {.Name = "--snap-mask",
                 .Help = "map every mask pixel to the nearest of the five region colours, and say how many changed"},
            },
        .Summary = "build a project file, or a player with the scene",
        .Details = "Without a player the output is the bare project file. --player names any bare player; "
                   "--linux, --windows and --windows-i686 take the one installed with this tool, and at most one "
                   "of the four may be given. With --deb the package's Depends are read from PLAYER.depends "
                   "beside the player, which the build writes with dpkg-shlibdeps; dpkg-deb writes the package.",
    };
}

// The round trip is promised for the bytes of the project, not for the text of a scene.ini written
// by hand, whose layout may come back different.
Command Unpack() {
    return {
        .Name = "unpack",
        .Positionals = {kScene,
                        {.Name = "DIR",
                         .Help = "the folder for scene.ini, the pictures and the clips (made when missing)"}},
        .Summary = "write a scene back into its authoring form",
        .Details = "Pack, unpack and pack again give the same project bytes.",
    };
}

// There are no options because nothing about the scene varies, which makes its output usable as a
// fixed input when other commands are compared.
Command DemoScene() {
    return {
        .Name = "demo-scene",
        .Positionals = {{.Name = "DIR", .Help = "the folder to write the demo scene into (made when missing)"}},
        .Summary = "write the demo scene",
        .Details = "The demo scene is generated from code: the same every time.",
    };
}

// It takes no scene, only settings for serving the page. The port has no lower bound of 1, since 0
// is a meaningful value: it asks for any free port, and the address said on stderr then tells
// which one was taken.
Command Studio() {
    return {
        .Name = "studio",
        .Options =
            {
                {.Name = "--port",
                 .Kind = ValueKind::Number,
                 .Placeholder = "N",
                 .Help = "the port on 127.0.0.1 (8190; 0 takes any free one)"},
                {.Name = "--no-open", .Help = "leave the browser closed; only serve the page"},
            },
        .Summary = "serve Calmora Studio and open it in the browser",
        .Details = "Serves the studio's page (studio/ beside the tool in the build tree, else "
                   "../share/calmora/studio) on 127.0.0.1 only, until interrupted, and opens it with "
                   "xdg-open when there is a display. The address is said on stderr. The page also works "
                   "from any static file server.",
    };
}

}  // namespace

// The reference stays valid until the program ends, and so do pointers that FindCommand returns
// from this table. A new command needs its own function and a place in the Commands list below;
// without the latter, a lookup does not find it.
const Tool& CalmoraTool() {
    // Built once, on the first call, even if several threads make it. Notes names the commands
    // that use kShownScene, so it has to follow when one is added or switched to kScene. The exit
    // codes are a contract with the commands: BenchCommand, for one, returns 1 when its scene does
    // not load.
    static const Tool tool{
        .Name = "calmora",
        .Summary = "the scene author's and tester's tool",
        .Commands = {Info(), Extract(), Render(), Bench(), Video(), Web(), Pack(), Unpack(), DemoScene(), Studio()},
        .Notes = "SCENE is a project file or any file with a scene package appended; info, render, bench, "
                 "video and web also take an authoring file ending in .ini.",
        .ExitCodes =
            {
                {0, "success"},
                {1, "a scene or package that cannot be used, or an output that cannot be written"},
                {2, "a usage error; the usage goes to stderr"},
            },
    };
    return tool;
}

// Only the exact name matches, case included: "demo" does not find demo-scene. An unknown name
// gives nullptr, which the caller has to test for before using the result.
const Command* FindCommand(const Tool& tool, std::string_view name) {
    for (const Command& command : tool.Commands) {
        // The loop variable is a reference, so this is the address of the table's own element.
        // With a copy, the pointer would dangle once the function returned. It must not outlive
        // the tool passed in.
        if (name == command.Name) return &command;
    }
    return nullptr;
}

}  // namespace calmora
