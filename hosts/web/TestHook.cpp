// Read-only questions the page's tests ask (window.kidsDoctor.test in page/page.js), answered as
// the headless player answers them (hosts/shared/SceneQueries): where a named node is, the
// running screen's state and tree, what was drawn. And the benchmark's frame probe, which runs
// and draws frames on demand.
#include <GLES2/gl2.h>
#include <emscripten.h>

#include <span>
#include <string>
#include <vector>

#include "engine/base/Json.h"
#include "engine/scene/Engine.h"
#include "engine/services/UserDefaults.h"
#include "engine/services/XmlReader.h"
#include "hosts/shared/HostLoop.h"
#include "hosts/shared/SceneQueries.h"
#include "hosts/web/WebHost.h"

namespace {

std::string answer;           // the last answer's text, valid until the next question
std::vector<uint8_t> pixels;  // the last snapshot's

engine::Json info(web::WebHost& host) {
    engine::Engine& e = host.engine();
    const engine::Scene* scene = e.runningScene();
    return engine::Json{{"width", host.settings().width},
                        {"height", host.settings().height},
                        {"frames", e.frameCount()},
                        {"time", e.time()},
                        {"loopRunning", e.isLoopRunning()},
                        {"ended", e.hasEnded()},
                        {"scene", scene ? engine::Engine::sceneName(scene) : ""},
                        {"inTransition", e.isInTransition()},
                        {"quads", host.quadsDrawn()}};
}

// name(children) for an element, a JSON string for a text node: the notation of
// tests/fixtures/xml/reader-cases.json.
std::string shape(engine::XmlNode node) {
    if (!node.isElement()) return engine::Json(std::string(node.text())).dump();
    std::string children;
    for (engine::XmlNode c = node.firstChild(); c; c = c.nextSibling())
        children += (children.empty() ? "" : ",") + shape(c);
    return std::string(node.name()) + "(" + children + ")";
}

// What the page's XML reader makes of `text`: {"tree": ...} or {"error": ...}.
engine::Json xmlTree(const engine::XmlReader& reader, const std::string& text) {
    engine::XmlError error;
    const auto doc =
        reader.read(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), &error);
    if (!doc) return engine::Json{{"error", error.description}};
    std::string top;
    for (engine::XmlNode n = doc->root().firstChild(); n; n = n.nextSibling())
        top += (top.empty() ? "" : ",") + shape(n);
    return engine::Json{{"tree", top}};
}

}  // namespace

extern "C" {

// what: "centre" (arg: a node's name), "state", "dump" (arg "boxes": with the player's
// --dump-boxes facts, the picture files drawn among them), "info", "store" (arg: "bool:KEY",
// "int:KEY" or "string:KEY"), "xml" (arg: a document for the page's XML reader). JSON; null
// when no game runs or nothing answers.
EMSCRIPTEN_KEEPALIVE const char* kd_web_query(const char* what, const char* arg) {
    web::WebHost* host = web::WebHost::current();
    const std::string question = what ? what : "";
    const std::string argument = arg ? arg : "";
    engine::Json result;
    if (host) {
        engine::Engine& e = host->engine();
        const engine::Scene* scene = e.runningScene();
        if (question == "centre") {
            if (auto c = hosts::findNodeCentre(scene, argument))
                result = engine::Json{{"x", c->x}, {"y", c->y}};
        } else if (question == "state") {
            result = hosts::stateFields(scene);
        } else if (question == "dump") {
            result = hosts::dumpFields(scene, argument == "boxes");
        } else if (question == "info") {
            result = info(*host);
        } else if (question == "store") {
            const size_t colon = argument.find(':');
            const std::string type = argument.substr(0, colon);
            const std::string key = colon == std::string::npos ? "" : argument.substr(colon + 1);
            engine::UserDefaults& store = e.defaults();
            if (type == "bool") result = store.getBool(key);
            if (type == "int") result = store.getInt(key);
            if (type == "string") result = store.getString(key);
        } else if (question == "xml" && e.services().xml) {
            result = xmlTree(*e.services().xml, argument);
        }
    }
    answer = engine::jsonLine(result);
    return answer.c_str();
}

// The current frame drawn again and read back: RGBA rows top to bottom, at the canvas's pixel
// size; null when no game runs.
EMSCRIPTEN_KEEPALIVE const uint8_t* kd_web_snapshot(int* width, int* height) {
    web::WebHost* host = web::WebHost::current();
    *width = *height = 0;
    if (!host) return nullptr;
    host->draw();
    engine::Image image = host->readPixels();
    *width = image.width;
    *height = image.height;
    pixels = std::move(image.rgba);
    return pixels.data();
}

// The benchmark's probe: `count` frames, each run (`parts` 0), run and drawn (1), run, drawn
// and waited for until the GPU has drawn it (2: a pixel read back, since WebGL's finish() does
// not wait), or run and drawn with the GPU waited for once after the last (3: frames in a row,
// as a page draws them); the milliseconds of all.
EMSCRIPTEN_KEEPALIVE double kd_web_bench_frames(int count, int parts) {
    web::WebHost* host = web::WebHost::current();
    if (!host) return 0;
    uint8_t pixel[4];
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i) {
        host->loop().step();
        if (parts >= 1) host->draw();
        if (parts == 2) glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    if (parts == 3) glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return emscripten_get_now() - start;
}

}  // extern "C"
