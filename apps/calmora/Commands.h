// The subcommands of the `calmora` tool. Each returns the process exit code: 0 success, 1 a scene
// or output that cannot be used, 2 a usage error.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace calmora {

using Args = std::vector<std::string>;

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int InfoCommand(const Args& args);
int ExtractCommand(const Args& args);
int RenderCommand(const Args& args);
int BenchCommand(const Args& args);
int PackCommand(const Args& args);
int UnpackCommand(const Args& args);
int DemoSceneCommand(const Args& args);

// Options shared by render, bench and info: --fit WxH, --proportional, and the rest.
struct SceneOptions {
    bool Fit = false;
    int FitWidth = 0;
    int FitHeight = 0;
    bool Proportional = false;
};
bool ParseSize(const std::string& text, int& width, int& height);
int ParsePositive(const std::string& option, const std::string& text, int min);
// Makes the folder (and its parents) when missing.
bool MakeFolder(const std::string& path);

}  // namespace calmora
