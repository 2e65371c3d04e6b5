// The start of a show, the same for every program that animates a scene: the players' show and
// dialog preview, the tool's render and bench, the studio's preview. The order matters: the
// engine snapshots the project's speed when it takes the project, Prepare draws the first still
// frame, and the weather is laid over what Prepare left.
#pragma once
#include <memory>

#include "engine/uAnimEngine.h"
#include "platform/TickSource.h"

namespace calmora {

class TProject;

// Whether the show should have weather: the caller wants it and the scene has a kind of it.
bool ShowsWeather(const TProject& project, bool weatherWanted);

// Starts (or starts again) `engine` on `project`: its records, picture and mask are read from
// there from now on, so the project outlives the engine's use of it. Given `picture`, the frames
// are drawn from it instead (TAnimEngine::SetPicture).
void StartShow(TAnimEngine& engine, TProject& project, bool weatherWanted = true, const Bitmap32* picture = nullptr);

// A new engine on `clock`, started on `project`.
std::unique_ptr<TAnimEngine> StartShow(TProject& project, TickSource& clock, bool weatherWanted = true,
                                       const Bitmap32* picture = nullptr);

}  // namespace calmora
