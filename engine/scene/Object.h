#pragma once
// Shared ownership for scene objects: an intrusive count, a strong reference type, a queue that
// keeps freshly made objects alive until the end of the frame, and deferred destruction so an
// object that loses its last owner inside its own callback is deleted only when nothing of it is
// on the stack.

#include <cstddef>
#include <utility>

namespace engine {

class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void addRef() { ++refs_; }
    // At zero the object goes to the release queue; it is deleted at the next sweep unless a new
    // owner took it before then.
    void dropRef();
    int refCount() const { return refs_; }

  protected:
    virtual ~Object() = default;

  private:
    friend class ReleaseQueue;
    int refs_ = 0;
    bool queuedForDeletion_ = false;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* p) : p_(p) {
        if (p_) p_->addRef();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    ~Ref() { reset(); }
    Ref& operator=(Ref o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->dropRef();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Ref& o) const { return p_ == o.p_; }

  private:
    T* p_ = nullptr;
};

class ReleaseQueue {
  public:
    // Keeps a new object alive until the end of the current frame (or the next drain).
    static void keep(Object* object);
    // Ends the frame: drops the frame's keeps, then deletes every object whose count is zero,
    // repeating while deletions release more objects.
    static void drain();
    // Objects waiting to be deleted or kept for the frame (for tests).
    static size_t pendingCount();

  private:
    friend class Object;
    static void enqueueDeletion(Object* object);
};

// Lets a class keep its constructor and init() private or protected and still be made by make<T>:
// declare `friend struct engine::MakeAccess;` in it.
struct MakeAccess {
    template <class T>
    static T* allocate() {
        return new T();
    }
    template <class T, class... Args>
    static bool init(T& object, Args&&... args) {
        return object.init(std::forward<Args>(args)...);
    }
};

// The factory every scene object is made by: allocate, initialise, keep for the frame.
// T::init(args...) is always called (every node has init(); a class without a matching, reachable
// init does not compile rather than skip its initialisation silently). init returning false
// releases the object (deleted at the next drain) and yields null.
template <class T, class... Args>
T* make(Args&&... args) {
    Ref<T> object(MakeAccess::allocate<T>());
    if (!MakeAccess::init(*object, std::forward<Args>(args)...)) return nullptr;
    ReleaseQueue::keep(object.get());
    return object.get();
}

}  // namespace engine
