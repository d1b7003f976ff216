#pragma once
// HTTP GET through the app's Java side: com.kidsdoctor.game.GameHttp (the library's own
// UrlConnectionHttp on HttpURLConnection unless the app gives another) transfers in the
// background and answers through the com.kidsdoctor.game.HttpReply it was handed, from any
// thread; the answer waits here until the engine's next frame hands it to the game on the main
// thread, as every HTTP client's does. The library keeps the native client's rules on its side
// too: only http and https URLs are handed over, and a body past the size cap is refused
// whatever the app's client let through.

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/services/HttpClient.h"

namespace engine::jni {

// The Java types, in JNI's slash form.
inline constexpr const char* kHttpInterface = "com/kidsdoctor/game/GameHttp";
inline constexpr const char* kHttpReplyClass = "com/kidsdoctor/game/HttpReply";

class JniHttpClient final : public HttpClient {
  public:
    // The native client's cap (CurlHttpOptions): larger bodies are refused.
    static constexpr size_t kMaxBodyBytes = 8u * 1024u * 1024u;

    // Over `http`, a GameHttp (not null). Call from a native that Java called, so the app's class
    // loader finds the types. Null, with the Java exception left pending, when GameHttp.get or
    // HttpReply's constructor is missing.
    static std::unique_ptr<JniHttpClient> create(JNIEnv* env, jobject http);
    // Answers that come later are dropped; handlers not delivered are destroyed here, uncalled.
    ~JniHttpClient() override;
    JniHttpClient(const JniHttpClient&) = delete;
    JniHttpClient& operator=(const JniHttpClient&) = delete;

    void get(const std::string& url, const std::string& tag, Handler handler) override;
    void deliverPending() override;
    size_t pendingCount() const override { return requests_.size(); }

    // HttpReply's native, from any thread: the app's answer to the request numbered `request`.
    // `error` null: the transfer finished with `status` and `body` (null: empty); else it failed
    // with that text. An answer to a request that no longer waits (answered before, or its game
    // ended) is dropped with a log line.
    static void deliver(JNIEnv* env, jlong request, jint status, jbyteArray body, jstring error);

    struct Request;

  private:
    JniHttpClient(jobject http, jmethodID get, jclass replyClass, jmethodID replyInit);
    void finish(uint64_t request, HttpResponse response);

    jobject http_;         // global reference
    jmethodID get_;        // GameHttp.get(String, HttpReply)
    jclass replyClass_;    // global reference
    jmethodID replyInit_;  // HttpReply(long)

    // Main thread only: the requests not yet delivered, by number.
    std::map<uint64_t, std::unique_ptr<Request>> requests_;

    std::mutex mutex_;  // the answers, from the app's threads
    std::deque<std::pair<uint64_t, HttpResponse>> answered_;
};

}  // namespace engine::jni
