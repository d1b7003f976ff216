/*
 * Keeps log lines in one mutex-guarded queue, tagged with their threads, until take() collects
 * them.
 */
#include "engine/backends/jni/LogQueue.h"

namespace engine::jni {

void LogQueue::push(std::string line, std::thread::id owner) {
    std::lock_guard lock(mutex_);
    // When full, the new line is the one given up; those already waiting stay.
    if (lines_.size() >= capacity_) {
        ++dropped_;
        return;
    }
    lines_.emplace_back(owner, std::move(line));
}

std::vector<std::string> LogQueue::take(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    const std::thread::id anyone;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (it->first == thread || it->first == anyone) {
            out.push_back(std::move(it->second));
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
    // The count goes to whichever thread takes next, even one with no lines of its own, and starts
    // again from zero.
    if (dropped_ > 0) {
        out.push_back("jni: " + std::to_string(dropped_) + " log lines were not kept (more than " +
                      std::to_string(capacity_) + " waited for NativeBridge.onLog)");
        dropped_ = 0;
    }
    return out;
}

}  // namespace engine::jni
