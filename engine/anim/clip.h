// Animation clips: keyframed curves of bones' local position, rotation and scale,
// addressed by a child path from the animated object, plus events that call a method
// by name with an integer at a time in the clip. Clips are JSON assets:
//
//   { "length": 1.0, "loop": true,
//     "curves": [ { "path": "Body/ArmL", "interpolation": "smooth",
//                   "rotation": [[0, [0,0,0]], [0.5, [60,0,0]], [1, [0,0,0]]] } ],
//     "events": [ { "time": 0.4, "function": "OnGetDamage", "int": 1 } ] }
//
// "path": "" animates the object itself; rotation keys are Euler degrees.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace ink {

class Engine;
class Transform;

enum class ClipProperty { Position, Rotation, Scale };
enum class Interpolation { Linear, Step, Smooth };

struct Keyframe {
    float time = 0;
    Vec3 value;  // position, scale, or Euler degrees
    Quat rot;    // rotation keys, precomputed
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;  // sorted by time

    Vec3 SampleVec(float t) const;
    Quat SampleRot(float t) const;
};

struct ClipEvent {
    float time = 0;
    std::string function;
    int intParameter = 0;
};

struct AnimationClip {
    std::string path;  // asset path, for messages
    float length = 1;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // sorted by time

    // Parses a clip file's JSON; throws ContentError naming `file` and the field.
    static std::shared_ptr<AnimationClip> Parse(const std::string& file, const std::string& text);
    // The first curve path that does not exist under `root`, or "" when all do.
    std::string MissingPath(const Transform& root) const;
};

// Loads (and caches) a clip asset; throws ContentError on a bad or missing file.
std::shared_ptr<AnimationClip> LoadClip(Engine& e, const std::string& path);
// Makes the engine's asset cache able to load clips and controllers by type.
void RegisterAnimLoaders(Engine& e);

// Resolves "a/b" under `root`; "" is the root itself.
Transform* FindBone(Transform& root, const std::string& path);

}  // namespace ink
