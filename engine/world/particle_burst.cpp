/*
 * Play appends particles at the object's position, Simulate moves them and drops the expired, and
 * Draw derives radius and opacity from age without changing any state. Age is compared with the
 * current lifetime, not one stored at birth, so changing that field also affects particles already
 * flying. Enabling the component asks its scene for the WorldEffectsSystem.
 */
#include "engine/world/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/drawing/draw_list.h"
#include "engine/world/camera.h"
#include "engine/world/world_effects_system.h"

namespace engine {
namespace {
constexpr int kMaxParticles = 512;
// Irrational fraction of a turn: successive bursts never line up.
constexpr float kBurstTurn = 0.381966f;
}  // namespace

void ParticleBurst::OnEnable() {
    if (Scene* scene = GetScene()) scene->System<WorldEffectsSystem>();
}

void ParticleBurst::Play() {
    if (!emitting || count <= 0) return;
    // The cap spans overlapping bursts: with 500 alive and a count of 16 only 12 are added, spread
    // over the full circle. A full list gives 0, so the loop that divides by n does not run.
    const int n = std::min(count, kMaxParticles - static_cast<int>(particles_.size()));
    const Vec3 origin = GetTransform().Position();
    const float turn = std::fmod(kBurstTurn * static_cast<float>(bursts_++), 1.f);
    for (int i = 0; i < n; ++i) {
        // Evenly round the circle, alternating speeds so the ring does not read as a ring.
        const float angle = 2 * kPi * (static_cast<float>(i) / static_cast<float>(n) + turn);
        const float s = speed * (i % 2 == 0 ? 1.f : 0.7f);
        particles_.push_back({origin, Vec3{std::cos(angle) * s, std::sin(angle) * s, 0}, 0});
    }
}

void ParticleBurst::Simulate(float deltaTime) {
    if (deltaTime <= 0) return;
    for (auto& p : particles_) {
        p.age += deltaTime;
        p.position += p.velocity * deltaTime;
    }
    const float life = lifetime;
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [life](const Particle& p) { return p.age >= life; }),
                     particles_.end());
}

void ParticleBurst::Draw(const Camera& camera, DrawList& out) const {
    if (!material || lifetime <= 0) return;
    for (const auto& p : particles_) {
        // Halfway through its life a particle has half its birth radius and half the material's
        // alpha.
        const float left = Clamp01(1 - p.age / lifetime);
        const Color color = material->color.WithAlpha(material->color.a * left);
        if (color.a <= 0) continue;
        const Placement at = Place(camera, p.position);
        const float radius = particleSize / 2 * left * at.pixelsPerUnit;
        if (!at.visible || radius <= 0) continue;
        out.FillCircle(at.center, radius, color);
    }
}

}  // namespace engine
