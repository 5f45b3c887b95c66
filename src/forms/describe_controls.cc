/*
 * Renders a form's controls as text for script output. DumpControl writes one control's content as
 * TSV rows, and DescribeControls writes one line per control using the local helpers CaptionOf and
 * StateOf. Each function picks the control kind with a chain of dynamic_casts, so only the first
 * kind that matches in that order is used. Texts go through Escape so that a tab or line break
 * inside them cannot split a field or a line.
 */
#include "forms/describe_controls.h"

#include <sstream>

#include "forms/form.h"

namespace talvex::forms {

// Works byte by byte. Multi-byte UTF-8 text passes through unchanged, because none of its bytes
// equal tab, line feed or carriage return.
std::string Escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\t')
      r += "\\t";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\r')
      r += "\\r";
    else
      r += c;
  }
  return r;
}

std::string DumpControl(const Control& c) {
  std::ostringstream o;
  // Writes one line per item, with a "*" before selected items. For example, items A and B with B
  // selected give "A\n*B\n".
  if (auto* l = dynamic_cast<const ListBox*>(&c)) {
    for (int i = 0; i < l->ListCount(); ++i)
      o << (l->Selected(i) ? "*" : "") << Escape(l->List(i)) << "\n";
  } else if (auto* cb = dynamic_cast<const ComboBox*>(&c)) {
    for (int i = 0; i < cb->ListCount(); ++i) o << Escape(cb->List(i)) << "\n";
  } else if (auto* lv = dynamic_cast<const ListView*>(&c)) {
    // Writes a header line of the column captions joined by tabs, then one line per item. With no
    // columns the header line is empty.
    for (int k = 0; k < lv->ColumnCount(); ++k) o << (k ? "\t" : "") << lv->ColumnAt(k).caption;
    o << "\n";
    for (int r = 0; r < lv->ItemCount(); ++r) {
      // The check mark goes before the item's first cell, so it is not a field of its own.
      if (lv->CheckBoxes()) o << (lv->ItemAt(r).checked ? "[x] " : "[ ] ");
      // std::max makes a list view with no columns still print Cell(r, 0) for each row.
      for (int k = 0; k < std::max(1, lv->ColumnCount()); ++k)
        o << (k ? "\t" : "") << lv->Cell(r, k);
      o << "\n";
    }
  } else if (auto* g = dynamic_cast<const Grid*>(&c)) {
    // Writes every row the grid reports, with each row's cells joined by tabs.
    for (int r = 0; r < g->Rows(); ++r) {
      for (int k = 0; k < g->Cols(); ++k) o << (k ? "\t" : "") << Escape(g->TextMatrix(r, k));
      o << "\n";
    }
  } else if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    o << Escape(t->Text()) << "\n";
  } else if (auto* label = dynamic_cast<const Label*>(&c)) {
    o << Escape(label->Caption()) << "\n";
  }
  // Kinds not handled above leave the stream untouched, so the result is "".
  return o.str();
}

namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string r;
  // The separator test looks at the result built so far, so an empty leading part adds no "|". For
  // example, {"A","B"} gives "A|B", while {"", "B"} gives "B".
  for (const auto& p : parts) r += (r.empty() ? "" : "|") + Escape(p);
  return r;
}

std::string Quoted(const std::string& s) { return "\"" + Escape(s) + "\""; }

// What a person reads on the control: its caption, or the captions of its tabs or buttons.
std::string CaptionOf(const Control& c) {
  if (auto* l = dynamic_cast<const Label*>(&c)) return Escape(l->Caption());
  if (auto* k = dynamic_cast<const CheckBox*>(&c)) return Escape(k->Caption());
  if (auto* b = dynamic_cast<const Button*>(&c)) return Escape(b->Caption());
  if (auto* f = dynamic_cast<const Frame*>(&c)) return Escape(f->Caption());
  if (auto* t = dynamic_cast<const TabStrip*>(&c)) {
    std::vector<std::string> tabs;
    for (int i = 0; i < t->Tabs(); ++i) tabs.push_back(t->TabCaption(i));
    return Joined(tabs);
  }
  if (auto* tb = dynamic_cast<const ToolBar*>(&c)) {
    std::vector<std::string> buttons;
    // A tool bar button without a caption is listed by its key instead.
    for (const auto& b : tb->Buttons()) buttons.push_back(b.caption.empty() ? b.key : b.caption);
    return Joined(buttons);
  }
  if (auto* lv = dynamic_cast<const ListView*>(&c)) {
    std::vector<std::string> columns;
    for (int i = 0; i < lv->ColumnCount(); ++i) columns.push_back(lv->ColumnAt(i).caption);
    return Joined(columns);
  }
  // Other kinds give an empty caption field, so the line shows two adjacent tabs.
  return "";
}

