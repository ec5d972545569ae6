// Axis-aligned boxes in world units and the rays that are cast against them.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/math/vec.h"

namespace engine {

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit length when it comes from the camera

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vec3 min{};
    Vec3 max{};

    static Bounds FromCenterSize(Vec3 center, Vec3 size) {
        Vec3 half{std::fabs(size.x) / 2, std::fabs(size.y) / 2, std::fabs(size.z) / 2};
        return {center - half, center + half};
    }
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    bool Contains(Vec3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }

    // Boxes that only touch along a face do not overlap (neighbouring tiles of a grid touch), but a
    // flat box lying inside another's span does.
    bool Overlaps(const Bounds& o) const {
        return AxisOverlaps(min.x, max.x, o.min.x, o.max.x) && AxisOverlaps(min.y, max.y, o.min.y, o.max.y) &&
               AxisOverlaps(min.z, max.z, o.min.z, o.max.z);
    }

    // Distance along the ray to where it enters the box (0 when it starts inside), if it does so
    // within maxDistance. The direction must be of unit length for the distance to be in world units.
    std::optional<float> IntersectRay(const Ray& ray, float maxDistance) const {
        float enter = 0, leave = maxDistance;
        const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const float dir[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        const float lo[3] = {min.x, min.y, min.z};
        const float hi[3] = {max.x, max.y, max.z};
        for (int axis = 0; axis < 3; ++axis) {
            if (dir[axis] == 0) {
                if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return std::nullopt;
                continue;
            }
            float t0 = (lo[axis] - origin[axis]) / dir[axis];
            float t1 = (hi[axis] - origin[axis]) / dir[axis];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return std::nullopt;
        }
        return enter;
    }

private:
    static bool AxisOverlaps(float aMin, float aMax, float bMin, float bMax) {
        if (aMin == aMax || bMin == bMax) return aMin <= bMax && bMin <= aMax;
        return aMin < bMax && bMin < aMax;
    }
};

}  // namespace engine
