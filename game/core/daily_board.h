// Today's board: one level a day for each board size, dealt from a seed that comes from the date
// (UTC), so everyone who plays it that day gets the same board. The date is the clock's, unless a run
// sets one (the command line's --date, tests), so a day's board can be played again on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::daily_board {

// YYYY-MM-DD in UTC: the set date, else the clock's today.
std::string Today();
// Sets the date Today() answers (empty: the clock again). False, and nothing set, for a text that is
// no date of the form YYYY-MM-DD.
bool SetDate(std::string_view date);
bool IsDate(std::string_view text);

// The deal of that day's board of that size: the same number on every machine and build.
std::uint64_t Seed(std::string_view date, int columns, int rows);

// What a player passes on after the day's board: "mergeline, today's 3x3 board (2027-01-03): 1520
// points in 42 moves, highest piece 128".
std::string ShareLine(std::string_view date, std::string_view size, int score, int moves,
                      std::int64_t highest);

}  // namespace game::daily_board