// The state a script can act on or check: enabled, shown, where it lives, its value.
std::string StateOf(const Control& c) {
  // Every state starts with these two words, and the kind-specific words follow them.
  std::string s = c.Enabled() ? "enabled" : "disabled";
  s += c.Shown() ? " shown" : " hidden";
  // Climbs from the control through its containers. The first link whose container is a tab strip
  // and whose page is 0 or more gives the tab word, and the break keeps only that innermost strip.
  // For example, a box in a frame on page 2 of Tabs1 gives " tab=Tabs1:2".
  for (const Control* in = &c; in->Container(); in = in->Container())
    if (in->Container()->type() == ControlType::TabStrip && in->Page() >= 0) {
      s += " tab=" + in->Container()->FullName() + ":" + std::to_string(in->Page());
      break;
    }
  if (c.HasFocus()) s += " focus";
  if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    if (t->Locked()) s += " locked";
    s += " text=" + Quoted(t->Text());
  } else if (auto* cb = dynamic_cast<const ComboBox*>(&c)) {
    s += " text=" + Quoted(cb->Text()) + " items=" + std::to_string(cb->ListCount()) +
         " index=" + std::to_string(cb->ListIndex());
  } else if (auto* lb = dynamic_cast<const ListBox*>(&c)) {
    std::string selected;
    // Selected indexes are joined by commas. With nothing selected the word is "selected=" with no
    // value.
    for (int i : lb->SelectedIndexes())
      selected += (selected.empty() ? "" : ",") + std::to_string(i);
    s += " items=" + std::to_string(lb->ListCount()) + " selected=" + selected;
  } else if (auto* k = dynamic_cast<const CheckBox*>(&c)) {
    s += " value=" + std::to_string(k->Value());
  } else if (auto* d = dynamic_cast<const DatePicker*>(&c)) {
    s += " value=" + d->Value().FormatDate();
  } else if (auto* b = dynamic_cast<const Button*>(&c)) {
    if (b->Default()) s += " default";
    if (b->Cancel()) s += " cancel";
  } else if (auto* t = dynamic_cast<const TabStrip*>(&c)) {
    // Here tab= is the strip's current tab number, unlike the tab=STRIP:PAGE word above.
    // hidden-tabs is added only when at least one tab is hidden.
    s += " tab=" + std::to_string(t->Tab());
    std::string hidden;
    for (int i = 0; i < t->Tabs(); ++i)
      if (!t->TabVisible(i)) hidden += (hidden.empty() ? "" : ",") + std::to_string(i);
    if (!hidden.empty()) s += " hidden-tabs=" + hidden;
  } else if (auto* lv = dynamic_cast<const ListView*>(&c)) {
    int checked = 0;
    // Checked items are always counted, but the count is printed only when the list view shows
    // check boxes.
    for (int i = 0; i < lv->ItemCount(); ++i) checked += lv->ItemAt(i).checked ? 1 : 0;
    s += " items=" + std::to_string(lv->ItemCount()) +
         " selected=" + std::to_string(lv->SelectedItem());
    if (lv->CheckBoxes()) s += " checked=" + std::to_string(checked);
  } else if (auto* g = dynamic_cast<const Grid*>(&c)) {
    // cell= is the current row and column.
    s += " rows=" + std::to_string(g->Rows()) + " cols=" + std::to_string(g->Cols()) +
         " cell=" + std::to_string(g->Row()) + "," + std::to_string(g->Col());
  } else if (auto* p = dynamic_cast<const ProgressBar*>(&c)) {
    s += " value=" + std::to_string(p->Value);
  }
  return s;
}

}  // namespace

std::string DescribeControls(const Form& form) {
  // The form name is written unescaped, and the caption is escaped.
  std::string r = "# " + form.name() + "\t" + Escape(form.Caption()) + "\n";
  r += "# name\tkind\tcaption\tstate\n";
  // Writes one line per control, in the order of form.Controls().
  for (const auto& c : form.Controls())
    r += c->FullName() + "\t" + c->TypeName() + "\t" + CaptionOf(*c) + "\t" + StateOf(*c) + "\n";
  return r;
}

}  // namespace talvex::forms
