// The queue the library's log lines wait in for Java: each thread takes its own lines and those
// that belong to no thread (logged before NativeBridge could be reached), in the order they came;
// past its capacity lines are counted, and the count is handed on in their place.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/backends/jni/LogQueue.h"

namespace {

using engine::jni::LogQueue;
using Lines = std::vector<std::string>;

std::thread::id otherThread() {
    std::thread::id id;
    std::thread([&id] { id = std::this_thread::get_id(); }).join();
    return id;
}

TEST(LogQueue, EachThreadTakesItsOwnLinesAndTheOwnerlessOnesInOrder) {
    LogQueue queue(100);
    const std::thread::id self = std::this_thread::get_id(), other = otherThread(), anyone;
    queue.push("early 1", anyone);
    queue.push("mine 1", self);
    queue.push("theirs 1", other);
    queue.push("early 2", anyone);
    queue.push("mine 2", self);
    EXPECT_EQ(queue.take(self), (Lines{"early 1", "mine 1", "early 2", "mine 2"}));
    EXPECT_EQ(queue.take(self), Lines{});
    queue.push("early 3", anyone);
    EXPECT_EQ(queue.take(other), (Lines{"theirs 1", "early 3"}));
    EXPECT_EQ(queue.take(other), Lines{});
}

TEST(LogQueue, PastItsCapacityLinesAreCountedAndTheCountHandedOn) {
    LogQueue queue(3);
    const std::thread::id self = std::this_thread::get_id(), other = otherThread();
    for (int i = 1; i <= 5; ++i)
        queue.push("line " + std::to_string(i), i % 2 ? self : other);
    const Lines mine = queue.take(self);
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[0], "line 1");
    EXPECT_EQ(mine[1], "line 3");
    EXPECT_EQ(mine[2],
              "jni: 2 log lines were not kept (more than 3 waited for NativeBridge.onLog)");
    // Told once; room again for new lines.
    queue.push("line 6", other);
    queue.push("line 7", other);
    EXPECT_EQ(queue.take(other), (Lines{"line 2", "line 6", "line 7"}));
    EXPECT_EQ(queue.take(self), Lines{});
}

}  // namespace
