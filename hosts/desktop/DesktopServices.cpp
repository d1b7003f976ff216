/*
 * Fills one set of parts from the host's configuration, then moves it whole into the assembled
 * services.
 */
#include "hosts/desktop/DesktopServices.h"

#include "engine/backends/random/Randoms.h"
#include "hosts/desktop/DesktopBridge.h"
#include "hosts/native/NativeMedia.h"
#include "hosts/native/NativeParts.h"

namespace desktop {

engine::Services makeDesktopServices(const hosts::HostConfig& config) {
    hosts::ServiceParts parts = hosts::nativeParts(config);
    parts.audio = hosts::nativeAudio(config);
    parts.http = hosts::nativeHttp();
    parts.random = std::make_unique<engine::SystemRandom>();
    // Built on the store already in these parts, so nativeParts has to run first.
    parts.javaSide = std::make_unique<DesktopBridge>(*parts.store);
    return hosts::assembleServices(config, std::move(parts));
}

}  // namespace desktop
