// The event trace (--trace): one JSON object a line for every broadcast on the bus and every log
// line, stamped with the frame counter and the game time of the running scene. Nothing in a line
// depends on the machine or the hour, so a seeded run writes the same trace byte for byte.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/log.h"
#include "engine/events/event_json.h"

namespace game {

class EventTrace {
public:
    // Starts writing to `out` (which must outlive the trace): takes the bus's observer and the log's
    // listener. Its observer shows the game's arguments through TraceFormatters(), its own copy: they
    // end with the trace and reach no other observer.
    // Without `verbose` it leaves out debug log lines and an "OnLockInput" that repeats the one
    // broadcast just before it (the drag controller sends one every frame while locked).
    explicit EventTrace(std::ostream& out, bool verbose = false);
    // Gives both hooks back.
    ~EventTrace();
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    // {"f":F,"t":T,"event":NAME,"args":[...]}
    static std::string EventLine(std::int64_t frame, double time, std::string_view name,
                                 const std::vector<nlohmann::json>& args);
    // {"f":F,"t":T,"log":TEXT}
    static std::string LogLine(std::int64_t frame, double time, std::string_view text);

private:
    void Write(const std::string& line);

    std::ostream& out_;
    bool verbose_;
    std::string previousEvent_;  // the last broadcast, as its name and arguments
};

// How the trace shows the game's arguments: a scene thing (piece, slot, board) as its scene object's
// name or null, the drag line record as {"moveDirection":...,"directionSense":...}, the game's enums
// by name.
engine::EventFormatters TraceFormatters();

}  // namespace game
