#pragma once
// Writes trace events as JSON Lines, one object a line, to a file or to stdout. Each line is
// flushed as it is written, so a run that crashes still leaves its trace up to the crash.

#include <cstdio>
#include <string>

#include "engine/base/JsonFwd.h"

namespace player {

class TraceWriter {
  public:
    TraceWriter() = default;
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // An empty path (or "-") means stdout, which the trace then has to itself: other output
    // to stdout goes to stderr until close(). False, with *error set, when the file cannot be
    // created.
    bool open(const std::string& path, std::string* error);
    void write(const engine::Json& event);
    void close();
    // Lines written so far.
    size_t lines() const { return lines_; }

  private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool failed_ = false;   // a write failed; reported once
    int savedStdout_ = -1;  // the process's stdout while the trace has it
    size_t lines_ = 0;
};

}  // namespace player
