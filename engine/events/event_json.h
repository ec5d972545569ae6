// The trace's view of broadcast arguments: each argument type shown as JSON through a formatter.
// Only the observer side (the event trace, tests that read broadcasts) needs this and its JSON.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/events/event_bus.h"

namespace engine {

class EventFormatters {
public:
    EventFormatters();

    // How an argument of type T shows. Built in: bool, int, int64_t, float, double, std::string,
    // const char*. Types without a formatter show as null. An empty function removes it.
    template <class T>
    void Register(std::function<nlohmann::json(const T&)> formatter) {
        static_assert(std::is_same_v<T, std::decay_t<T>>, "register the plain argument type");
        if (!formatter) {
            formatters_.erase(typeid(T));
            return;
        }
        formatters_[typeid(T)] = [f = std::move(formatter)](const void* value) {
            return f(*static_cast<const T*>(value));
        };
    }

    // Shows an enum by name; values missing from the list show as their number.
    template <class E>
    void RegisterEnumNames(std::vector<std::pair<E, std::string>> names) {
        static_assert(std::is_enum_v<E>);
        Register<E>([names = std::move(names)](const E& value) -> nlohmann::json {
            for (const auto& [v, n] : names)
                if (v == value) return n;
            return static_cast<std::underlying_type_t<E>>(value);
        });
    }

    nlohmann::json Format(const EventArg& arg) const;
    std::vector<nlohmann::json> Format(EventArgs args) const;

private:
    void RegisterBuiltIns();

    std::unordered_map<std::type_index, std::function<nlohmann::json(const void*)>> formatters_;
};

using JsonObserverFunction =
    std::function<void(std::string_view name, const std::vector<nlohmann::json>& args)>;

// A bus observer that sees each broadcast's arguments as JSON through `formatters`. It keeps its own
// copy, so what its owner registered there lasts as long as the observer and reaches no other.
EventBus::Observer JsonObserver(EventFormatters formatters, JsonObserverFunction observer);
// The same with the built-in formatters only.
EventBus::Observer JsonObserver(JsonObserverFunction observer);

// Bus().SetObserver(JsonObserver(...)).
void SetJsonObserver(EventFormatters formatters, JsonObserverFunction observer);
void SetJsonObserver(JsonObserverFunction observer);

}  // namespace engine
