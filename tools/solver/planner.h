// The search in space and time: strokes made of straight legs between points of a
// coarse lattice over the floor, each leg walked at the character's speed and checked
// against where every hazard will be when the character passes, taking the pickups and
// switches its legs cross.
#pragma once
#include <string>
#include <vector>

#include "tools/solver/timeline.h"

namespace solver {

struct PlanOptions {
    float margin = 0.3f;    // extra distance kept from cones and hazards (world units)
    float window = 0.25f;   // seconds either side of the planned moment that must be clear too
    float reach = 2.5f;     // longest leg between two lattice points
    float spacing = 0.5f;   // lattice spacing
    long maxNodes = 600000; // search budget
    // What the search ignores, to find out what stands in the way.
    bool ignoreCones = false, ignoreVolumes = false, ignoreClock = false;
    int ignoreHazard = -1;
    bool strikes = true;    // the character strikes down the guards it sees first
};

struct Plan {
    bool found = false;
    std::vector<ink::Vec3> waypoints;  // start first, finish last
    std::vector<ink::Vec3> searched;   // the same walk before waypoints were dropped
    float time = 0;                    // planned walk in seconds
    long nodes = 0;
    bool budgetSpent = false;
};

Plan Search(const Timeline& t, const PlanOptions& o);

// Whether the straight leg a-b keeps to the floor and off the walls (a leg may leave the
// start area); with `finish`, the leg may end in that box, and without it, it may not
// pass through the finish place.
bool Clear(const Timeline& t, ink::Vec3 a, ink::Vec3 b, const Box* finish);

// Length of the shortest walk on the floor from the start to the finish, ignoring every
// hazard (0 when there is none); `through` (a pickup index, or -1) must be visited.
float FloorDistance(const Timeline& t, int through = -1);
// Whether a pickup can be reached on the floor from the start at all.
bool FloorReaches(const Timeline& t, const Box& target);

}  // namespace solver
