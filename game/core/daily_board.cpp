/*
 * Turns a UTC date and a board size into a repeatable 64-bit seed, and words a finished board for
 * sharing. Today() answers the date stored in SetDay() if there is one and reads the clock
 * otherwise. SetDate() stores only an empty text or one that passes IsDate(), so Today() need not
 * check it again.
 */
#include "game/core/daily_board.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace game::daily_board {
namespace {

std::string& SetDay() {
    static std::string day;
    return day;
}

bool Digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

bool IsDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Digits are checked before std::stoi, which throws on a text that starts with none; the
    // length test above keeps each slice full.
    if (!Digits(text.substr(0, 4)) || !Digits(text.substr(5, 2)) || !Digits(text.substr(8, 2))) return false;
    const int year = std::stoi(std::string(text.substr(0, 4)));
    const int month = std::stoi(std::string(text.substr(5, 2)));
    const int day = std::stoi(std::string(text.substr(8, 2)));
    if (month < 1 || month > 12 || day < 1) return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // February gains its leap day here: 2028-02-29 passes against 29, while 2027-02-29 fails
    // against 28.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool SetDate(std::string_view date) {
    if (!date.empty() && !IsDate(date)) return false;
    SetDay() = std::string(date);
    return true;
}

std::string Today() {
    if (!SetDay().empty()) return SetDay();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[48];
    // tm_year counts from 1900 and tm_mon from 0, so January 2027 arrives as 127 and 0.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return text;
}

// The hashed text for a 3x3 board is "mergeline daily 2027-01-03 3x3"; changing even a space in it
// changes the seeds.
std::uint64_t Seed(std::string_view date, int columns, int rows) {
    // FNV-1a over the words, then mixed: a fixed rule, the same everywhere.
    const std::string words =
        "mergeline daily " + std::string(date) + " " + std::to_string(columns) + "x" + std::to_string(rows);
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : words) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Multiplication carries bits only upwards, so these shifts fold the high half back into the
    // low one.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}

std::string ShareLine(std::string_view date, std::string_view size, int score, int moves,
                      std::int64_t highest) {
    return "mergeline, today's " + std::string(size) + " board (" + std::string(date) +
           "): " + std::to_string(score) + " points in " + std::to_string(moves) + " moves, highest piece " +
           std::to_string(highest);
}

}  // namespace game::daily_board
