// The subcommands of the `calmora` tool, each given its command line as read by its table. Each
// returns the process exit code: 0 success, 1 a scene or output that cannot be used (a usage error,
// 2, is thrown as UsageError).
#pragma once
#include "OptionParser.h"

namespace calmora {

int InfoCommand(const ParsedLine& line);
int ExtractCommand(const ParsedLine& line);
int RenderCommand(const ParsedLine& line);
int BenchCommand(const ParsedLine& line);
int VideoCommand(const ParsedLine& line);
int WebCommand(const ParsedLine& line);
int PackCommand(const ParsedLine& line);
int UnpackCommand(const ParsedLine& line);
int DemoSceneCommand(const ParsedLine& line);
int StudioCommand(const ParsedLine& line);

// --fit WxH and --proportional, shared by render, bench and info.
struct SceneOptions {
    bool Fit = false;
    int FitWidth = 0;
    int FitHeight = 0;
    bool Proportional = false;
};
SceneOptions SceneOptionsFrom(const ParsedLine& line);

}  // namespace calmora
