/*
 * Delivers named broadcasts to member-function handlers and keeps the handler lists stable while
 * they are being walked. Subscribing lands in AddHandler, which creates the name's channel with
 * its first handler and fixes the argument types; a broadcast lands in Deliver, which shows it to
 * the observer, looks up the channel, checks the types and invokes the live entries in order.
 * Handlers may subscribe, unsubscribe, clear or broadcast again from inside a call, so a channel
 * in use moves to retired_ instead of being freed, and DeliveryGuard has Settle clean up when the
 * outermost walk ends.
 */
#include "engine/events/event_bus.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/core/log.h"

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define MERGELINE_HAVE_CXXABI 1
#endif

namespace engine {

// A broadcast walks the first `entries.size()` entries it saw when it started, by index, so
// handlers may subscribe (append) while it runs. Removal only marks an entry dead while any
// broadcast walks the channel; the dead ones are swept once the last of them ends.
struct EventBus::Channel {
    // Points at a function-local static in SignatureOf, so it outlives the channel.
    const Signature* signature;
    std::vector<Entry> entries;
    // Counts the entries not marked dead; it stays below entries.size() only while a broadcast
    // walks the channel.
    std::size_t alive = 0;
    int delivering = 0;
    bool retired = false;
};

// Counts nested broadcasts of one channel. The destructor also runs when a handler throws, so the
// count drops and the cleanup still happens.
class EventBus::DeliveryGuard {
public:
    DeliveryGuard(EventBus& bus, Channel& channel) : bus_(bus), channel_(channel) { ++channel_.delivering; }
    ~DeliveryGuard() {
        if (--channel_.delivering == 0) bus_.Settle(channel_);
    }
    DeliveryGuard(const DeliveryGuard&) = delete;
    DeliveryGuard& operator=(const DeliveryGuard&) = delete;

private:
    EventBus& bus_;
    Channel& channel_;
};

namespace {

std::string TypeName(const std::type_info& type) {
#ifdef MERGELINE_HAVE_CXXABI
    int status = 0;
    // The demangler hands back a malloc buffer, freed here once copied; if demangling fails, the
    // raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        std::string name(demangled);
        std::free(demangled);
        return name;
    }
    std::free(demangled);
#endif
    return type.name();
}

bool SameSignature(const std::type_info& a, const std::type_info& b) {
    // The comparison covers a type whose type_info exists more than once, as can happen across
    // shared libraries.
    return &a == &b || a == b;
}

}  // namespace

EventBus::EventBus() = default;

// Defined here because deleting the channels through unique_ptr needs the complete Channel type.
EventBus::~EventBus() = default;

std::string EventBus::DescribeTypes(std::initializer_list<const std::type_info*> types) {
    std::string text = "(";
    for (const std::type_info* type : types) {
        if (text.size() > 1) text += ", ";
        text += TypeName(*type);
    }
    return text + ")";
}

EventBus::Channel* EventBus::Find(std::string_view name) const {
    auto it = channels_.find(name);
    return it == channels_.end() ? nullptr : it->second.get();
}

void EventBus::AddHandler(std::string_view name, const Signature& signature, const Entry& entry) {
    Channel* channel = Find(name);
    if (!channel) {
        auto created = std::make_unique<Channel>();
        created->signature = &signature;
        channel = created.get();
        channels_.emplace(std::string(name), std::move(created));
    } else if (!SameSignature(*channel->signature->key, *signature.key)) {
        throw BusSignatureError("EventBus: handler for " + std::string(name) + " takes " +
                                signature.describe() + " but its handlers take " +
                                channel->signature->describe());
    }
    // Dead entries do not count as duplicates, so a handler removed and subscribed again during a
    // broadcast gets a new place at the end.
    for (const Entry& existing : channel->entries)
        if (existing.alive && existing.key == entry.key) return;
    channel->entries.push_back(entry);
    ++channel->alive;
}

void EventBus::RemoveHandler(std::string_view name, const HandlerKey& key) {
    Channel* channel = Find(name);
    auto it = channel ? std::find_if(channel->entries.begin(), channel->entries.end(),
                                     [&](const Entry& e) { return e.alive && e.key == key; })
                      : std::vector<Entry>::iterator{};
    if (!channel || it == channel->entries.end()) {
        Log::Warning("EventBus: unsubscribe without subscription: " + std::string(name));
        return;
    }
    // Erasing during a walk would shift the indices: with entry 0 removing itself, entry 1 would
    // move to 0 and be skipped.
    if (channel->delivering > 0)
        it->alive = false;
    else
        channel->entries.erase(it);
    // With the last handler goes the channel, so the name may later be used with other argument
    // types.
    if (--channel->alive == 0) Forget(name);
}

