// The event bus: broadcasts keyed by event name with zero to three typed arguments, delivered
// synchronously to (subscriber, member function) handlers in the order they subscribed.
// Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/events/event.h"

namespace engine {

// Handlers of one event disagree with each other or with a broadcast about the argument types.
class BusSignatureError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// One argument of a broadcast as an observer sees it: its type and where its value is, for the
// length of the observer's call.
struct EventArg {
    const std::type_info* type;
    const void* value;
};
using EventArgs = std::span<const EventArg>;

class EventBus {
public:
    // The trace's JSON view of the arguments lives apart (engine/events/event_json.h).
    using Observer = std::function<void(std::string_view name, EventArgs args)>;

    EventBus();
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // Subscribing a handler that is already registered for the name keeps the one registration.
    template <class C, class R, class... P>
    void Subscribe(std::string_view name, std::type_identity_t<C>* subscriber, R (C::*method)(P...)) {
        AddHandler(name, SignatureOf<std::decay_t<P>...>(),
                   BuildEntry<C, R (C::*)(P...), P...>(subscriber, method));
    }
    template <class C, class R, class... P>
    void Subscribe(std::string_view name, const std::type_identity_t<C>* subscriber,
                   R (C::*method)(P...) const) {
        AddHandler(name, SignatureOf<std::decay_t<P>...>(),
                   BuildEntry<const C, R (C::*)(P...) const, P...>(subscriber, method));
    }

    // A handler that is not registered is reported in the log, never thrown.
    template <class C, class R, class... P>
    void Unsubscribe(std::string_view name, std::type_identity_t<C>* subscriber, R (C::*method)(P...)) {
        RemoveHandler(name, BuildEntry<C, R (C::*)(P...), P...>(subscriber, method).key);
    }
    template <class C, class R, class... P>
    void Unsubscribe(std::string_view name, const std::type_identity_t<C>* subscriber,
                     R (C::*method)(P...) const) {
        RemoveHandler(name, BuildEntry<const C, R (C::*)(P...) const, P...>(subscriber, method).key);
    }

    // Typed events: a handler or a broadcast whose types do not fit the event does not compile.
    template <class... A, class C, class R, class... P>
    requires kHandlerFits<Event<A...>, P...>
    void Subscribe(const Event<A...>& event, std::type_identity_t<C>* subscriber, R (C::*method)(P...)) {
        Subscribe(event.name, subscriber, method);
    }
    template <class... A, class C, class R, class... P>
    requires kHandlerFits<Event<A...>, P...>
    void Subscribe(const Event<A...>& event, const std::type_identity_t<C>* subscriber,
                   R (C::*method)(P...) const) {
        Subscribe(event.name, subscriber, method);
    }
    template <class... A, class C, class R, class... P>
    requires kHandlerFits<Event<A...>, P...>
    void Unsubscribe(const Event<A...>& event, std::type_identity_t<C>* subscriber, R (C::*method)(P...)) {
        Unsubscribe(event.name, subscriber, method);
    }
    template <class... A, class C, class R, class... P>
    requires kHandlerFits<Event<A...>, P...>
    void Unsubscribe(const Event<A...>& event, const std::type_identity_t<C>* subscriber,
                     R (C::*method)(P...) const) {
        Unsubscribe(event.name, subscriber, method);
    }
    // Each value is converted to the event's argument type at the call site.
    template <class... A, class... Args>
    requires kBroadcastFits<Event<A...>, Args...>
    void Broadcast(const Event<A...>& event, Args&&... args) {
        Send<A...>(event.name, std::forward<Args>(args)...);
    }

    // Untyped use, by name: the argument types are checked when the code runs.
    // The argument types are the decayed types of what is passed; name them explicitly
    // (Broadcast<std::int64_t>(name, 4)) to convert at the call site.
    template <class... Args>
    void Broadcast(std::string_view name, const Args&... args) {
        static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");
        Send<std::decay_t<const Args&>...>(name, args...);
    }

    // Sees every broadcast, handled or not, before its handlers run. An empty function removes it.
    void SetObserver(Observer observer);

    // Drops every registration. The observer stays: it belongs to the app (the trace), which
    // outlives scene teardown.
    void Clear();
    // Clear, plus no observer.
    void Reset();

    std::size_t HandlerCount(std::string_view name) const;
    bool HasEvent(std::string_view name) const;

