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

namespace game {

class EventTrace {
public:
    // Starts writing to `out` (which must outlive the trace): takes the bus's observer and the log's
    // listener, and teaches the bus the game's argument formats (RegisterTraceFormatters).
    explicit EventTrace(std::ostream& out);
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
};

// How the trace shows the game's arguments: a scene thing (piece, slot, board) as its scene object's
// name or null, the drag line record as {"moveDirection":...,"directionSense":...}, the game's enums
// by name. Safe to call more than once.
void RegisterTraceFormatters();

}  // namespace game
