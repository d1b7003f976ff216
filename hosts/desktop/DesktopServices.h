#pragma once
// The services of the desktop game: the backends every host here shares (hosts/native), SDL_mixer
// sound, the system's random source and the desktop bridge that plays the Java side.

#include "engine/services/Services.h"
#include "hosts/shared/HostServices.h"

namespace desktop {

engine::Services makeDesktopServices(const hosts::HostConfig& config);

}  // namespace desktop
