#pragma once
// Small pieces that the query windows share: date presets, the date texts of their conditions
// and the help that shows the window's keys.
#include <string>

#include "db/connection.h"
#include "db/value.h"
#include "forms/form.h"

namespace talvex {

// The same day one month earlier (the last day of that month when it is shorter).
DateTime MonthBefore(DateTime d);
// The next day.
DateTime DayAfter(DateTime d);
// Every dpkBegin picker of the form one month before the server date, every dpkEnd the server
// date. Nothing changes when the server date cannot be read as a date.
void PresetDatePickers(forms::Form& form, db::Connection& connection);
// " AND (column >= 'from' And column < 'day after to')": every document of the last day counts,
// whatever its time of day.
std::string DayRangeCondition(const std::string& column, const DateTime& from, const DateTime& to);
// 帮助(&H) of the query windows: shows the window's keys in a message box.
void ShowWindowKeys(forms::Form& form);

}  // namespace talvex
