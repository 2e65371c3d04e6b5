// Names of the temporary files of a show or dialog. The screensaver forms of the Windows player
// use fixed names ("~QVTemp.QVP", "~QVTemp.wav", "~QVSnd<n>.wav"); shows that may run several at
// once (one XScreenSaver hack per screen) add a tag, usually the process id, before the extension.
#pragma once
#include <string>

namespace calmora {

struct TempNames {
    std::string Dir;  // with its trailing separator
    std::string Tag;  // empty: the fixed names
    std::string ProjectFile() const { return Dir + "~QVTemp" + Suffix() + ".QVP"; }
    std::string WaveFile() const { return Dir + "~QVTemp" + Suffix() + ".wav"; }
    // The clip of package entry n.
    std::string ClipFile(int n) const { return Dir + "~QVSnd" + std::to_string(n) + Suffix() + ".wav"; }

private:
    std::string Suffix() const { return Tag.empty() ? std::string() : "-" + Tag; }
};

}  // namespace calmora
