#include "engine/world/world_tweens.h"

namespace engine::tween {

Tween SpriteColor(SpriteRenderer& sprite, Color to, float duration) {
    SpriteRenderer* s = &sprite;
    return To(
        *s, [s] { return s->color; }, [s](Color c) { s->color = c; }, to, duration, s);
}

Tween SpriteFade(SpriteRenderer& sprite, float alpha, float duration) {
    SpriteRenderer* s = &sprite;
    return To(
        *s, [s] { return s->color.a; }, [s](float a) { s->color.a = a; }, alpha, duration, s);
}

Tween TextColor(TextRenderer& text, Color to, float duration) {
    TextRenderer* t = &text;
    return To(
        *t, [t] { return t->color; }, [t](Color c) { t->color = c; }, to, duration, t);
}

Tween TextFade(TextRenderer& text, float alpha, float duration) {
    TextRenderer* t = &text;
    return To(
        *t, [t] { return t->color.a; }, [t](float a) { t->color.a = a; }, alpha, duration, t);
}

Tween MeshMaterial(MeshRenderer& mesh, const std::shared_ptr<Material>& to, float duration) {
    Kill(mesh);
    if (!to || !mesh.material || !(duration > 0) || mesh.material->color == to->color) {
        mesh.material = to;
        return {};
    }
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
