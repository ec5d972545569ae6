// Every event of game/core/message.h with the files that send it and the files that hear it, read
// from the sources. Each event has both sides, except the few the game declares with one side or
// none (the table below says which and why): a listener nobody can reach, or a new event sent into
// the void, fails here with the whole listing. Tests may not stand in for a sender the game lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Sides { Both, SentOnly, DeclaredOnly };

// The events that do not have both sides, and why.
const std::map<std::string, std::pair<Sides, const char*>> kOneSided = {
    {"OnLockInputAxis",
     {Sides::SentOnly,
      "the axis a tutorial step demonstrates, for the trace; the drag controller obeys no axis"}},
    {"GUIPanelChange", {Sides::DeclaredOnly, "a name kept from the design; never sent, never heard"}},
    {"OnUserNodePickedUp",
     {Sides::DeclaredOnly,
      "the drag controller announces a pick-up as OnBoardSlotSelected; nothing sends this"}},
};

struct Wiring {
    std::set<std::string> senders;
    std::set<std::string> listeners;
};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsIdentifier(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The event constants of the Message holder: `Event<...> Name{"..."}` and the declared-only names.
std::vector<std::string> EventConstants(const std::string& header) {
    std::vector<std::string> names;
    std::istringstream lines(header);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("static constexpr") == std::string::npos) continue;
        std::size_t end = line.find('{');
        if (end == std::string::npos) end = line.find('=');
        if (end == std::string::npos) continue;
        while (end > 0 && !IsIdentifier(line[end - 1])) --end;
        std::size_t begin = end;
        while (begin > 0 && IsIdentifier(line[begin - 1])) --begin;
        names.push_back(line.substr(begin, end - begin));
    }
    return names;
}

// The call a `Message::Name` argument sits in when it is the call's first argument: "Broadcast",
// "Listen", "Subscribe", "Unsubscribe"; empty for any other use (a name compared, a comment).
std::string CallOf(const std::string& text, std::size_t at) {
    std::size_t i = at;
    static const std::string kNamespace = "game::";
    if (i >= kNamespace.size() && text.compare(i - kNamespace.size(), kNamespace.size(), kNamespace) == 0)
        i -= kNamespace.size();
    auto skipSpace = [&] {
        while (i > 0 && std::isspace(static_cast<unsigned char>(text[i - 1]))) --i;
    };
    skipSpace();
    if (i == 0 || text[i - 1] != '(') return "";
    --i;
    skipSpace();
    if (i > 0 && text[i - 1] == '>') {  // Broadcast<BoardSlot*>(...)
        int depth = 0;
        do {
            --i;
            if (text[i] == '>') ++depth;
            if (text[i] == '<') --depth;
        } while (i > 0 && depth > 0);
        skipSpace();
    }
    std::size_t end = i;
    while (i > 0 && IsIdentifier(text[i - 1])) --i;
    return text.substr(i, end - i);
}

// For each file under `root` (relative names), the events it sends and hears.
void Scan(const fs::path& root, const fs::path& base, std::map<std::string, Wiring>& wiring) {
    static const std::string kMessage = "Message::";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = Read(entry.path());
        const std::string file = fs::relative(entry.path(), base).generic_string();
        for (std::size_t at = text.find(kMessage); at != std::string::npos;
             at = text.find(kMessage, at + 1)) {
            std::size_t end = at + kMessage.size();
            while (end < text.size() && IsIdentifier(text[end])) ++end;
            const std::string name = text.substr(at + kMessage.size(), end - at - kMessage.size());
            auto it = wiring.find(name);
            if (it == wiring.end()) continue;
            const std::string call = CallOf(text, at);
            if (call == "Broadcast") it->second.senders.insert(file);
            if (call == "Listen" || call == "Subscribe") it->second.listeners.insert(file);
        }
    }
}

std::string List(const std::set<std::string>& files) {
    std::string text;
    for (const std::string& f : files) text += (text.empty() ? "" : ", ") + f;
    return text.empty() ? "-" : text;
}

std::string Listing(const std::vector<std::string>& names, const std::map<std::string, Wiring>& wiring) {
    std::string text;
    for (const std::string& name : names) {
        const Wiring& w = wiring.at(name);
        text += "  " + name + "\n    sent by:  " + List(w.senders) + "\n    heard by: " + List(w.listeners) +
                "\n";
    }
    return text;
}

class EventsWiring : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path source(MERGELINE_SOURCE_DIR);
        names = EventConstants(Read(source / "game/core/message.h"));
        for (const std::string& name : names) game[name];
        for (const std::string& name : names) tests[name];
        Scan(source / "game", source / "game", game);
        Scan(source / "tests/game", source / "tests/game", tests);
    }

    std::vector<std::string> names;
    std::map<std::string, Wiring> game;   // files relative to game/
    std::map<std::string, Wiring> tests;  // files relative to tests/game/
};

TEST_F(EventsWiring, EveryEventHasASenderAndAListenerInTheGameUnlessDeclaredOtherwise) {
    ASSERT_GT(names.size(), 20u) << "the constants of game/core/message.h were not found";
    for (const auto& [name, sides] : kOneSided)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << name << " is no event any more";
    std::string faults;
    for (const std::string& name : names) {
        const Wiring& w = game.at(name);
        // The play tools (game/tools) hear events to drive and report games: no side of the game's own.
        std::set<std::string> listeners;
        for (const std::string& f : w.listeners)
            if (f.rfind("tools/", 0) != 0) listeners.insert(f);
        auto declared = kOneSided.find(name);
        const Sides expected = declared == kOneSided.end() ? Sides::Both : declared->second.first;
        const bool sent = !w.senders.empty(), heard = !listeners.empty();
        const bool holds = expected == Sides::Both       ? sent && heard
                           : expected == Sides::SentOnly ? sent && !heard
                                                         : !sent && w.listeners.empty();
        if (!holds)
            faults +=
                "  " + name + ": sent " + (sent ? "yes" : "no") + ", heard " + (heard ? "yes" : "no") +
                (declared == kOneSided.end() ? ""
                                             : std::string(" (declared: ") + declared->second.second + ")") +
                "\n";
    }
    EXPECT_EQ(faults, "") << "events wired otherwise than declared:\n"
                          << faults << "the wiring:\n"
                          << Listing(names, game);
}

TEST_F(EventsWiring, TestsBroadcastOnlyEventsTheGameSendsItself) {
    std::string faults;
    for (const std::string& name : names) {
        const std::set<std::string>& inTests = tests.at(name).senders;
        if (!inTests.empty() && game.at(name).senders.empty())
            faults += "  " + name + " (broadcast by " + List(inTests) + ")\n";
    }
    EXPECT_EQ(faults, "") << "a test stands in for a sender the game does not have:\n" << faults;
}

}  // namespace
