/*
 * Starts colour tweens on renderers and materials. The sprite and text functions pass straight to
 * ColorOf and AlphaOf, while the material ones build a To tween whose getter and setter share
 * ownership of the material they change.
 */
#include "engine/world/world_tweens.h"

namespace engine::tween {

Tween SpriteColor(SpriteRenderer& sprite, Color to, float duration) {
    return ColorOf(sprite, to, duration);
}
Tween SpriteFade(SpriteRenderer& sprite, float alpha, float duration) {
    return AlphaOf(sprite, alpha, duration);
}
Tween TextColor(TextRenderer& text, Color to, float duration) {
    return ColorOf(text, to, duration);
}
Tween TextFade(TextRenderer& text, float alpha, float duration) {
    return AlphaOf(text, alpha, duration);
}

Tween MeshMaterial(MeshRenderer& mesh, const std::shared_ptr<Material>& to, float duration) {
    // Comes before the early return too, so an older blend cannot go on beside a material taken at
    // once.
    Kill(mesh);
    // Written as !(duration > 0) so that a NaN duration also counts as no time.
    if (!to || !mesh.material || !(duration > 0) || mesh.material->color == to->color) {
        mesh.material = to;
        return {};
    }
    // A copy, because changing the shared material's colour would recolour everything else that
    // uses it.
    auto blend = std::make_shared<Material>(*mesh.material);
    mesh.material = blend;
    MeshRenderer* m = &mesh;
    return To(
               *m, [blend] { return blend->color; }, [blend](Color c) { blend->color = c; }, to->color,
               duration, m)
        .OnComplete([m, blend, to] {
            if (m->material == blend) m->material = to;
        });
}

Tween MaterialColor(const Lived& owner, const std::shared_ptr<Material>& material, Color to, float duration) {
    if (!material) return {};
    std::shared_ptr<Material> m = material;
    return To(
        owner, [m] { return m->color; }, [m](Color c) { m->color = c; }, to, duration, m.get());
}

}  // namespace engine::tween
