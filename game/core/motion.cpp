/*
 * Decides whether motion is reduced, from the stored preference first and the platform's callback
 * second.
 */
#include "game/core/motion.h"

#include <utility>

#include "engine/storage/preferences.h"

namespace game {
namespace {

std::function<bool()>& PlatformWish() {
    static std::function<bool()> wish;
    return wish;
}

}  // namespace

bool Motion::Reduced() {
    // The key's presence decides, not its value: a stored 0 means full motion even when the
    // platform wishes for less.
    if (Chosen()) return engine::Preferences::GetInt(kReducePreference, 0) != 0;
    const auto& wish = PlatformWish();
    // Calling an empty std::function throws, so it is tested first.
    return wish && wish();
}

void Motion::SetReduced(bool on) {
    engine::Preferences::SetInt(kReducePreference, on ? 1 : 0);
    engine::Preferences::Save();
}

bool Motion::Chosen() {
    return engine::Preferences::HasKey(kReducePreference);
}

void Motion::SetPlatformWish(std::function<bool()> wish) {
    PlatformWish() = std::move(wish);
}

void Motion::Reset() {
    PlatformWish() = nullptr;
}

}  // namespace game
