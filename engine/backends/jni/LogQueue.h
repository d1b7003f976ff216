#pragma once
// The log lines that wait for Java, each kept for the thread that is to pass it on: a thread
// inside one of the library's natives passes on its own lines as the native returns, so they
// reach the app on the thread that logged them; a line from before the app's NativeBridge could
// be reached belongs to no thread and goes with the first lines passed on anywhere. Bounded:
// past its capacity lines are counted, not kept, and the count is passed on in their place.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::jni {

class LogQueue {
  public:
    explicit LogQueue(size_t capacity) : capacity_(capacity) {}

    // `owner` is the thread to pass the line on; the default id, any thread.
    void push(std::string line, std::thread::id owner);
    // Takes, in the order they came, the lines of `thread` and those of no thread, with a line
    // for those that were not kept (counted since the last take). Empty when there are none.
    std::vector<std::string> take(std::thread::id thread);

  private:
    size_t capacity_;
    std::mutex mutex_;
    std::deque<std::pair<std::thread::id, std::string>> lines_;
    size_t dropped_ = 0;
};

}  // namespace engine::jni
