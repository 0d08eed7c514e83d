/*
 * Runs a particle effect on the CPU and turns its live particles into camera-facing quads. Play
 * resets the cycle clock; Simulate first ages and moves what is alive, then walks that clock,
 * sending bursts and the steady rate through Emit to Spawn. BuildQuads reads the same particle
 * array to fill the mesh. playing_ and emitting_ are separate because a one-shot effect goes on
 * playing after its emission ends, until its last particle dies.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/object.h"

namespace ink {

INK_REGISTER(ParticleSystem)

void Codec<Range>::Read(const Json& j, Range& v, ReadCtx&) {
    if (j.is_number()) {
        v = Range(j.get<float>());
        return;
    }
    ExpectType(j, j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number(), "a number or [min, max]");
    v = Range(j[0].get<float>(), j[1].get<float>());
}

std::string ParticleSystem::Validate() const {
    // Negated so that NaN is refused too. Simulate subtracts duration once per cycle passed, so a
    // looping effect with 0 here would never leave its loop.
    if (!(duration > 0)) return "duration: must be above 0";
    if (startLifetime.min <= 0 || startLifetime.max <= 0) return "startLifetime: must be above 0";
    if (maxParticles < 0) return "maxParticles: must not be negative";
    if (rateOverTime < 0) return "rateOverTime: must not be negative";
    for (size_t i = 0; i < bursts.size(); ++i) {
        if (bursts[i].count < 0) return "bursts[" + std::to_string(i) + "].count: must not be negative";
        if (bursts[i].time < 0) return "bursts[" + std::to_string(i) + "].time: must not be negative";
    }
    return {};
}

void ParticleSystem::Awake() {
    castShadows = false;
    // Xorshift stays at 0 forever once its state is 0, so the seed drawn here starts from 1.
    rng_ = randomSeed ? randomSeed : uint32_t(engine().random.Range(1, 1 << 30));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake && !playing_) Play();
}

float ParticleSystem::Rand() {
    // xorshift32: small, fast and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and 1 never
    // comes out.
    return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::Play() {
    if (playing_ && !paused_ && emitting_) return;
    // Resuming keeps the clock, the carry and the burst flags. An effect paused while not playing
    // falls through to a fresh start.
    if (paused_) {
        paused_ = false;
        if (playing_) return;
    }
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    cycle_ = 0;
    rateCarry_ = 0;
    // Simulate indexes this by position in bursts, so the sizes must match.
    burstDone_.assign(bursts.size(), 0);
    ReserveForPeak();
}

void ParticleSystem::ReserveForPeak() {
    // A looping effect whose particles outlive a cycle has several cycles' bursts alive.
    double life = std::max(startLifetime.min, startLifetime.max);
    // With a life of 2.5 and a looping duration of 1 this gives 4 cycles, so a burst of 10 counts
    // as 40; a rate of 20 adds 51.
    double cycles = looping && duration > 0 ? std::ceil(life / duration) + 1 : 1;
    double peak = std::ceil(double(std::max(0.0f, rateOverTime)) * life) + 1;
    for (const auto& b : bursts) peak += std::max(0, b.count) * cycles;
    auto n = size_t(std::clamp(peak, 0.0, double(std::max(0, maxParticles))));
    if (particles_.capacity() >= n) return;
    particles_.reserve(n);
    quadArrays_.Reserve(n * 4, n * 6);
    if (!quads_) {
        quads_ = std::make_shared<Mesh>();
        quads_->name = "Particles";
    }
    quads_->Reserve(n * 4, n * 6);
}

void ParticleSystem::Stop(bool clear) {
    // Live particles still move after this, since Simulate ages them before it looks at playing_.
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    if (int(particles_.size()) >= maxParticles) return;
    Particle p;
    Vec3 dir{0, 0, 1}, pos;
    switch (shape) {
        case EmitShape::Point: {
            float z = Rand() * 2 - 1, a = Rand() * 2 * kPi, r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            break;
        }
        case EmitShape::Sphere:
        case EmitShape::Hemisphere: {
            float z = Rand() * 2 - 1, a = Rand() * 2 * kPi, r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = {r * std::cos(a), r * std::sin(a), z};
            if (shape == EmitShape::Hemisphere) dir.z = std::fabs(dir.z);
            // Volume grows with the cube of the radius, so the cube root keeps the fill even: a
            // draw of 0.125 lands at half the radius.
            pos = dir * (shapeRadius * std::cbrt(Rand()));
            break;
        }
        case EmitShape::Cone: {
            // Along the object's forward (+Z), inside the half-angle.
            float a = Rand() * 2 * kPi, rr = std::sqrt(Rand());
            float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDeg2Rad) * rr;
            dir = Vec3{std::cos(a) * spread, std::sin(a) * spread, 1}.Normalized();
            pos = Vec3{std::cos(a), std::sin(a), 0} * (shapeRadius * rr);
            break;
        }
        case EmitShape::Circle: {
            float a = Rand() * 2 * kPi;
            dir = {std::cos(a), 0, std::sin(a)};
            pos = dir * (shapeRadius * std::sqrt(Rand()));
            break;
        }
    }
    p.velocity = dir * Sample(startSpeed);
    p.position = pos;
    // World particles are placed once, at birth, and do not follow the object afterwards; local
    // ones are transformed whenever they are read for bounds or quads.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(p.velocity);
    }
    // BuildQuads divides by lifetime, so it must stay above 0.
    p.lifetime = std::max(1e-3f, Sample(startLifetime));
    p.size = Sample(startSize);
    p.color = randomColor ? Lerp(startColor, startColorB, Rand()) : startColor;
    particles_.push_back(p);
}

void ParticleSystem::LateUpdate() { Simulate(engine().time.deltaTime); }

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Age and move what is alive first, so a particle born this step starts at age 0.
    Vec3 g{0, -9.81f * gravityModifier, 0};
    if (simulationSpace == SimulationSpace::Local) g = transform().InverseTransformDirection(g);
    // The floor makes a long step stop a particle instead of reversing it: drag 2 and dt 0.6 would
    // give -0.2.
    float keep = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1;
    size_t w = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + g * dt) * keep;
        p.position += p.velocity * dt;
        particles_[w++] = p;
    }
    particles_.resize(w);
    // A finished one-shot effect stops playing once its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    if (!playing_ || !emitting_) return;
    float t0 = time_, t1 = time_ + dt;
    // Steps longer than a cycle still fire every burst once per cycle passed.
    while (true) {
        // With duration 1, time_ 0.9 and dt 1.3, a looping effect covers 0.9 to 1, then 0 to 1,
        // then 0 to 0.2, and ends with time_ at 0.2.
        float end = std::min(t1, duration);
        // The window leaves out its end, so a burst on a step boundary fires in the next step; the
        // small margin lets one at exactly duration fire before the cycle closes.
        for (size_t b = 0; b < bursts.size(); ++b)
            if (!burstDone_[b] && bursts[b].time >= t0 && bursts[b].time < end + (end >= duration ? 1e-6f : 0.0f)) {
                burstDone_[b] = 1;
                Emit(bursts[b].count);
            }
        if (rateOverTime > 0) {
            // The fraction carries over to later steps: at 10 per second and steps of 0.016 s, the
            // first particle comes on the seventh step.
            rateCarry_ += rateOverTime * (end - t0);
            int n = int(rateCarry_);
            rateCarry_ -= float(n);
            Emit(n);
        }
        if (t1 < duration) {
            time_ = t1;
            break;
        }
        if (!looping) {
            time_ = duration;
            emitting_ = false;
            break;
        }
        ++cycle_;
        burstDone_.assign(bursts.size(), 0);
        t1 -= duration;
        t0 = 0;
        if (t1 <= 0) {
            time_ = 0;
            break;
        }
    }
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return RendererComponent::bounds();
    auto world = [&](Vec3 p) { return simulationSpace == SimulationSpace::World ? p : transform().TransformPoint(p); };
    Bounds b{world(particles_[0].position), {}};
    float s = 0;
    for (auto& p : particles_) {
        b.Encapsulate(world(p.position));
        s = std::max(s, p.size);
    }
    b.extents += Vec3{s, s, s} * 0.5f;
    return b;
}

void ParticleSystem::BuildQuads(Vec3 right, Vec3 up) {
    if (!quads_) {
        quads_ = std::make_shared<Mesh>();
        quads_->name = "Particles";
    }
    size_t n = particles_.size();
    // The arrays are kept between frames: a burst allocates only while it grows.
    auto& v = quadArrays_.vertices;
    auto& nn = quadArrays_.normals;
    auto& uv = quadArrays_.uv;
    auto& col = quadArrays_.colors;
    auto& tri = quadArrays_.triangles;
    v.resize(n * 4);
    nn.resize(n * 4);
    uv.resize(n * 4);
    col.resize(n * 4);
    tri.resize(n * 6);
    // Negated to point back at the viewer: right +X and up +Y give (0, 0, -1).
    Vec3 normal = Cross(right, up).Normalized() * -1.0f;
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float size = p.size * (sizeOverLifetime ? Lerp(1.0f, endSize, t) : 1.0f);
        Color c = p.color;
        if (colorOverLifetime) {
            Color k = Lerp(Color::White(), endColor, t);
            c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
        }
        Vec3 centre = simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
        Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
        size_t k = i * 4;
        // Corners are in world space already, which is why drawMatrix is the identity.
        v[k] = centre - r - u;
        v[k + 1] = centre + r - u;
        v[k + 2] = centre + r + u;
        v[k + 3] = centre - r + u;
        uv[k] = {0, 0};
        uv[k + 1] = {1, 0};
        uv[k + 2] = {1, 1};
        uv[k + 3] = {0, 1};
        for (int q = 0; q < 4; ++q) {
            col[k + size_t(q)] = c;
            nn[k + size_t(q)] = normal;
        }
        int b = int(k);
        size_t ti = i * 6;
        tri[ti] = b; tri[ti + 1] = b + 3; tri[ti + 2] = b + 2;
        tri[ti + 3] = b; tri[ti + 4] = b + 2; tri[ti + 5] = b + 1;
    }
    quads_->Assign(quadArrays_);
}

}  // namespace ink
