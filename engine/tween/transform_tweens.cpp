/*
 * Builds the nodes behind the transform tweens. Moves, scales and turns hand a getter and setter,
 * or a field reference, to the shared To and ToField helpers, which read the start value when the
 * tween begins and write a new one at each step. The scale shake has no end value to blend
 * towards, so it is a node of its own that draws a table of swing offsets at the start and
 * interpolates through it. Both kinds keep a raw pointer to the transform and rely on its object,
 * passed as owner, to end the tween.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/random.h"

namespace engine::tween {
namespace {

// At 10 swings a second the cap is reached after about 410 seconds.
constexpr int kMaxSwings = 4096;

// A root transform counts as having a parent at angle 0, so Rotate writes its world angle
// unchanged.
float ParentRotation(const Transform& t) {
    const Transform* p = t.Parent();
    return p ? p->RotationZ() : 0.f;
}

// Roughly uniform direction; falls back to +x in the unlikely case of a near-zero draw.
Vec3 RandomDirection() {
    for (int attempt = 0; attempt < 8; ++attempt) {
        Vec3 v{Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)};
        const float length = v.Length();
        // Draws outside the unit ball are rejected, because the corners of the cube would favour
        // diagonal directions. Eight rejections in a row end in the +x fallback.
        if (length > 0.05f && length <= 1) return v / length;
    }
    return {1, 0, 0};
}

class ShakeScaleNode final : public detail::Node {
public:
    // NaN randomness needs its own test because std::clamp would pass it through.
    ShakeScaleNode(Transform& transform, Vec3 strength, int vibrato, float randomness, bool fadeOut)
        : transform_(&transform),
          strength_(strength),
          vibrato_(std::max(vibrato, 1)),
          randomness_(std::isnan(randomness) ? 0.f : std::clamp(randomness, 0.f, 180.f)),
          fadeOut_(fadeOut) {
        ease = Ease::Linear;
    }

protected:
    // The swing points are drawn when the shake starts, around the scale it has then.
    void Capture() override {
        origin_ = transform_->localScale;
        // Beyond a few thousand swings nobody sees the difference; the cap keeps a wild duration or
        // vibrato from asking for an enormous table.
        const double wanted = std::round(static_cast<double>(vibrato_) * duration);
        // Clamped while still a double, since converting an out-of-range value to int is
        // undefined. Vibrato 10 over 0.5 s gives 5 segments and 6 points; the minimum of 2 leaves
        // one swing between the two zero ends.
        const int segments = static_cast<int>(std::clamp(wanted, 2.0, static_cast<double>(kMaxSwings)));
        points_.assign(static_cast<size_t>(segments) + 1, Vec3{});
        Vec3 direction = RandomDirection();
        for (int i = 1; i < segments; ++i) {
            if (i > 1) {
                // Swing back the other way, turned by up to `randomness` degrees.
                const float freedom = randomness_ / 180.f;
                // Randomness 0 gives an exact reversal, 90 an even blend of the reversal and a
                // random direction, 180 a wholly random one.
                direction = Vec3::Lerp(-direction, RandomDirection(), freedom).Normalized();
                // Opposite directions can cancel out in the blend; a fresh draw keeps this swing
                // from vanishing.
                if (direction.Length() == 0) direction = RandomDirection();
            }
            // With 5 segments the fade runs 0.8, 0.6, 0.4, 0.2 over the inner points.
            const float fade = fadeOut_ ? 1 - static_cast<float>(i) / segments : 1.f;
            points_[static_cast<size_t>(i)] = direction.Scaled(strength_) * fade;
        }
    }

    void Render(float progress) override {
        // Both ends write the captured scale itself, so no rounding is left behind. The size test
        // protects the unsigned subtractions below from wrapping.
        if (progress <= 0 || progress >= 1 || points_.size() < 2) {
            transform_->localScale = origin_;
            return;
        }
        const float at = progress * static_cast<float>(points_.size() - 1);
        // With 6 points, progress 0.5 gives 2.5: halfway from point 2 to point 3. The limit keeps
        // index + 1 inside the table when rounding lifts the product to the last point.
        const auto index = std::min(static_cast<size_t>(at), points_.size() - 2);
        const float within = at - static_cast<float>(index);
        // Offsets are added to the captured scale, not the current one, so a scale set by other
        // code during the shake is overwritten at the next step.
        transform_->localScale = origin_ + Vec3::Lerp(points_[index], points_[index + 1], within);
    }

private:
    Transform* transform_;
    Vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vec3 origin_;
    std::vector<Vec3> points_;  // offsets from the origin at the swing ends; the first and last are zero
};

}  // namespace

Tween Move(Transform& transform, Vec3 to, float duration) {
    Transform* t = &transform;
    return To(
        t->Object(), [t] { return t->Position(); }, [t](Vec3 p) { t->SetPosition(p); }, to, duration, t);
}

Tween MoveX(Transform& transform, float to, float duration) {
    Transform* t = &transform;
    return To(
        t->Object(), [t] { return t->Position().x; },
        [t](float x) {
            // The position is read afresh at each step, so a MoveY running on the same transform
            // keeps its y.
            Vec3 p = t->Position();
            p.x = x;
            t->SetPosition(p);
        },
        to, duration, t);
}

Tween MoveY(Transform& transform, float to, float duration) {
    Transform* t = &transform;
    return To(
        t->Object(), [t] { return t->Position().y; },
        [t](float y) {
            Vec3 p = t->Position();
            p.y = y;
            t->SetPosition(p);
        },
        to, duration, t);
}

Tween MoveLocal(Transform& transform, Vec3 to, float duration) {
    return ToField(
        transform.Object(), transform, [](Transform& t) -> Vec3& { return t.localPosition; }, to, duration);
}

Tween Scale(Transform& transform, Vec3 to, float duration) {
    return ToField(
        transform.Object(), transform, [](Transform& t) -> Vec3& { return t.localScale; }, to, duration);
}

Tween Scale(Transform& transform, float to, float duration) {
    return Scale(transform, Vec3{to, to, to}, duration);
}

// Writes one component alone, so tweens of different axes can run together; Scale writes all
// three.
Tween ScaleX(Transform& transform, float to, float duration) {
    return ToField(
        transform.Object(), transform, [](Transform& t) -> float& { return t.localScale.x; }, to, duration);
}

Tween ScaleY(Transform& transform, float to, float duration) {
    return ToField(
        transform.Object(), transform, [](Transform& t) -> float& { return t.localScale.y; }, to, duration);
}

Tween ScaleZ(Transform& transform, float to, float duration) {
    return ToField(
        transform.Object(), transform, [](Transform& t) -> float& { return t.localScale.z; }, to, duration);
}

// The parent's angle is subtracted at each step, not once, so the path follows world angles even
// if the parent turns meanwhile. For a world angle of 90 under a parent at 30, the local angle
// written is 60.
Tween Rotate(Transform& transform, float degreesZ, float duration) {
    Transform* t = &transform;
    return To(
        t->Object(), [t] { return t->RotationZ(); },
        [t](float world) { t->localRotationZ = world - ParentRotation(*t); }, degreesZ, duration, t);
}

Tween RotateLocal(Transform& transform, float degreesZ, float duration) {
    return ToField(
        transform.Object(), transform, [](Transform& t) -> float& { return t.localRotationZ; }, degreesZ,
        duration);
}

Tween ShakeScale(Transform& transform, float duration, Vec3 strength, int vibrato, float randomness,
                 bool fadeOut) {
    auto node = std::make_shared<ShakeScaleNode>(transform, strength, vibrato, randomness, fadeOut);
    return detail::Launch(transform.Object(), std::move(node), duration, &transform);
}

Tween ShakeScale(Transform& transform, float duration, float strength, int vibrato, float randomness,
                 bool fadeOut) {
    return ShakeScale(transform, duration, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

}  // namespace engine::tween
