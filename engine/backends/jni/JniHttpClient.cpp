/*
 * Hands HTTP requests to a Java object and brings its answers back to the engine's main thread.
 * get() numbers a request, keeps it in requests_ and enters the number in gWaiting before calling
 * Java. deliver(), on whatever thread answers, removes that entry and queues the response through
 * finish(). deliverPending() then matches the queued answers with their requests and runs the
 * handlers. Where both locks are held, gWaitingMutex is taken before mutex_.
 */
#include "engine/backends/jni/JniHttpClient.h"

#include <atomic>
#include <utility>
#include <vector>

#include "engine/backends/jni/JniSupport.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/WebAddress.h"

namespace engine::jni {

struct JniHttpClient::Request {
    std::string url;
    std::string tag;
    Handler handler;
};

namespace {

// The requests that wait for the app's answer, by number, across every client: an answer finds
// its client here, or finds nothing once the client is gone.
std::mutex gWaitingMutex;
// Whoever removes an entry has the right to answer that request, so a request sent to Java is
// answered once at most. The pointers are not owned: a client's destructor takes its entries out.
std::map<uint64_t, JniHttpClient*> gWaiting;
// Shared by every client, so a late answer meant for a destroyed client cannot match a request of
// the one that follows it.
std::atomic<uint64_t> gNextRequest{1};

}  // namespace

std::unique_ptr<JniHttpClient> JniHttpClient::create(JNIEnv* env, jobject http) {
    if (!http) return nullptr;
    jclass type = env->FindClass(kHttpInterface);
    if (!type) return nullptr;
    jmethodID get =
        env->GetMethodID(type, "get", "(Ljava/lang/String;Lcom/kidsdoctor/game/HttpReply;)V");
    // DeleteLocalRef is one of the few JNI calls allowed with an exception pending, so a missing
    // method's error still reaches the caller.
    env->DeleteLocalRef(type);
    if (!get) return nullptr;
    jclass reply = env->FindClass(kHttpReplyClass);
    if (!reply) return nullptr;
    jmethodID init = env->GetMethodID(reply, "<init>", "(J)V");
    if (!init) {
        env->DeleteLocalRef(reply);
        return nullptr;
    }
    auto replyClass = static_cast<jclass>(env->NewGlobalRef(reply));
    env->DeleteLocalRef(reply);
    jobject global = env->NewGlobalRef(http);
    if (!replyClass || !global) {
        if (replyClass) env->DeleteGlobalRef(replyClass);
        if (global) env->DeleteGlobalRef(global);
        return nullptr;  // OutOfMemoryError pending
    }
    return std::unique_ptr<JniHttpClient>(new JniHttpClient(global, get, replyClass, init));
}

JniHttpClient::JniHttpClient(jobject http, jmethodID get, jclass replyClass, jmethodID replyInit)
    : http_(http), get_(get), replyClass_(replyClass), replyInit_(replyInit) {}

JniHttpClient::~JniHttpClient() {
    {
        // A deliver() on another thread holds this lock until it has finished with the client.
        // Once the lock is ours, no such call is still using this object and later ones find no
        // entry. Numbers already answered are no longer in the map, and erasing them does nothing.
        std::lock_guard lock(gWaitingMutex);
        for (const auto& [number, request] : requests_)
            gWaiting.erase(number);
    }
    if (JNIEnv* e = env()) {
        e->DeleteGlobalRef(http_);
        e->DeleteGlobalRef(replyClass_);
    }
}

void JniHttpClient::get(const std::string& url, const std::string& tag, Handler handler) {
    Trace::event("http", Json{{"op", "request"}, {"url", url}, {"tag", tag}});
    const uint64_t number = gNextRequest++;
    auto request = std::make_unique<Request>();
    request->url = url;
    request->tag = tag;
    request->handler = std::move(handler);
    // Stored before anything can fail, because deliverPending() drops an answer whose number it
    // does not find here.
    requests_.emplace(number, std::move(request));

    HttpResponse refused;
    refused.tag = tag;
    // Answered at the next delivery like any other failure, never from inside get().
    if (!isHttpAddress(url)) {
        log("http: refused %s: only http and https URLs are fetched", url.c_str());
        refused.error = "only http and https URLs are fetched";
        finish(number, std::move(refused));
        return;
    }
    JNIEnv* e = env();
    if (!e) {
        refused.error = "no Java environment on this thread";
        finish(number, std::move(refused));
        return;
    }
    {
        // Entered before Java is called, since the app may answer before its get returns, even
        // from inside it on this thread. The lock is released first for the same reason: deliver()
        // takes it too, and it is not recursive.
        std::lock_guard lock(gWaitingMutex);
        gWaiting[number] = this;
    }
    if (e->PushLocalFrame(4) != JNI_OK) {
        clearException(e, "PushLocalFrame");
        std::lock_guard lock(gWaitingMutex);
        gWaiting.erase(number);
        refused.error = "out of Java local references";
        finish(number, std::move(refused));
        return;
    }
    jstring jurl = newString(e, url);
    jobject reply =
        jurl ? e->NewObject(replyClass_, replyInit_, static_cast<jlong>(number)) : nullptr;
    // Skipped when the string or the reply object could not be made; the null reply then leads to
    // the refusal below.
    if (reply) e->CallVoidMethod(http_, get_, jurl, reply);
    const bool threw = clearException(e, "GameHttp.get");
    e->PopLocalFrame(nullptr);
    if (threw || !reply) {
        std::lock_guard lock(gWaitingMutex);
        // The app may have answered before it threw; then the answer stands.
        if (gWaiting.erase(number) == 0) return;
        refused.error = "the app's GameHttp.get did not take the request";
        finish(number, std::move(refused));
    }
}

void JniHttpClient::finish(uint64_t request, HttpResponse response) {
    std::lock_guard lock(mutex_);
    answered_.emplace_back(request, std::move(response));
}

// Swapping the queue out lets handlers run without the lock. A handler may call get(), and a
// refusal there locks mutex_ in finish(); that answer waits for the next call.
void JniHttpClient::deliverPending() {
    std::deque<std::pair<uint64_t, HttpResponse>> ready;
    {
        std::lock_guard lock(mutex_);
        ready.swap(answered_);
    }
    for (auto& [number, response] : ready) {
        auto found = requests_.find(number);
        if (found == requests_.end()) continue;
        // Taken out of the map before its handler runs, so pendingCount() no longer counts it and
        // the handler can add requests freely.
        std::unique_ptr<Request> request = std::move(found->second);
        requests_.erase(found);
        response.tag = request->tag;
        Trace::event("http", Json{{"op", "response"},
                                  {"url", request->url},
                                  {"tag", response.tag},
                                  {"ok", response.succeeded},
                                  {"code", response.statusCode},
                                  {"bytes", response.body.size()}});
        if (request->handler) request->handler(response);
    }
}

void JniHttpClient::deliver(JNIEnv* env, jlong request, jint status, jbyteArray body,
                            jstring error) {
    HttpResponse response;
    // A status of zero or below is stored as 0, so -1 with no error text ends as the failure "HTTP
    // status 0".
    response.statusCode = status > 0 ? static_cast<int>(status) : 0;
    if (error) {
        response.error = toUtf8(env, error);
        // An empty error text marks success further down, so a failure that came without words is
        // given some.
        if (response.error.empty()) response.error = "the transfer failed";
    } else if (body) {
        const jsize length = env->GetArrayLength(body);
        // Checked before any memory is taken for the body: 8388608 bytes pass, one more is
        // refused.
        if (static_cast<size_t>(length) > kMaxBodyBytes) {
            response.error = "response body exceeds " + std::to_string(kMaxBodyBytes >> 20) + " MB";
        } else {
            response.body.resize(static_cast<size_t>(length));
            env->GetByteArrayRegion(body, 0, length,
                                    reinterpret_cast<jbyte*>(response.body.data()));
        }
    }
    if (response.error.empty()) {
        // 204 succeeds even with no body. 404 fails as "HTTP status 404" but keeps its body, since
        // only the other branch clears it.
        response.succeeded = response.statusCode >= 200 && response.statusCode < 300;
        if (!response.succeeded)
            response.error = "HTTP status " + std::to_string(response.statusCode);
    } else {
        response.body.clear();  // never hand on part of a body
    }
    // Held until finish() returns, so the client cannot be destroyed between the lookup and its
    // use.
    std::lock_guard lock(gWaitingMutex);
    auto found = gWaiting.find(static_cast<uint64_t>(request));
    if (found == gWaiting.end()) {
        log("http: an answer for request %lld, which no longer waits; dropped",
            static_cast<long long>(request));
        return;
    }
    JniHttpClient* client = found->second;
    gWaiting.erase(found);
    client->finish(static_cast<uint64_t>(request), std::move(response));
}

}  // namespace engine::jni
