/*
 * Serves the engine's settings, audio, bridge, HTTP, random and picture calls from memory or plain
 * files, with results a test can predict. Bridge selector calls and HTTP answers take two stages:
 * they are queued first, and their handlers run only in deliverPending. Each delivery first takes
 * the whole queue, so whatever a handler adds waits for the next one. An HTTP request is known by
 * its index in the request list, which therefore must keep its order while answers are
 * outstanding.
 */
#include "tests/support/Fakes.h"

#include <fstream>
#include <iterator>

#include "engine/backends/textures/FileTextureCache.h"
#include "engine/base/Log.h"
#include "tests/support/Png.h"

namespace testhost {

// --- FakeDefaults -------------------------------------------------------------------------------

bool FakeDefaults::getBool(const std::string& key) {
    // A value stored under another type also reads as the default, with no conversion: after
    // setInt(key, 1), getBool(key) is false. The other getters follow the same rule.
    auto it = values.find(key);
    if (it == values.end()) return false;
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
    return false;
}

int32_t FakeDefaults::getInt(const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    if (auto* i = std::get_if<int32_t>(&it->second)) return *i;
    return 0;
}

std::string FakeDefaults::getString(const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return "";
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return "";
}

// --- FakeAudio ----------------------------------------------------------------------------------

void FakeAudio::playMusic(const std::string& file, bool loop) {
    calls.push_back({"music-play", file, loop, 0, 0});
    music = file;
    musicPlaying = true;
    // A new track clears an earlier pause, so playing after pauseMusic leaves the music unpaused.
    musicPaused = false;
}
void FakeAudio::pauseMusic() {
    calls.push_back({"music-pause", "", false, 0, 0});
    // The call is recorded either way, but the flag changes only while music plays, so musicPaused
    // is not set after a stop.
    if (musicPlaying) musicPaused = true;
}
void FakeAudio::resumeMusic() {
    calls.push_back({"music-resume", "", false, 0, 0});
    musicPaused = false;
}
void FakeAudio::stopMusic() {
    calls.push_back({"music-stop", "", false, 0, 0});
    // The file name in music stays after a stop; musicPlaying tells whether it is still current.
    musicPlaying = false;
    musicPaused = false;
}
uint32_t FakeAudio::playEffect(const std::string& file, bool loop) {
    // Ids start at 1, so an id of 0 in the record marks a call that concerns no single effect.
    const uint32_t id = nextId_++;
    calls.push_back({"effect-play", file, loop, id, 0});
    return id;
}
void FakeAudio::stopEffect(uint32_t id) {
    // Playing effects are not tracked, so an unknown or already stopped id is recorded like any
    // other.
    calls.push_back({"effect-stop", "", false, id, 0});
}
void FakeAudio::pauseAllEffects() {
    calls.push_back({"effects-pause-all", "", false, 0, 0});
}
void FakeAudio::resumeAllEffects() {
    calls.push_back({"effects-resume-all", "", false, 0, 0});
}
void FakeAudio::setEffectsVolume(float volume) {
    volume_ = volume;
    calls.push_back({"effects-volume", "", false, 0, volume});
}

size_t FakeAudio::count(const std::string& op, const std::string& file) const {
    size_t n = 0;
    // An empty file matches every file: count("effect-play") takes in all effects, while a file
    // name narrows it to that one.
    for (auto& c : calls)
        if (c.op == op && (file.empty() || c.file == file)) ++n;
    return n;
}

std::vector<std::string> FakeAudio::effectsPlayed() const {
    std::vector<std::string> out;
    for (auto& c : calls)
        if (c.op == "effect-play") out.push_back(c.file);
    return out;
}

// --- FakeBridge ---------------------------------------------------------------------------------

void FakeBridge::send(const std::string& message, const engine::BridgeParams& params) {
    // Stored before the callback runs, so onSend already finds the message in sent. The reference
    // it gets points into that vector, and a nested send may move the elements.
    sent.push_back({message, params});
    if (onSend) onSend(sent.back());
}

void FakeBridge::registerSelector(const std::string& group, const std::string& name,
                                  engine::Node* target, Selector handler) {
    // Registering a pair again replaces its entry in place, so each group and name has at most
    // one, and the latest target and handler win.
    for (auto& r : selectors_) {
        if (r.group == group && r.name == name) {
            r.target = target;
            r.handler = std::move(handler);
            return;
        }
    }
    selectors_.push_back({group, name, engine::Ref<engine::Node>(target), std::move(handler)});
}

void FakeBridge::callSelector(const std::string& group, const std::string& name,
                              const engine::BridgeParams& data) {
    pending_.push_back({group, name, data});
}

void FakeBridge::deliverPending() {
    std::deque<Pending> calls;
    // Emptying the queue first lets a handler call callSelector without disturbing this loop; the
    // new call runs at the next delivery.
    calls.swap(pending_);
    for (auto& call : calls) {
        const Registered* found = nullptr;
        for (auto& r : selectors_)
            if (r.group == call.group && r.name == call.name) found = &r;
        // The target is checked at delivery, not when the call was queued, so a handler earlier in
        // the batch can still cause a later call to be dropped by taking its target out of the
        // scene.
        if (!found || !found->target || !found->target->isRunning()) {
            engine::log("bridge: call %s/%s dropped", call.group.c_str(), call.name.c_str());
            ++droppedCalls;
            continue;
        }
        // Copies: the handler may register selectors again.
        engine::Ref<engine::Node> target = found->target;
        Selector handler = found->handler;
        // Counted before the handler runs, and even when the registered handler is empty.
        ++deliveredCalls;
        if (handler) handler(target.get(), call.data);
    }
}

size_t FakeBridge::count(const std::string& message) const {
    size_t n = 0;
    for (auto& m : sent)
        if (m.message == message) ++n;
    return n;
}

const BridgeMessage* FakeBridge::last(const std::string& message) const {
    // Searches from the newest back. The pointer refers into sent, so it holds only until the next
    // send or other change to that vector.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (it->message == message) return &*it;
    return nullptr;
}

bool FakeBridge::hasSelector(const std::string& group, const std::string& name) const {
    for (auto& r : selectors_)
        if (r.group == group && r.name == name) return true;
    return false;
}

// --- FakeHttp -----------------------------------------------------------------------------------

void FakeHttp::get(const std::string& url, const std::string& tag, Handler handler) {
    // Recorded before the scheme check because respondError needs the index. A URL with another
    // scheme is answered at once, but its handler still waits for deliverPending like any other.
    requests.push_back({url, tag, std::move(handler), false});
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        respondError(requests.size() - 1, "unsupported URL scheme");
}

void FakeHttp::respond(size_t index, engine::HttpResponse response) {
    // A request takes one answer; a second one, or an index out of range, is logged and ignored.
    if (index >= requests.size() || requests[index].answered) {
        engine::log("fake http: no open request %zu", index);
        return;
    }
    // Marked when the answer is queued, not when it is delivered, which also keeps pendingCount
    // from counting the request twice.
    requests[index].answered = true;
    // Overwrites any tag the test set, so the handler sees the one given to get.
    response.tag = requests[index].tag;
    ready_.emplace_back(index, std::move(response));
}

void FakeHttp::respondOk(size_t index, const std::string& body, int status) {
    respondBytes(index, std::vector<uint8_t>(body.begin(), body.end()), status);
}

void FakeHttp::respondBytes(size_t index, std::vector<uint8_t> body, int status) {
    engine::HttpResponse r;
    // Success follows the status alone: respondOk with 404 delivers its body with succeeded false.
    r.succeeded = status >= 200 && status < 300;
    r.statusCode = status;
    r.body = std::move(body);
    respond(index, std::move(r));
}

void FakeHttp::respondError(size_t index, const std::string& error, int status) {
    engine::HttpResponse r;
    r.succeeded = false;
    r.statusCode = status;
    r.error = error;
    respond(index, std::move(r));
}

int FakeHttp::find(const std::string& part) const {
    // The test runs before the decrement, so the unsigned index stops safely at 0: three requests
    // are visited as 2, 1, 0, and an empty list goes straight to -1.
    for (size_t i = requests.size(); i-- > 0;)
        if (requests[i].url.find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
}

void FakeHttp::deliverPending() {
    std::deque<std::pair<size_t, engine::HttpResponse>> ready;
    ready.swap(ready_);
    // Handlers run in the order the answers were given, not the order of the requests: answering 2
    // and then 0 calls 2 first.
    for (auto& [index, response] : ready) {
        Handler h = requests[index].handler;  // a copy: the handler may send new requests
        if (h) h(response);
    }
}

size_t FakeHttp::pendingCount() const {
    // Adds answers waiting for delivery to requests still unanswered. With three requests, one of
    // them answered but undelivered, the result is 1 + 2 = 3.
    size_t n = ready_.size();
    for (auto& r : requests)
        if (!r.answered) ++n;
    return n;
}

// --- FakeRandom ---------------------------------------------------------------------------------

uint32_t FakeRandom::next() {
    // Scripted values leave state_ alone, so the seeded sequence carries on where it stopped once
    // they run out.
    if (!scripted_.empty()) {
        const uint32_t v = scripted_.front();
        scripted_.pop_front();
        return v;
    }
    // A zero state would stay zero through these shifts, which is why the constructor and reseed
    // turn seed 0 into 1. From state 1 the steps give 8193, 8193 and then 270369.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// --- SizeOnlyCodec ------------------------------------------------------------------------------

std::optional<engine::Image> SizeOnlyCodec::decode(std::span<const uint8_t> bytes) {
    auto size = engine::FileTextureCache::pngSize(bytes);
    if (!size) {
        engine::log("image: not a PNG (the test codec reads PNG only)");
        return std::nullopt;
    }
    // Counts only pictures whose header was accepted, including those that come through load and
    // loadFitted; readSize and check leave it alone.
    ++decodeCount;
    engine::Image img;
    img.width = size->first;
    img.height = size->second;
    // Four zero bytes per pixel, so a 10 x 4 picture gets 160. The cast comes first to keep the
    // product out of int range limits.
    img.rgba.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
    return img;
}

std::optional<engine::Image> SizeOnlyCodec::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log("image: cannot read %s", path.c_str());  // as the real codec says it
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return decode(bytes);
}

std::optional<std::pair<int, int>> SizeOnlyCodec::readSize(const std::string& path) {
    return engine::FileTextureCache::pngFileSize(path);
}

bool SizeOnlyCodec::savePng(const engine::Image& image, const std::string& path, bool colourOnly) {
    // The buffer must hold exactly four bytes per pixel, so a picture whose size was changed
    // without its pixels is refused before any file is written.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
        return false;
    return writePng(path, image.width, image.height, image.rgba, colourOnly);
}

bool SizeOnlyCodec::check(std::span<const uint8_t> bytes) {
    if (engine::FileTextureCache::pngSize(bytes)) return true;
    engine::log("image: not a PNG (the test codec reads PNG only)");
    return false;
}

bool SizeOnlyCodec::savePicture(std::span<const uint8_t> bytes, const std::string& path) {
    // Checking before the file is opened matters, as opening truncates it: rejected bytes leave an
    // existing picture untouched. Accepted bytes are written as they came, not encoded again.
    if (!check(bytes)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void SizeOnlyCodec::loadFitted(const std::string& path, int maxWidth, int maxHeight,
                               FittedDone done) {
    std::optional<engine::Image> image = load(path);
    if (image) {
        const auto [w, h] = engine::fittedSize(image->width, image->height, maxWidth, maxHeight);
        image->width = w;
        image->height = h;
        // The buffer is rebuilt to match the new size, keeping the four bytes per pixel that
        // savePng insists on.
        image->rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    }
    // Runs once on either path; a picture that could not be loaded arrives as an empty optional.
    done(std::move(image));
}

}  // namespace testhost
