/*
 * Turns bus broadcasts and log messages into lines of JSON on a stream. While an EventTrace lives,
 * it holds the bus's observer and the log's listener; each callback filters its input, reads the
 * current scene's clock, builds a line and writes it. The text is put together by hand around
 * nlohmann's values so that chosen keys come first. The formatters at the end decide how the
 * game's own argument types become JSON before they get here.
 */
#include "game/tools/event_trace.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/events/event_bus.h"
#include "engine/events/event_json.h"
#include "game/board/board.h"
#include "game/board/board_slot.h"
#include "game/board/node.h"
#include "game/core/gui_screen_type.h"
#include "game/core/message.h"
#include "game/input/input_data.h"

namespace game {
namespace {

using nlohmann::json;

// The bus hands records over as nlohmann::json, whose objects keep their keys sorted; these keys
// are written first, in this order, so a record reads as the game declares it.
constexpr const char* kKeyOrder[] = {"moveDirection", "directionSense"};

// Declared ahead because objects and values call each other to any depth of nesting.
void Append(std::string& text, const json& value);

// Writes the preferred keys first and the rest in their sorted order. Sorted, directionSense would
// come before moveDirection; here {"a":1,"directionSense":1,"moveDirection":"Vertical"} comes out
// with moveDirection first, then directionSense, then a.
void AppendObject(std::string& text, const json& object) {
    text += '{';
    bool first = true;
    auto member = [&](const std::string& key, const json& value) {
        if (!first) text += ',';
        first = false;
        Append(text, json(key));
        text += ':';
        Append(text, value);
    };
    for (const char* key : kKeyOrder)
        if (auto it = object.find(key); it != object.end()) member(key, *it);
    // The second pass must skip what the first one wrote, or the object would hold those keys
    // twice.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool placed = false;
        for (const char* key : kKeyOrder) placed = placed || it.key() == key;
        if (!placed) member(it.key(), it.value());
    }
    text += '}';
}

// Arrays are walked here and not dumped whole, because an object inside one needs the key order
// too. Simple values go to dump, which keeps UTF-8 text as it is and replaces invalid bytes
// instead of throwing.
void Append(std::string& text, const json& value) {
    if (value.is_object()) {
        AppendObject(text, value);
    } else if (value.is_array()) {
        text += '[';
        for (size_t i = 0; i < value.size(); ++i) {
            if (i) text += ',';
            Append(text, value[i]);
        }
        text += ']';
    } else {
        // A log line or a name with a stray byte must not stop the trace.
        text += value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

// Leaves the object open, as in {"f":12,"t":0.2 with no closing brace; the caller adds its members
// and closes it. The time goes through JSON because std::to_string would cut it to six decimals.
std::string Stamp(std::int64_t frame, double time) {
    std::string text = "{\"f\":" + std::to_string(frame) + ",\"t\":";
    Append(text, json(time));
    return text;
}

// Broadcasts and log lines can come while no scene is current; they are stamped with zeros.
void SceneStamp(std::int64_t& frame, double& time) {
    engine::Scene* scene = engine::Scene::CurrentOrNull();
    frame = scene ? scene->clock.frameCount : 0;
    time = scene ? scene->clock.time : 0;
}

// Registers the pointer type itself, so a null argument can be shown as JSON null before anything
// is read through it.
template <class T>
void RegisterObjectName(engine::EventFormatters& formatters) {
    formatters.Register<T*>([](T* const& thing) -> json {
        if (!thing) return nullptr;
        return thing->Object().name;
    });
}

}  // namespace

// Both callbacks capture this object, so it must outlive its hooks; the destructor removes them.
EventTrace::EventTrace(std::ostream& out, bool verbose) : out_(out), verbose_(verbose) {
    engine::SetJsonObserver(TraceFormatters(), [this](std::string_view name, const std::vector<json>& args) {
        std::string event = std::string(name) + json(args).dump();
        // Only a lock-input broadcast can count as a repeat; any other event is written even when
        // it equals the one before.
        const bool repeat = name == Message::LockInput.name && event == previousEvent_;
        // Stored for dropped and written events alike. Of three equal lock broadcasts in a row
        // only the first is written, but another event in between makes the next lock appear
        // again.
        previousEvent_ = std::move(event);
        if (repeat && !verbose_) return;
        std::int64_t frame;
        double time;
        SceneStamp(frame, time);
        Write(EventLine(frame, time, name, args));
    });
    engine::Log::SetListener([this](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Debug && !verbose_) return;
        std::int64_t frame;
        double time;
        SceneStamp(frame, time);
        Write(LogLine(frame, time, text));
    });
}

// The hooks go first, so that no callback can reach a trace being destroyed; then the buffered
// lines are pushed out.
EventTrace::~EventTrace() {
    engine::Bus().SetObserver(nullptr);
    engine::Log::SetListener(nullptr);
    out_.flush();
}

// Ends the line without flushing, which would be costly at several events a frame.
void EventTrace::Write(const std::string& line) {
    out_ << line << '\n';
}

std::string EventTrace::EventLine(std::int64_t frame, double time, std::string_view name,
                                  const std::vector<json>& args) {
    std::string text = Stamp(frame, time) + ",\"event\":";
    Append(text, json(std::string(name)));
    text += ",\"args\":[";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ',';
        Append(text, args[i]);
    }
    // Closes the argument list and the object that Stamp opened.
    return text + "]}";
}

// JSON quoting escapes a line break inside the message, so one message stays one line of the
// trace.
std::string EventTrace::LogLine(std::int64_t frame, double time, std::string_view text) {
    std::string line = Stamp(frame, time) + ",\"log\":";
    Append(line, json(std::string(text)));
    return line + "}";
}

// Builds a new set on each call, so a caller can add to its copy without affecting another.
engine::EventFormatters TraceFormatters() {
    engine::EventFormatters formatters;
    RegisterMessageFormatters(formatters);
    RegisterObjectName<Node>(formatters);
    RegisterObjectName<BoardSlot>(formatters);
    RegisterObjectName<Board>(formatters);
    formatters.Register<std::shared_ptr<InputData>>(
        [](const std::shared_ptr<InputData>& record) -> json {
            if (!record) return nullptr;
            // Each inner pair begins with a string, which makes nlohmann build an object from this
            // list and not an array.
            return {{"moveDirection",
                     record->moveDirection == MoveDirection::Vertical ? "Vertical" : "Horizontal"},
                    {"directionSense", record->directionSense}};
        });
    // The screen types are listed by hand, because C++ offers no way to walk an enum; a new type
    // must be added here to be registered by name.
    std::vector<std::pair<GUIScreenType, std::string>> screens;
    for (GUIScreenType type :
         {GUIScreenType::GameplayWhite, GUIScreenType::GameoverWin, GUIScreenType::GameoverLoseWhite,
          GUIScreenType::CoinsCollection, GUIScreenType::Reshuffle, GUIScreenType::Tutorial,
          GUIScreenType::GameplayBlack, GUIScreenType::GameoverLoseBlack,
          GUIScreenType::GameoverLoseBlackTutorial, GUIScreenType::Example})
        screens.emplace_back(type, ToString(type));
    formatters.RegisterEnumNames<GUIScreenType>(std::move(screens));
    return formatters;
}

}  // namespace game
