/*
 * Calendar steps for the query windows' date conditions, the default date range taken from the
 * server date, and the key help. MonthBefore and DayAfter keep each date valid by clamping or
 * rolling over with DaysIn, which follows the Gregorian leap-year rule.
 */
#include "query/windows/window_parts.h"

#include "host/window_context.h"

namespace talvex {

namespace {
int DaysIn(int year, int month) {
  // The month must be 1 to 12; February gets one more day in a leap year.
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days[month - 1] + (month == 2 && leap);
}
}  // namespace

DateTime MonthBefore(DateTime d) {
  // January steps back to December of the year before.
  if (--d.month == 0) d.month = 12, --d.year;
  // For example, 31 March 2024 becomes 29 February 2024.
  if (d.day > DaysIn(d.year, d.month)) d.day = DaysIn(d.year, d.month);
  return d;
}

DateTime DayAfter(DateTime d) {
  if (++d.day > DaysIn(d.year, d.month)) {
    d.day = 1;
    // For example, 31 December 2023 becomes 1 January 2024.
    if (++d.month > 12) d.month = 1, ++d.year;
  }
  return d;
}

void PresetDatePickers(forms::Form& form, db::Connection& connection) {
  auto d = DateTime::Parse(GetServerDate(connection));
  if (!d) return;
  for (auto* p : form.Array<forms::DatePicker>("dpkBegin"))
    if (p) p->SetValue(MonthBefore(*d));
  for (auto* p : form.Array<forms::DatePicker>("dpkEnd"))
    if (p) p->SetValue(*d);
}

std::string DayRangeCondition(const std::string& column, const DateTime& from, const DateTime& to) {
  // For example, a range ending 29 February 2024 is closed with "<" the formatted 1 March 2024.
  return " AND (" + column + " >= '" + from.FormatDate() + "' And " + column + " < '" +
         DayAfter(to).FormatDate() + "')";
}

void ShowWindowKeys(forms::Form& form) {
  std::vector<std::string> extra = {
      "Enter：条件页中移到下一个输入项",
      "方向键 / Shift+方向键：在列表中选行（双击或 > 按钮移到另一侧）",
      "空格：按下有焦点的按钮，勾选有焦点的复选框",
  };
  // The result grid's tools (grid_tools.h): the grid has the focus after 确定.
  if (form.Find("txtFind")) {
    extra.insert(extra.end(), {"结果表格（确定后焦点在表格中）：",
                               "  Ctrl+F：查找（Enter 下一个，Shift+Enter 上一个，Esc 关闭）",
                               "  Ctrl+C：复制选中的单元格（含标题行）",
                               "  Ctrl+P：打印预览（预览中再按 Ctrl+P 打印）",
                               "  PgUp / PgDn：翻页；方向键、Shift+方向键：移动、选择单元格"});
  }
  form.ui().MsgBox(forms::KeyboardHelp(form, extra), forms::MsgButtons::Ok,
                   forms::MsgIcon::Information, "键盘操作");
}

}  // namespace talvex
