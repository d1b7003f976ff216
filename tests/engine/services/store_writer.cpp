// A second process for the store tests.
//   store_writer write PATH   writes a known set of keys and exits
//   store_writer loop PATH    counts "counter" up from its stored value, echoing each value in
//                             "echo", and writes each value to stdout (4 bytes) once both sets
//                             returned; runs until killed
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/backends/sqlite/SqliteDefaults.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    engine::setLogToStderr(false);
    engine::SqliteDefaults store(argv[2]);
    if (!store.isPersistent()) return 3;
    if (std::strcmp(argv[1], "write") == 0) {
        store.setBool("flag", true);
        store.setInt("number", -42);
        store.setString("text", "h\xc3\xa9llo $ world");
        store.setString("empty", "");
        store.setInt("overwritten", 1);
        store.setString("overwritten", "now a string");
        return 0;
    }
    if (std::strcmp(argv[1], "loop") == 0) {
        for (int32_t i = store.getInt("counter") + 1;; ++i) {
            store.setInt("counter", i);
            store.setString("echo", std::to_string(i));
            if (write(STDOUT_FILENO, &i, sizeof i) != sizeof i) return 4;
        }
    }
    return 2;
}
