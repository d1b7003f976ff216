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
    // A line that cannot be written (a full disk) is reported once on stderr; the trace has
    // failed then, and nothing more is written.
    void write(const engine::Json& event);
    // False, reported like a failed write, when the trace's last bytes cannot be written.
    bool close();
    // Lines written so far.
    size_t lines() const { return lines_; }
    // Some line could not be written: the run cannot be trusted to have left its trace.
    bool failed() const { return failed_; }

  private:
    void reportFailure();
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool failed_ = false;   // a write failed; reported once
    int savedStdout_ = -1;  // the process's stdout while the trace has it
    size_t lines_ = 0;
};

}  // namespace player
