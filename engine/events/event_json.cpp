/*
 * Turns a broadcast's type-erased arguments into JSON for an observer function. Each argument's
 * type_info picks a formatter, which casts the value pointer back to that type; JsonObserver wraps
 * this in a bus observer, and SetJsonObserver installs that on the process-wide bus, replacing the
 * previous one.
 */
#include "engine/events/event_json.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "engine/core/number_text.h"

namespace engine {
namespace {

// The shortest text that reads back as the same float, so 0.35f shows as 0.35 and not as the
// double nearest to it.
nlohmann::json FloatJson(float value) {
    return ShortestFloat(value);
}

}  // namespace

EventFormatters::EventFormatters() {
    RegisterBuiltIns();
}

nlohmann::json EventFormatters::Format(const EventArg& arg) const {
    // A type without a formatter yields null instead of failing, so the argument keeps its
    // position in the list.
    auto it = formatters_.find(*arg.type);
    return it == formatters_.end() ? nlohmann::json() : it->second(arg.value);
}

std::vector<nlohmann::json> EventFormatters::Format(EventArgs args) const {
    std::vector<nlohmann::json> values;
    values.reserve(args.size());
    for (const EventArg& arg : args) values.push_back(Format(arg));
    return values;
}

void EventFormatters::RegisterBuiltIns() {
    Register<bool>([](const bool& v) { return nlohmann::json(v); });
    Register<int>([](const int& v) { return nlohmann::json(v); });
    Register<std::int64_t>([](const std::int64_t& v) { return nlohmann::json(v); });
    Register<float>([](const float& v) { return FloatJson(v); });
    Register<double>([](const double& v) { return nlohmann::json(v); });
    Register<std::string>([](const std::string& v) { return nlohmann::json(v); });
    // A null pointer must not reach the JSON string constructor, so it shows as null.
    Register<const char*>([](const char* const& v) { return v ? nlohmann::json(v) : nlohmann::json(); });
}

EventBus::Observer JsonObserver(EventFormatters formatters, JsonObserverFunction observer) {
    // An empty function must stay empty for the bus to see no observer; wrapped in the lambda, it
    // would throw when called by the first broadcast.
    if (!observer) return nullptr;
    return [formatters = std::move(formatters), observer = std::move(observer)](std::string_view name,
                                                                                 EventArgs args) {
        observer(name, formatters.Format(args));
    };
}

EventBus::Observer JsonObserver(JsonObserverFunction observer) {
    return JsonObserver(EventFormatters(), std::move(observer));
}

void SetJsonObserver(EventFormatters formatters, JsonObserverFunction observer) {
    Bus().SetObserver(JsonObserver(std::move(formatters), std::move(observer)));
}

void SetJsonObserver(JsonObserverFunction observer) {
    Bus().SetObserver(JsonObserver(std::move(observer)));
}

}  // namespace engine
