/*
 * Forks a child that mounts the tmpfs over a fresh temporary folder and runs the test body there,
 * while the parent waits and turns the outcome into a SmallDiskRun. Two channels lead back: a pipe
 * that carries text only when mounting fails, and the exit code, which separates no disk, passed
 * and failed. The parent reads the pipe to its end before it waits for the child. Whatever the
 * body changes in memory stays in the child.
 */
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kdtest {
namespace {

// Must differ from 0 and 1, with which the child reports a passed or failed body.
constexpr int kNoDisk = 77;  // the child's exit code when it could not mount

// The file must exist already, and the text goes out in one write, as the kernel demands for the
// id maps.
bool writeFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// In the child: a mount namespace of its own (and, without root, a user namespace that grants
// the right to mount in it), then the tmpfs. "" on success, else why not.
std::string mountSmallDisk(const std::string& folder, size_t bytes) {
    // Read before unshare: inside a new user namespace without maps these calls return the
    // overflow id instead.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    } else {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string("unshare of a user namespace: ") + std::strerror(errno);
        // The order matters: without privileges, gid_map can be written only once setgroups is
        // denied. A map such as "1000 1000 1" keeps id 1000 as itself, for a range of one id.
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map",
                       std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map",
                       std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return std::string("user namespace maps: ") + std::strerror(errno);
    }
    // Our mount must not reach the machine's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("private mounts: ") + std::strerror(errno);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("kd-small-disk", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
    return {};
}

}  // namespace

SmallDiskRun onSmallDisk(size_t bytes, const std::function<void(const std::string&)>& body) {
    SmallDiskRun run;
    // mkdtemp replaces the X's in place, so from then on `pattern` is the folder's real name.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kd-small-disk-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        run.why = std::string("mkdtemp: ") + std::strerror(errno);
        return run;
    }
    const std::string folder = pattern + "/";
    int fds[2];
    if (pipe(fds) != 0) {
        run.why = "pipe";
        std::filesystem::remove(pattern);
        return run;
    }
    // Text still buffered at the fork would be printed twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string why = mountSmallDisk(pattern, bytes);
        if (!why.empty()) {
            const ssize_t ignored = write(fds[1], why.data(), why.size());
            (void)ignored;
            _exit(kNoDisk);
        }
        // Ends the parent's read loop, so that it moves on to waitpid while the body runs.
        close(fds[1]);
        body(folder);
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit skips the exit handlers and static destructors copied from the parent, hence the
        // flushes by hand.
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    // While the parent held its own write end, its read loop would never see end of file.
    close(fds[1]);
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        run.why.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
        run.why = "fork";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kNoDisk) {
        // run.why holds the child's reason
    } else {
        // A child killed by a signal counts as mounted but not passed, and the failure is added
        // here because it could not report one itself.
        run.mounted = true;
        run.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!WIFEXITED(status)) ADD_FAILURE() << "the child on the small disk died: " << status;
    }
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);  // the mount went with the child
    return run;
}

std::string fillDisk(const std::string& folder) {
    const std::string path = folder + "filler";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) {
        ADD_FAILURE() << "cannot make " << path << ": " << std::strerror(errno);
        return path;
    }
    std::vector<char> chunk(64 * 1024, 'f');
    // Large writes while they fit, then ever smaller ones for the last pages.
    for (size_t size = chunk.size(); size > 0;) {
        // A short write or an error halves the size: 65536, 32768, down to 1, then 0, which ends
        // the loop. A full write keeps the size and tries again.
        const ssize_t n = write(fd, chunk.data(), size);
        if (n < 0 || static_cast<size_t>(n) < size) size /= 2;
    }
    close(fd);
    return path;
}

}  // namespace kdtest
