#include "query/windows/window_parts.h"

#include "host/window_context.h"

namespace talvex {

namespace {
int DaysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days[month - 1] + (month == 2 && leap);
}
}  // namespace

db::DateTime MonthBefore(db::DateTime d) {
  if (--d.month == 0) d.month = 12, --d.year;
  if (d.day > DaysIn(d.year, d.month)) d.day = DaysIn(d.year, d.month);
  return d;
}

db::DateTime DayAfter(db::DateTime d) {
  if (++d.day > DaysIn(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) d.month = 1, ++d.year;
  }
  return d;
}

void PresetDatePickers(forms::Form& form, db::Connection& connection) {
  auto d = db::DateTime::Parse(GetServerDate(connection));
  if (!d) return;
  for (auto* p : form.Array<forms::DatePicker>("dpkBegin"))
    if (p) p->SetValue(MonthBefore(*d));
  for (auto* p : form.Array<forms::DatePicker>("dpkEnd"))
    if (p) p->SetValue(*d);
}

std::string DayRangeCondition(const std::string& column, const db::DateTime& from,
                              const db::DateTime& to) {
  return " AND (" + column + " >= '" + from.FormatDate() + "' And " + column + " < '" +
         DayAfter(to).FormatDate() + "')";
}

void ShowWindowKeys(forms::Form& form) {
  std::vector<std::string> extra = {
      "Enter：条件页中移到下一个输入项",
      "方向键 / Shift+方向键：在列表中选行（双击或 > 按钮移到另一侧）",
      "空格：按下有焦点的按钮，勾选有焦点的复选框",
  };
  form.ui().MsgBox(forms::KeyboardHelp(form, extra), forms::MsgButtons::Ok,
                   forms::MsgIcon::Information, "键盘操作");
}

}  // namespace talvex