    // The order of delivery, class by class. A handler subscribed again (its component enabled
    // again) is called after the others from then on, so the order follows what the scene went
    // through; a replay puts a recorded order back. The names of the events that have handlers,
    // sorted:
    std::vector<std::string> EventNames() const;
    // The classes of an event's handlers in the order they are called, each at its first handler.
    std::vector<const std::type_info*> HandlerClasses(std::string_view name) const;
    // From now on calls the event's handlers class by class in the order of `classes`: one class's
    // handlers keep their order among themselves, and those of classes not named come last, in theirs.
    // False (nothing changed) when the event has no handlers or is being broadcast now.
    bool OrderHandlers(std::string_view name, const std::vector<const std::type_info*>& classes);
    template <class... A>
    std::size_t HandlerCount(const Event<A...>& event) const {
        return HandlerCount(event.name);
    }
    template <class... A>
    bool HasEvent(const Event<A...>& event) const {
        return HasEvent(event.name);
    }

private:
    struct Signature {
        const std::type_info* key;  // typeid(std::tuple<decayed args...>)
        std::string (*describe)();
    };
    // Member function pointers differ in size between ABIs; three words hold every form.
    using MethodBytes = std::array<unsigned char, 3 * sizeof(void*)>;
    using Invoker = void (*)(void* object, const MethodBytes& method, const void* args);

    struct HandlerKey {
        void* object;
        const std::type_info* subscriberClass;
        MethodBytes method;
        bool operator==(const HandlerKey& other) const {
            return object == other.object && *subscriberClass == *other.subscriberClass &&
                   method == other.method;
        }
    };
    struct Entry {
        HandlerKey key;
        Invoker invoke;
        bool alive = true;
    };
    struct Channel;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept {
            return std::hash<std::string_view>{}(name);
        }
    };
    class DeliveryGuard;

    static std::string DescribeTypes(std::initializer_list<const std::type_info*> types);

    template <class... D>
    static const Signature& SignatureOf() {
        static const Signature signature{&typeid(std::tuple<D...>),
                                         [] { return DescribeTypes({&typeid(D)...}); }};
        return signature;
    }

    // The broadcast passes its arguments as a tuple of const references; handlers taking a
    // parameter by value copy it from there.
    template <class... P>
    static constexpr bool kParametersByValueOrConstRef = ((std::is_same_v<P, std::decay_t<P>> ||
                                                           std::is_same_v<P, const std::decay_t<P>&>)&&...);

    template <class C, class M, class... P>
    static void Invoke(void* object, const MethodBytes& bytes, const void* args) {
        M method;
        std::memcpy(&method, bytes.data(), sizeof(M));
        const auto& values = *static_cast<const std::tuple<const std::decay_t<P>&...>*>(args);
        std::apply([&](const auto&... v) { (static_cast<C*>(object)->*method)(v...); }, values);
    }

    template <class C, class M, class... P>
    Entry BuildEntry(C* subscriber, M method) {
        static_assert(sizeof...(P) <= 3, "events carry at most three arguments");
        static_assert(kParametersByValueOrConstRef<P...>,
                      "event handlers take their parameters by value or by const reference");
        static_assert(sizeof(M) <= sizeof(MethodBytes));
        if (subscriber == nullptr) throw std::invalid_argument("EventBus: null subscriber");
        Entry entry{{const_cast<void*>(static_cast<const void*>(subscriber)), &typeid(C), {}},
                    &Invoke<C, M, P...>};
        std::memcpy(entry.key.method.data(), &method, sizeof(M));
        return entry;
    }

    template <class... D>
    void Send(std::string_view name, const D&... args) {
        const std::tuple<const D&...> values(args...);
        const std::array<EventArg, sizeof...(D)> seen{EventArg{&typeid(D), &args}...};
        Deliver(name, SignatureOf<D...>(), &values, seen);
    }

    void AddHandler(std::string_view name, const Signature& signature, const Entry& entry);
    void RemoveHandler(std::string_view name, const HandlerKey& key);
    void Deliver(std::string_view name, const Signature& signature, const void* args, EventArgs seen);
    void Observe(std::string_view name, const Signature& signature, EventArgs seen);
    Channel* Find(std::string_view name) const;
    void Forget(std::string_view name);
    void Settle(Channel& channel);

    std::unordered_map<std::string, std::unique_ptr<Channel>, NameHash, std::equal_to<>> channels_;
    // Channels forgotten while a broadcast still walks them; freed when that broadcast ends.
    std::vector<std::unique_ptr<Channel>> retired_;
    Observer observer_;
};

// The process-wide bus.
EventBus& Bus();

}  // namespace engine
