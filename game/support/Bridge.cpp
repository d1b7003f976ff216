/*
 * Hands messages to the engine's bridge in one of three parameter forms: no value at all, an empty
 * string map, or a map with one entry, which sendScreen() fills under kScreenName.
 */
#include "game/support/Bridge.h"

#include <map>

#include "engine/scene/ServiceAccess.h"
#include "game/support/BridgeMessages.h"

namespace game::bridge {

void sendNone(const char* message) {
    engine::bridge().send(message, std::nullopt);
}

void sendEmpty(const char* message) {
    engine::bridge().send(message, std::map<std::string, std::string>{});
}

void sendOne(const char* message, const char* key, const std::string& value) {
    engine::bridge().send(message, std::map<std::string, std::string>{{key, value}});
}

void sendScreen(const char* message, const std::string& screenName) {
    sendOne(message, msg::kScreenName, screenName);
}

}  // namespace game::bridge
