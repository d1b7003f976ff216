#pragma once
// Sending to the Java side. "None" and "empty" parameters are told apart on the bridge.

#include <string>

namespace game::bridge {

void sendNone(const char* message);   // no parameter dictionary
void sendEmpty(const char* message);  // an empty dictionary
// "startFlurry" / "finishFlurry" with the screen's name.
void sendScreen(const char* message, const std::string& screenName);
void sendOne(const char* message, const char* key, const std::string& value);

}  // namespace game::bridge
