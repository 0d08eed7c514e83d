// Bullet's dynamic tree broad phase, telling a ChangeGrid of every proxy that is made,
// dropped or given new bounds: everything that changes what a query can meet passes
// through here, whichever path moved it. Internal to the physics module.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/change_grid.h"

namespace ink {

class TrackedBroadphase : public btDbvtBroadphase {
public:
    // The layers a collision object's colliders are on (every layer when unknown).
    using LayersOf = uint32_t (*)(const void* clientObject);
    explicit TrackedBroadphase(LayersOf layersOf) : layersOf_(layersOf) {}

    ChangeGrid& changes() { return changes_; }
    const ChangeGrid& changes() const { return changes_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override {
        Mark(aabbMin, aabbMax, userPtr);
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                             collisionFilterMask, dispatcher);
    }
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
        // What it stood for may be gone already (a scene torn down): every layer.
        changes_.Mark(float(proxy->m_aabbMin.x()), float(proxy->m_aabbMin.z()), float(proxy->m_aabbMax.x()),
                      float(proxy->m_aabbMax.z()), ~0u);
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    }
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        // The world updates the bounds of every moving object each step: only a real
        // change counts. The old place and the new one are both changed ground.
        if (!(aabbMin == proxy->m_aabbMin) || !(aabbMax == proxy->m_aabbMax)) {
            btVector3 lo = aabbMin, hi = aabbMax;
            lo.setMin(proxy->m_aabbMin);
            hi.setMax(proxy->m_aabbMax);
            Mark(lo, hi, proxy->m_clientObject);
        }
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    }

private:
    void Mark(const btVector3& lo, const btVector3& hi, const void* client) {
        changes_.Mark(float(lo.x()), float(lo.z()), float(hi.x()), float(hi.z()), layersOf_ ? layersOf_(client) : ~0u);
    }

    LayersOf layersOf_;
    ChangeGrid changes_;
};

}  // namespace ink
