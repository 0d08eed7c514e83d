// A particle effect: bursts and a steady rate, each particle with a lifetime, start
// speed, size and colour, colour and size changing over its life, gravity, in world
// or local space. The simulation runs in LateUpdate in every backend (headless too),
// from its own seeded random source so effects never disturb the game's.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/mesh_renderer.h"

namespace ink {

// A value authored as a number or as [min, max] (picked at random per particle).
struct Range {
    float min = 0, max = 0;
    Range() = default;
    Range(float v) : min(v), max(v) {}
    Range(float a, float b) : min(a), max(b) {}
};
template <>
struct Codec<Range> {
    static void Read(const Json& j, Range& v, ReadCtx& c);
    static Json Write(const Range& v, WriteCtx&) { return v.min == v.max ? Json(v.min) : Json::array({v.min, v.max}); }
};

enum class SimulationSpace { Local, World };
enum class EmitShape { Point, Sphere, Hemisphere, Cone, Circle };

}  // namespace ink
INK_ENUM_NAMES(ink::SimulationSpace, Local, World);
INK_ENUM_NAMES(ink::EmitShape, Point, Sphere, Hemisphere, Cone, Circle);

namespace ink {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    static void Describe(auto& t) {
        t.field("time", &ParticleBurst::time);
        t.field("count", &ParticleBurst::count);
    }
};

class ParticleSystem : public RendererComponent {
    INK_COMPONENT(ParticleSystem, RendererComponent)
public:
    float duration = 1;        // one emission cycle
    bool looping = false;
    bool playOnAwake = true;   // starts when enabled
    Range startLifetime{1};
    Range startSpeed{3};
    Range startSize{0.3f};
    Color startColor = Color::White();
    Color startColorB = Color::White();  // with randomColor, picked between the two
    bool randomColor = false;
    float gravityModifier = 0;  // 1 = 9.81 downwards
    float drag = 0;             // velocity lost per second, as a fraction
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 0;     // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    EmitShape shape = EmitShape::Cone;
    float shapeRadius = 0.1f;
    float shapeAngle = 25;      // cone half-angle, degrees
    bool colorOverLifetime = false;
    Color endColor{1, 1, 1, 0};  // colour at the end of life (times the start colour)
    bool sizeOverLifetime = false;
    float endSize = 0;           // size multiplier at the end of life
    uint32_t randomSeed = 0;     // 0: a seed from the engine's random source

    static void Describe(auto& t) {
        t.field("duration", &ParticleSystem::duration);
        t.field("looping", &ParticleSystem::looping);
        t.field("playOnAwake", &ParticleSystem::playOnAwake);
        t.field("startLifetime", &ParticleSystem::startLifetime);
        t.field("startSpeed", &ParticleSystem::startSpeed);
        t.field("startSize", &ParticleSystem::startSize);
        t.field("startColor", &ParticleSystem::startColor);
        t.field("startColorB", &ParticleSystem::startColorB);
        t.field("randomColor", &ParticleSystem::randomColor);
        t.field("gravityModifier", &ParticleSystem::gravityModifier);
        t.field("drag", &ParticleSystem::drag);
        t.field("simulationSpace", &ParticleSystem::simulationSpace);
        t.field("maxParticles", &ParticleSystem::maxParticles);
        t.field("rateOverTime", &ParticleSystem::rateOverTime);
        t.field("bursts", &ParticleSystem::bursts);
        t.field("shape", &ParticleSystem::shape);
        t.field("shapeRadius", &ParticleSystem::shapeRadius);
        t.field("shapeAngle", &ParticleSystem::shapeAngle);
        t.field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
        t.field("endColor", &ParticleSystem::endColor);
        t.field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
        t.field("endSize", &ParticleSystem::endSize);
        t.field("randomSeed", &ParticleSystem::randomSeed);
    }
    std::string Validate() const override;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // Starts (or restarts after Stop) emitting from the beginning of a cycle.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Pause() { paused_ = true; }
    // Emits `n` particles now, playing or not.
    void Emit(int n);
    // Advances the simulation by `dt` seconds (LateUpdate calls it with the frame step).
    void Simulate(float dt);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isPaused() const { return paused_; }
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }  // seconds into the current cycle

    struct Particle {
        Vec3 position, velocity;  // world, or local to the object in local space
        float age = 0, lifetime = 1, size = 1;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Camera-facing quads for the window backend.
    void BuildQuads(Vec3 camRight, Vec3 camUp);
    // Makes room for the most particles this effect can have alive at once (a steady
    // rate over the longest lifetime plus every burst, at most maxParticles), in the
    // particles and in the quads, so playing it again allocates nothing.
    void ReserveForPeak();
    Mesh* drawMesh() override { return quads_.get(); }
    Mat4 drawMatrix() const override { return Mat4::Identity(); }
    Bounds bounds() const override;

private:
    float Rand();  // [0, 1)
    float Sample(const Range& r) { return r.min + (r.max - r.min) * Rand(); }
    void Spawn();

    std::vector<Particle> particles_;
    std::shared_ptr<Mesh> quads_;
    MeshArrays quadArrays_;
    float time_ = 0;
    float rateCarry_ = 0;
    int cycle_ = 0;
    std::vector<char> burstDone_;
    bool playing_ = false, emitting_ = false, paused_ = false;
    uint32_t rng_ = 1;
};

}  // namespace ink
