// What a level does on its own: the map played headless with the character taken off
// it, frame by frame from the moment a stroke would be released, so that the search
// knows where every cone, laser, car and moving obstacle will be. Also the floor grid
// (where a finger may draw and the character may walk) and the pickups and switches
// that open the map's gates.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "tools/solver/session.h"

namespace solver {

struct Box {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0, y0 = 0, y1 = 0;
    bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
};

// A thing that ends the walk (or spoils it) where it is at a given frame.
struct Hazard {
    std::string path;       // object path below the map, for messages
    std::string what;       // "cone", "laser", "car", "obstacle", "door", ...
    bool cone = false;      // a vision cone (fan) rather than a volume
    uint32_t offBy = 0;     // flags any of which switch it off for good
    int guard = -1;         // the guard behind a cone (for striking from behind)
    std::vector<uint8_t> on;                   // per frame
    std::vector<Box> box;                      // per frame: a volume's bounds, a fan's bounds
    std::vector<std::vector<ink::Vec2>> fan;   // per frame: the fan's outline, watcher first
};

// A trigger that sets a flag when the character walks into it.
struct Pickup {
    std::string path, what;
    Box box;
    int flag = 0;
    uint32_t needs = 0;   // flags it needs to do anything (the dumbbell for its pad)
    float hold = 0;       // seconds it holds the walk where it is met (a slip)
    bool edge = false;    // met as soon as the body touches it, not only well inside
};

struct Guard {
    std::string path;
    std::vector<ink::Vec2> pos;  // per frame
    std::vector<float> yaw;      // per frame, degrees
};

// A boss that fires volleys at the character: when it fires is its own clock; where is
// wherever the character is at that moment, so the search aims them itself.
struct Turret {
    std::string path;
    ink::Vec2 pos;
    float muzzle = 0;               // the muzzle's distance ahead of the body
    float speed = 10;               // shot speed, units per second
    std::vector<float> angles;      // the fan, degrees either side of the aim
    std::vector<float> times;       // volleys, seconds from the release (negative: fired before)
    float health = 0;               // blows it takes (0: it cannot be shot down)
    Box zone;                       // where the walking character shoots at it
    float interval = 1;             // seconds between the character's shots
};

struct Timeline {
    MapRef map;
    std::string name;
    float speed = 2, radius = 0.32f, height = 1.5f;  // the character
    float strikeRadius = 0, strikeAngle = 0;          // the character's own cone
    float strikeTime = 0.75f;  // seconds a blow holds the walk (read from the attack state)
    float timeLimit = 10;
    uint32_t toiletNeeds = 0;  // flags that must be held for the toilet to be open
    ink::Vec3 start, finish;
    Box startBox, finishBox;
    ink::Vec2 screenRight{1, 0};  // the floor's direction to the right of the drawing screen
    Timing timing;       // when the stroke is lifted, and its pace
    int drawFrames = 0;  // frames the finger was down before the release
    float dt = 1.0f / 60;
    int frames = 0;      // frames recorded after the release

    // The floor grid.
    float x0 = 0, z0 = 0, cell = 0.25f;
    int nx = 0, nz = 0;
    std::vector<uint8_t> walk;  // the character may stand here (floor, clear of walls)
    std::vector<uint8_t> draw;  // a finger here is taken: on the drawing surface, off every wall
    std::vector<uint8_t> solid; // something stops a shot here (walls, crates)

    std::vector<Hazard> hazards;
    std::vector<Pickup> pickups;
    std::vector<Guard> guards;
    std::vector<Turret> turrets;
    std::vector<std::string> flags;  // names of the flag bits
    uint32_t blind = 0;              // flags after which the character strikes no more
    std::vector<std::string> undeclared;  // elements the search knows nothing of, and why

    int Cell(float x, float z) const {
        int i = int(std::floor((x - x0) / cell)), k = int(std::floor((z - z0) / cell));
        if (i < 0 || k < 0 || i >= nx || k >= nz) return -1;
        return k * nx + i;
    }
    ink::Vec3 Centre(int c) const { return {x0 + (float(c % nx) + 0.5f) * cell, 0, z0 + (float(c / nx) + 0.5f) * cell}; }
};

// Plays the map without its character and records it from the release at `timing`,
// the finger down on the start for the `drawFrames` before it (what a stroke of that
// length does to the level while it is drawn; never fewer than the straight stroke's).
// A release earlier than the stroke can be drawn in becomes the earliest one it can
// make (the timeline's `timing`). Throws on a map that does not load.
Timeline Record(const Setup& setup, const MapRef& map, const Timing& timing, int drawFrames);

}  // namespace solver
