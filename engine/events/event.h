// A named event with its argument types: the bus checks handlers and broadcasts of a typed
// event against these types when the code compiles, instead of when it runs.
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace engine {

template <class... Args>
struct Event {
    static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");
    static_assert((std::is_same_v<Args, std::decay_t<Args>> && ...), "name the plain argument types");

    // The name is what the trace shows and what untyped (string) use of the bus goes by.
    std::string_view name;

    constexpr explicit Event(const char* eventName) : name(eventName) {}
};

// A handler parameter list fits an event when, stripped of const and references, it is the
// event's argument list.
template <class E, class... P>
inline constexpr bool kHandlerFits = false;
template <class... A, class... P>
inline constexpr bool kHandlerFits<Event<A...>, P...> =
    std::is_same_v<std::tuple<A...>, std::tuple<std::decay_t<P>...>>;

// A broadcast value fits an argument type when it converts without narrowing: an int widens to
// std::int64_t, nullptr becomes a pointer, a literal a std::string; an int never becomes a bool.
template <class Arg, class A>
concept EventArgumentFor = std::convertible_to<Arg, A> && requires(Arg&& value) {
    A{std::forward<Arg>(value)};
};

template <class E, class... Args>
inline constexpr bool kBroadcastFits = false;
template <class... A, class... Args>
requires(sizeof...(A) == sizeof...(Args)) inline constexpr bool kBroadcastFits<Event<A...>, Args...> =
    (EventArgumentFor<Args, A> && ...);

}  // namespace engine
