/*
 * Caches parsed emitter settings by path, reusing an entry only while the file's size and
 * modification time both match; otherwise the caller's loader runs.
 */
#include "engine/scene/ParticleDefinitions.h"

#include <system_error>

#include "engine/scene/EmitterConfig.h"

namespace engine {

std::shared_ptr<const EmitterConfig> ParticleDefinitions::get(const std::string& path,
                                                              const Loader& load) {
    std::error_code sizeError, timeError;
    // Stamped before loading, so a file rewritten during the load keeps its older stamp and is
    // read again next time.
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    const auto modified = std::filesystem::last_write_time(path, timeError);
    const bool stamped = !sizeError && !timeError;
    // Held while load runs, so load must not call back into this object.
    std::lock_guard lock(mutex_);
    if (stamped) {
        auto it = entries_.find(path);
        if (it != entries_.end() && it->second.bytes == bytes && it->second.modified == modified)
            return it->second.config;
    }
    ++loads_;
    auto config = std::make_shared<EmitterConfig>();
    if (!load(*config)) {
        entries_.erase(path);
        return nullptr;
    }
    // A file that cannot be stamped is not kept: nothing would tell when it changes.
    if (stamped) {
        // With 64 entries held, a new path empties the map but reloading a known one does not;
        // configs already handed out live on through their shared_ptr.
        if (entries_.size() >= kMaxFiles && !entries_.count(path)) entries_.clear();
        entries_[path] = Entry{bytes, modified, config};
    }
    return config;
}

size_t ParticleDefinitions::loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
}

size_t ParticleDefinitions::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void ParticleDefinitions::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

ParticleDefinitions& ParticleDefinitions::shared() {
    static ParticleDefinitions definitions;
    return definitions;
}

}  // namespace engine
