/*
 * Sets up scratch files and event capture for a test and undoes both in destructors, so a test
 * that returns early still cleans up. The two capture classes register a callback that holds their
 * own address, so a capture has to stay where it was built until it is destroyed. Ending a trace
 * capture clears the sink altogether, so use one at a time.
 */
#pragma once
// Small fixtures shared by the service tests: a scratch folder, captured log lines and trace
// events.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace kdtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kd-services-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in place, so it needs the string's own
        // writable buffer.
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken away write permission on the folder, which would stop its entries
        // from being removed. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other was in use.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // The folder with a trailing '/', as the engine's paths are given.
    std::string folder() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::vector<std::string> namesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(path_)) {
            std::string name = e.path().filename().string();
            // Searching backwards from position 0 can match only at the start of the name. The
            // order of the result is whatever the directory gives.
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        return out;
    }

  private:
    std::filesystem::path path_;
};

inline std::vector<uint8_t> readBytes(const std::string& path) {
    // A missing file and a folder both read as empty, the same as a file with no bytes.
    if (!std::filesystem::is_regular_file(path)) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Collects engine log lines while alive (and keeps them off stderr).
class LogCapture {
  public:
    LogCapture() {
        engine::setLogToStderr(false);
        id_ = engine::addLogSink([this](std::string_view line) {
            // Guards lines_ against lines logged from other threads.
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() {
        engine::removeLogSink(id_);
        engine::setLogToStderr(true);
    }
    std::vector<std::string> lines() const {
        // Returns a copy made under the lock, so count() and all() can loop without holding it;
        // they must not lock the mutex themselves, as it is not recursive.
        std::lock_guard lock(mutex_);
        return lines_;
    }
    size_t count(const std::string& part) const {
        size_t n = 0;
        // Counts lines, not occurrences: a line holding the text twice adds one.
        for (auto& l : lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    std::string all() const {
        std::string s;
        for (auto& l : lines())
            s += l + "\n";
        return s;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int id_ = 0;
};

// Collects trace events of one kind while alive.
class TraceCapture {
  public:
    explicit TraceCapture(std::string ev = "") : ev_(std::move(ev)) {
        engine::Trace::setSink([this](const engine::Json& e) {
            // An empty ev_ lets events of every kind through.
            if (ev_.empty() || e["ev"].get<std::string>() == ev_) events.push_back(e);
        });
    }
    ~TraceCapture() { engine::Trace::setSink(nullptr); }
    std::vector<engine::Json> events;

  private:
    std::string ev_;
};

}  // namespace kdtest