void EventBus::Forget(std::string_view name) {
    auto it = channels_.find(name);
    // The running broadcast still refers to this channel, so retired_ takes ownership. A new
    // subscription to the name starts a fresh channel that this broadcast does not reach.
    if (it->second->delivering > 0) {
        it->second->retired = true;
        retired_.push_back(std::move(it->second));
    }
    channels_.erase(it);
}

void EventBus::Settle(Channel& channel) {
    if (channel.retired) {
        auto it = std::find_if(retired_.begin(), retired_.end(),
                               [&](const auto& c) { return c.get() == &channel; });
        if (it != retired_.end()) retired_.erase(it);
        // The erase freed the channel, so nothing may touch it after this point.
        return;
    }
    if (channel.entries.size() != channel.alive)
        std::erase_if(channel.entries, [](const Entry& e) { return !e.alive; });
}

void EventBus::Deliver(std::string_view name, const Signature& signature, const void* args, EventArgs seen) {
    if (observer_) Observe(name, signature, seen);
    // Looked up only after the observer has run, since the observer may itself change the
    // subscriptions.
    Channel* channel = Find(name);
    if (!channel) return;
    if (!SameSignature(*channel->signature->key, *signature.key))
        throw BusSignatureError("EventBus: broadcast of " + std::string(name) + " with " +
                                signature.describe() + " but its handlers take " +
                                channel->signature->describe());
    DeliveryGuard guard(*this, *channel);
    const std::size_t count = channel->entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Indexed afresh each time: a handler that subscribes may move the entries.
        const Entry& entry = channel->entries[i];
        // The method bytes are passed by reference into entries; Invoke copies them out before the
        // call, so a handler that makes the vector reallocate does not pull them away.
        if (entry.alive) entry.invoke(entry.key.object, entry.key.method, args);
    }
}

void EventBus::Observe(std::string_view name, const Signature& signature, EventArgs seen) {
    // A mismatched broadcast throws before the trace records it as delivered.
    if (Channel* channel = Find(name); channel && !SameSignature(*channel->signature->key, *signature.key))
        return;
    Observer observer = observer_;  // the observer may replace itself
    observer(name, seen);
}

void EventBus::SetObserver(Observer observer) {
    observer_ = std::move(observer);
}

void EventBus::Clear() {
    for (auto& [name, channel] : channels_) {
        if (channel->delivering == 0) continue;
        for (Entry& entry : channel->entries) entry.alive = false;
        channel->alive = 0;
        channel->retired = true;
        retired_.push_back(std::move(channel));
    }
    channels_.clear();
}

void EventBus::Reset() {
    Clear();
    observer_ = nullptr;
}

std::vector<std::string> EventBus::EventNames() const {
    std::vector<std::string> names;
    for (const auto& [name, channel] : channels_)
        if (channel->alive > 0) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<const std::type_info*> EventBus::HandlerClasses(std::string_view name) const {
    std::vector<const std::type_info*> classes;
    if (const Channel* channel = Find(name))
        for (const Entry& entry : channel->entries) {
            if (!entry.alive) continue;
            const std::type_info* type = entry.key.subscriberClass;
            if (std::none_of(classes.begin(), classes.end(), [type](auto* t) { return *t == *type; }))
                classes.push_back(type);
        }
    return classes;
}

bool EventBus::OrderHandlers(std::string_view name, const std::vector<const std::type_info*>& classes) {
    Channel* channel = Find(name);
    if (!channel || channel->delivering > 0) return false;
    // Classes not listed rank last. Listing Lamp, Door turns the order Door 1, Clock, Lamp, Door 2
    // into Lamp, Door 1, Door 2, Clock.
    auto rank = [&classes](const Entry& entry) {
        for (std::size_t i = 0; i < classes.size(); ++i)
            if (*classes[i] == *entry.key.subscriberClass) return i;
        return classes.size();
    };
    std::stable_sort(channel->entries.begin(), channel->entries.end(),
                     [&rank](const Entry& a, const Entry& b) { return rank(a) < rank(b); });
    return true;
}

std::size_t EventBus::HandlerCount(std::string_view name) const {
    const Channel* channel = Find(name);
    return channel ? channel->alive : 0;
}

bool EventBus::HasEvent(std::string_view name) const {
    return Find(name) != nullptr;
}

EventBus& Bus() {
    static EventBus bus;
    return bus;
}

}  // namespace engine
