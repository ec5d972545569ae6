/*
 * Turns a clock time into local minutes since year one, and such a count back into a calendar
 * time.
 */
#include "game/persistence/player_progress.h"

#include <cmath>
#include <ctime>

namespace game {

using namespace std::chrono;

DateTime YearOne() {
    return DateTime(local_days(year(1) / January / 1).time_since_epoch());
}

double MinutesSinceYearOne(system_clock::time_point when) {
    // Rounding down keeps the fraction added back below from going negative, even before 1970.
    const auto whole = floor<seconds>(when);
    const std::time_t t = system_clock::to_time_t(whole);
    std::tm local{};
    localtime_r(&t, &local);
    const year_month_day date{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                              day(static_cast<unsigned>(local.tm_mday))};
    // Whole calendar days, so 2 January of year 1 at 01:30 gives 1440 + 60 + 30 = 1530.
    const double days = static_cast<double>((local_days(date) - local_days(year(1) / January / 1)).count());
    const double secondsIntoMinute = local.tm_sec + duration<double>(when - whole).count();
    return days * 1440.0 + local.tm_hour * 60.0 + local.tm_min + secondsIntoMinute / 60.0;
}

void PlayerProgress::FillData() {
    // A hand-edited or corrupt value must not overflow the timestamp; it only ever shows the quit time.
    constexpr double kMaxMinutes = 1e12;
    // At the limit, 1e12 minutes are 6e16 milliseconds, which still fit in 64 bits.
    if (!std::isfinite(appQuitTime) || std::fabs(appQuitTime) > kMaxMinutes) {
        appQuitDateTime = YearOne();
        return;
    }
    appQuitDateTime = YearOne() + round<milliseconds>(duration<double, std::ratio<60>>(appQuitTime));
}

}  // namespace game
