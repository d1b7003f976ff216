#pragma once
// Parsed particle definitions by file, so the effects of one file share one reading and parsing
// of it (the room makes a fireworks burst of the same file at every finished spot and star).
// A file that changed on disk (another size or modification time) is read again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

struct EmitterConfig;

class ParticleDefinitions {
  public:
    using Loader = std::function<bool(EmitterConfig&)>;
    // The definition read from `path`: the cached one while the file is unchanged, else what
    // `load` fills in, kept when it succeeds. Null when `load` fails; a failure is not kept, so
    // its log line comes again at the next try.
    std::shared_ptr<const EmitterConfig> get(const std::string& path, const Loader& load);
    // How often `load` ran: files read and parsed.
    size_t loads() const;
    size_t size() const;
    void clear();

    // The process's definitions (the engine's state lives on the main thread; the lock keeps
    // engines on test threads apart).
    static ParticleDefinitions& shared();

    // More files than an app has; past it the cache starts again rather than grow.
    static constexpr size_t kMaxFiles = 64;

  private:
    struct Entry {
        std::uintmax_t bytes = 0;
        std::filesystem::file_time_type modified;
        std::shared_ptr<const EmitterConfig> config;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    size_t loads_ = 0;
};

}  // namespace engine
