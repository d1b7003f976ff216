#include "hosts/player/TraceWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/base/Json.h"

namespace player {

TraceWriter::~TraceWriter() {
    close();
}

bool TraceWriter::open(const std::string& path, std::string* error) {
    close();
    if (path.empty() || path == "-") {
        // The trace takes the process's stdout for itself: whatever else the game or a library
        // prints there (the feed client's diagnostic line, say) goes to stderr instead, so
        // stdout stays pure JSON Lines.
        std::fflush(stdout);
        const int traceFd = ::dup(STDOUT_FILENO);
        std::FILE* trace = traceFd >= 0 ? ::fdopen(traceFd, "w") : nullptr;
        if (!trace) {
            if (traceFd >= 0) ::close(traceFd);
            file_ = stdout;  // cannot split: share stdout as before
            ownsFile_ = false;
            return true;
        }
        savedStdout_ = ::dup(STDOUT_FILENO);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        file_ = trace;
        ownsFile_ = true;
        return true;
    }
    // The trace's folder is made like the shots' folder.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *error = "cannot write the trace to " + path + ": " + std::strerror(errno);
        return false;
    }
    ownsFile_ = true;
    return true;
}

void TraceWriter::reportFailure() {
    if (failed_) return;
    failed_ = true;
    std::fprintf(stderr, "kids-doctor: writing the trace failed: %s\n", std::strerror(errno));
}

void TraceWriter::write(const engine::Json& event) {
    if (!file_ || failed_) return;
    std::string line = engine::jsonLine(event);
    line += '\n';
    bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
    ok = std::fflush(file_) == 0 && ok;
    if (!ok) reportFailure();
    ++lines_;
}

bool TraceWriter::close() {
    bool ok = true;
    if (file_ && ownsFile_) ok = std::fclose(file_) == 0;
    if (file_ && !ownsFile_) ok = std::fflush(file_) == 0;
    if (!ok) reportFailure();
    file_ = nullptr;
    ownsFile_ = false;
    if (savedStdout_ >= 0) {
        std::fflush(stdout);
        ::dup2(savedStdout_, STDOUT_FILENO);
        ::close(savedStdout_);
        savedStdout_ = -1;
    }
    return !failed_;
}

}  // namespace player
