#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

// Function-local so that objects made during static initialisation still find the queues.
std::vector<Object*>& keeps() {
    static std::vector<Object*> v;
    return v;
}
std::vector<Object*>& deletions() {
    static std::vector<Object*> v;
    return v;
}

}  // namespace

void Object::dropRef() {
    if (--refs_ > 0) return;
    if (!queuedForDeletion_) ReleaseQueue::enqueueDeletion(this);
}

void ReleaseQueue::keep(Object* object) {
    if (!object) return;
    object->addRef();
    keeps().push_back(object);
}

void ReleaseQueue::enqueueDeletion(Object* object) {
    object->queuedForDeletion_ = true;
    deletions().push_back(object);
}

void ReleaseQueue::drain() {
    std::vector<Object*> kept;
    kept.swap(keeps());
    for (Object* o : kept)
        o->dropRef();
    // Deleting an object drops its own references (children, held nodes), which may queue more.
    std::vector<Object*> batch;
    while (!deletions().empty()) {
        batch.clear();
        batch.swap(deletions());
        for (Object* o : batch) {
            o->queuedForDeletion_ = false;
            if (o->refs_ == 0) delete o;  // re-owned objects stay
        }
    }
}

size_t ReleaseQueue::pendingCount() {
    return keeps().size() + deletions().size();
}

}  // namespace engine
