/*
 * Makes readable class names from type information and uses them in the error for an absent
 * singleton.
 */
#include "game/core/singleton_behaviour.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace game {

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer releases it with std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
    // Cuts through the last "::", so "game::GameManager" becomes "GameManager".
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace game

namespace game {

void ThrowMissingSingleton(const std::type_info& type) {
    throw MissingSingleton(ShortTypeName(type) + "::instance(): the scene has none awake");
}

}  // namespace game
