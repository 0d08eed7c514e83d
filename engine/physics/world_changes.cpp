// What the queries meet, changed where and on which layers: the broad phase tells the
// grid of every collision object made, dropped or moved.
#include "engine/physics/world_impl.h"

namespace ink {

namespace physics_detail {

uint32_t LayersOf(const void* client) {
    const Node* n = NodeOf(static_cast<const btCollisionObject*>(client));
    if (!n) return ~0u;
    const Object* o = n->col ? &n->col->c->object() : n->body && n->body->rb ? &n->body->rb->object() : nullptr;
    if (!o || o->layer < 0 || o->layer >= 32) return ~0u;
    return 1u << o->layer;
}

}  // namespace physics_detail

uint64_t PhysicsWorld::changeStamp() const {
    impl_->Flush();
    return impl_->broadphase.changes().stamp();
}

bool PhysicsWorld::ChangedSince(uint64_t stamp, Vec3 min, Vec3 max, uint32_t mask) const {
    impl_->Flush();
    return impl_->broadphase.changes().ChangedSince(stamp, min.x, min.z, max.x, max.z, mask);
}

}  // namespace ink
