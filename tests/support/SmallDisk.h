#pragma once
// A small disk for tests of what the game does when one fills up: a tmpfs of a few hundred
// kilobytes, mounted in a mount namespace of a child process of the test's own, where the test's
// body runs. Nothing is left mounted whatever the body does, and the machine's mounts are never
// touched. Root mounts it in a mount namespace; anyone else in a user namespace of their own.
// Where neither is allowed (a container without them), the run says why and the test skips.

#include <cstddef>
#include <functional>
#include <string>

namespace kdtest {

struct SmallDiskRun {
    bool mounted = false;  // false: no small disk could be made here (`why` says why)
    std::string why;
    bool passed = false;  // the body ran and added no test failure (the child printed any)
};

// Runs body(folder) in a child process on a fresh tmpfs of `bytes` at `folder` (ending with
// '/'). The body's gtest failures are printed by the child as they happen.
SmallDiskRun onSmallDisk(size_t bytes, const std::function<void(const std::string& folder)>& body);

// Fills the file system holding `folder` with one file ("filler" in it) until not a byte more
// fits; returns the file's path. Removing the file frees the space again.
std::string fillDisk(const std::string& folder);

}  // namespace kdtest

// Runs `body` on a small disk, skipping the test with the reason where none can be mounted.
#define KD_ON_SMALL_DISK(bytes, ...)                                                            \
    do {                                                                                        \
        const ::kdtest::SmallDiskRun kdRun = ::kdtest::onSmallDisk((bytes), (__VA_ARGS__));     \
        if (!kdRun.mounted) GTEST_SKIP() << "no small disk can be mounted here: " << kdRun.why; \
        EXPECT_TRUE(kdRun.passed) << "the checks on the small disk failed (printed above)";     \
    } while (0)
