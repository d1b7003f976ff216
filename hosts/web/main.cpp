// The web page's program: the game's log goes to the browser's console, the writable folder is
// the browser's IndexedDB (kept between visits), and once it and the store's long values are
// read the host starts (WebExports.cpp, kd_web_files_ready).
#include <emscripten.h>

#include <string>
#include <string_view>

#include "engine/backends/web/WebStore.h"
#include "engine/base/Log.h"

// clang-format off
EM_JS(void, kd_page_log, (const char* line),
      { console.log('kids-doctor: ' + UTF8ToString(line)); });

// Mounts the writable folder and reads what the browser kept of it, then calls back.
EM_JS(void, kd_files_mount, (const char* folder), {
    var path = UTF8ToString(folder);
    try {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.warn('kids-doctor: the writable folder is in memory only: ' + e);
        _kd_web_files_read();
        return;
    }
    FS.syncfs(
        true, function(error) {
            if (error) console.warn('kids-doctor: the saved files could not be read: ' + error);
            _kd_web_files_read();
        });
});
// clang-format on

extern "C" {
void kd_web_files_ready();
EMSCRIPTEN_KEEPALIVE void kd_web_files_read() {
    engine::WebStore::openLargeValues(&kd_web_files_ready);
}
}

int main() {
    engine::setLogToStderr(false);
    engine::addLogSink([](std::string_view line) { kd_page_log(std::string(line).c_str()); });
    kd_files_mount("/data");
    return 0;
}
