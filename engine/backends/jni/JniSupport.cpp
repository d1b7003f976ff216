/*
 * Gives native code a JNI environment for the thread it runs on and converts strings and string
 * maps between Java and C++. setJavaVM must have recorded a VM before env() or attachedEnv() can
 * return anything but null. Both map conversions first call resolveJdk, which fills the shared
 * gJdk table, and then pass each string through the UTF-16 helpers. A failed Java call in a
 * conversion is logged and cleared on the spot by clearException, so the conversion's caller sees
 * a null, empty or partial result instead of a pending exception.
 */
#include "engine/backends/jni/JniSupport.h"

#include <pthread.h>

#include <atomic>
#include <mutex>

#include "engine/backends/jni/Utf.h"
#include "engine/base/Log.h"

namespace engine::jni {

namespace {

// Atomic because one thread may record the VM while others read it. Null until setJavaVM receives
// one.
std::atomic<JavaVM*> gVm{nullptr};

// Threads we attached are detached by this key's destructor when they end.
pthread_key_t gDetachKey;
std::once_flag gDetachKeyOnce;

// Runs on the ending thread itself, as DetachCurrentThread requires; the argument is the VM
// pointer env() stored under the key.
void detachThread(void* vm) {
    static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

// The JDK's classes and methods the conversions call; global references, made once.
struct Jdk {
    jclass string = nullptr;
    jclass map = nullptr;
    jclass hashMap = nullptr;
    jmethodID hashMapInit = nullptr;  // HashMap(int)
    jmethodID put = nullptr;          // Map.put(Object, Object)
    jmethodID entrySet = nullptr;     // Map.entrySet()
    jmethodID iterator = nullptr;     // Set.iterator()
    jmethodID hasNext = nullptr;      // Iterator.hasNext()
    jmethodID next = nullptr;         // Iterator.next()
    jmethodID getKey = nullptr;       // Map.Entry.getKey()
    jmethodID getValue = nullptr;     // Map.Entry.getValue()
};
Jdk gJdk;
std::mutex gJdkMutex;
// Read and written only under gJdkMutex. gJdk is filled before this turns true and not written
// afterwards, so code that has seen resolveJdk succeed reads gJdk without the lock.
bool gJdkResolved = false;

// A local class reference is valid only on its own thread and until the native call returns, so a
// cached class needs a global one. When the class is not found, returns null with the exception
// still pending.
jclass globalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

bool resolveJdkLocked(JNIEnv* env) {
    Jdk j;
    jclass set = nullptr, iterator = nullptr, entry = nullptr;
    // The chain stops at the first lookup that fails, which leaves that lookup's exception pending
    // for the caller and the later fields null.
    bool ok = (j.string = globalClass(env, "java/lang/String")) &&
              (j.map = globalClass(env, "java/util/Map")) &&
              (j.hashMap = globalClass(env, "java/util/HashMap")) &&
              (set = env->FindClass("java/util/Set")) &&
              (iterator = env->FindClass("java/util/Iterator")) &&
              (entry = env->FindClass("java/util/Map$Entry")) &&
              (j.hashMapInit = env->GetMethodID(j.hashMap, "<init>", "(I)V")) &&
              (j.put = env->GetMethodID(
                   j.map, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;")) &&
              (j.entrySet = env->GetMethodID(j.map, "entrySet", "()Ljava/util/Set;")) &&
              (j.iterator = env->GetMethodID(set, "iterator", "()Ljava/util/Iterator;")) &&
              (j.hasNext = env->GetMethodID(iterator, "hasNext", "()Z")) &&
              (j.next = env->GetMethodID(iterator, "next", "()Ljava/lang/Object;")) &&
              (j.getKey = env->GetMethodID(entry, "getKey", "()Ljava/lang/Object;")) &&
              (j.getValue = env->GetMethodID(entry, "getValue", "()Ljava/lang/Object;"));
    // These three classes serve only to find method IDs, which stay valid without a reference
    // because boot classes are not unloaded. Deleting references is allowed while an exception is
    // pending.
    for (jclass local : {set, iterator, entry})
        if (local) env->DeleteLocalRef(local);
    if (!ok) {
        for (jclass global : {j.string, j.map, j.hashMap})
            if (global) env->DeleteGlobalRef(global);
        return false;
    }
    // Published only when complete: a failed attempt leaves gJdk untouched, and the next
    // resolveJdk call tries again from the start.
    gJdk = j;
    return true;
}

bool isString(JNIEnv* env, jobject o) {
    // The null test is needed because IsInstanceOf answers true for a null reference. gJdk must be
    // resolved before this is called.
    return o && env->IsInstanceOf(o, gJdk.string);
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    // A null is ignored, so it cannot erase a VM recorded earlier.
    if (vm) gVm = vm;
}

JavaVM* javaVM() {
    return gVm;
}

JNIEnv* attachedEnv() {
    JavaVM* vm = gVm;
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4) != JNI_OK) return nullptr;
    return e;
}

JNIEnv* env() {
    JavaVM* vm = gVm;
    if (!vm) {
        log("jni: no Java VM has been handed over");
        return nullptr;
    }
    JNIEnv* e = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_4);
    // Threads that are already attached, Java's own included, leave here and never get the detach
    // key, so this code does not detach a thread it did not attach.
    if (got == JNI_OK) return e;
    if (got != JNI_EDETACHED) {
        log("jni: the VM refused this thread an environment (%d)", static_cast<int>(got));
        return nullptr;
    }
    JavaVMAttachArgs args{JNI_VERSION_1_4, const_cast<char*>("kidsdoctor-native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the JDK's as void**.
    const jint attached = vm->AttachCurrentThreadAsDaemon(&e, &args);
#else
    const jint attached = vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), &args);
#endif
    if (attached != JNI_OK || !e) {
        log("jni: could not attach a native thread to the VM (%d)", static_cast<int>(attached));
        return nullptr;
    }
    std::call_once(gDetachKeyOnce, [] { pthread_key_create(&gDetachKey, detachThread); });
    // The key's destructor runs only for threads whose value is not null, so storing the VM both
    // arms the detach and supplies its argument.
    pthread_setspecific(gDetachKey, vm);
    return e;
}

bool clearException(JNIEnv* env, const char* where) {
    if (!env->ExceptionCheck()) return false;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the description is fetched, because calling Java methods with an exception
    // pending is not allowed. The local reference in thrown keeps the object usable.
    env->ExceptionClear();
    std::string text = "(no description)";
    if (thrown) {
        jclass cls = env->GetObjectClass(thrown);
        jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (env->ExceptionCheck()) {
                // toString itself threw: that second exception is dropped too, and the placeholder
                // text is logged.
                env->ExceptionClear();
            } else if (described) {
                text = toUtf8(env, described);
                env->DeleteLocalRef(described);
            }
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(cls);
        env->DeleteLocalRef(thrown);
    }
    log("jni: Java exception in %s: %s", where, text.c_str());
    return true;
}

namespace {
// ThrowNew only marks the exception as pending and C++ carries on, so the calling native must
// return soon without further ordinary JNI calls.
void throwNamed(JNIEnv* env, const char* cls, const std::string& message) {
    log("jni: %s", message.c_str());
    jclass c = env->FindClass(cls);
    if (!c) return;  // NoClassDefFoundError is pending instead
    env->ThrowNew(c, message.c_str());
    env->DeleteLocalRef(c);
}
}  // namespace

void throwIllegalArgument(JNIEnv* env, const std::string& message) {
    throwNamed(env, "java/lang/IllegalArgumentException", message);
}

void throwIllegalState(JNIEnv* env, const std::string& message) {
    throwNamed(env, "java/lang/IllegalStateException", message);
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    // The length counts UTF-16 units, not characters, so an emoji takes two. GetStringRegion
    // copies into our buffer, which leaves nothing to release.
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    return utf16ToUtf8(units);
}

jstring newString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    // The length is passed explicitly, so a NUL inside the text is kept.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

bool resolveJdk(JNIEnv* env) {
    // The lock is held through the whole lookup, so threads arriving together wait for one result
    // instead of each creating global references.
    std::lock_guard lock(gJdkMutex);
    if (gJdkResolved) return true;
    gJdkResolved = resolveJdkLocked(env);
    return gJdkResolved;
}

// Nullopt comes back for a null map or a failed JDK lookup. Once the walk has begun, a failure
// ends it and returns the entries read so far.
BridgeParams toParams(JNIEnv* env, jobject map) {
    if (!map) return std::nullopt;
    if (!resolveJdk(env)) {
        clearException(env, "reading a parameter map");
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    if (!env->IsInstanceOf(map, gJdk.map)) {
        log("jni: parameters are not a java.util.Map; passed on as an empty dictionary");
        return out;
    }
    LocalRef entries(env, env->CallObjectMethod(map, gJdk.entrySet));
    if (clearException(env, "Map.entrySet") || !entries.get()) return out;
    LocalRef it(env, env->CallObjectMethod(entries.get(), gJdk.iterator));
    if (clearException(env, "Set.iterator") || !it.get()) return out;
    size_t skipped = 0;
    for (;;) {
        const bool more = env->CallBooleanMethod(it.get(), gJdk.hasNext);
        if (clearException(env, "Iterator.hasNext") || !more) break;
        // Each pass frees its entry, key and value references, also on continue and break. Without
        // that a large map would pile up local references until the native call returned.
        LocalRef entry(env, env->CallObjectMethod(it.get(), gJdk.next));
        // Another Java thread changing the map under us ends the walk; what was read stays.
        if (clearException(env, "Iterator.next") || !entry.get()) break;
        LocalRef key(env, env->CallObjectMethod(entry.get(), gJdk.getKey));
        if (clearException(env, "Map.Entry.getKey")) break;
        LocalRef value(env, env->CallObjectMethod(entry.get(), gJdk.getValue));
        if (clearException(env, "Map.Entry.getValue")) break;
        if (!isString(env, key.get()) || !isString(env, value.get())) {
            ++skipped;
            continue;
        }
        // Assignment lets a later entry win. Distinct Java keys can meet here, since unpaired
        // surrogates all convert to U+FFFD.
        out[toUtf8(env, static_cast<jstring>(key.get()))] =
            toUtf8(env, static_cast<jstring>(value.get()));
    }
    if (skipped)
        log("jni: %zu parameter entries skipped (key or value null or not a String)", skipped);
    return out;
}

jobject newHashMap(JNIEnv* env, const BridgeParams& params) {
    if (!params) return nullptr;
    if (!resolveJdk(env)) {
        clearException(env, "making a parameter map");
        return nullptr;
    }
    jobject map =
        env->NewObject(gJdk.hashMap, gJdk.hashMapInit, static_cast<jint>(params->size() * 2 + 1));
    if (clearException(env, "new HashMap") || !map) return nullptr;
    for (const auto& [k, v] : *params) {
        LocalRef key(env, newString(env, k));
        LocalRef value(env, newString(env, v));
        if (clearException(env, "new String") || !key.get() || !value.get()) {
            // The map is a plain reference because success hands it to the caller, so each failure
            // must delete it by hand. Unlike toParams, this returns no partial map.
            env->DeleteLocalRef(map);
            return nullptr;
        }
        // put returns the value it replaced, a new local reference when there is one; holding it
        // here frees it on each pass.
        LocalRef previous(env, env->CallObjectMethod(map, gJdk.put, key.get(), value.get()));
        if (clearException(env, "HashMap.put")) {
            env->DeleteLocalRef(map);
            return nullptr;
        }
    }
    return map;
}

}  // namespace engine::jni
