#include "forms/script.h"

#include <ostream>
#include <sstream>

#include "util/error.h"
#include "util/text.h"
#include "forms/form.h"

namespace talvex::forms {

namespace {

std::vector<std::string> SplitWords(const std::string& line, std::string* rest_after_second) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    if (w.size() == 2 && rest_after_second) *rest_after_second = line.substr(i);
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

std::string Unescape(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[i + 1];
      if (n == 't') r += '\t', ++i;
      else if (n == 'n') r += '\n', ++i;
      else if (n == '\\') r += '\\', ++i;
      else r += s[i];
    } else {
      r += s[i];
    }
  }
  return r;
}

bool IsInt(const std::string& s) {
  if (s.empty()) return false;
  size_t start = s[0] == '-' ? 1 : 0;
  return start < s.size() && s.find_first_not_of("0123456789", start) == std::string::npos;
}

std::string Escape(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\t') r += "\\t";
    else if (c == '\n') r += "\\n";
    else r += c;
  }
  return r;
}

}  // namespace

std::string DumpControl(const Control& c) {
  std::ostringstream o;
  if (auto* l = dynamic_cast<const ListBox*>(&c)) {
    for (int i = 0; i < l->ListCount(); ++i)
      o << (l->Selected(i) ? "*" : "") << Escape(l->List(i)) << "\n";
  } else if (auto* cb = dynamic_cast<const ComboBox*>(&c)) {
    for (int i = 0; i < cb->ListCount(); ++i) o << Escape(cb->List(i)) << "\n";
  } else if (auto* lv = dynamic_cast<const ListView*>(&c)) {
    for (int k = 0; k < lv->ColumnCount(); ++k) o << (k ? "\t" : "") << lv->ColumnAt(k).caption;
    o << "\n";
    for (int r = 0; r < lv->ItemCount(); ++r) {
      if (lv->CheckBoxes()) o << (lv->ItemAt(r).checked ? "[x] " : "[ ] ");
      for (int k = 0; k < std::max(1, lv->ColumnCount()); ++k) o << (k ? "\t" : "") << lv->Cell(r, k);
      o << "\n";
    }
  } else if (auto* g = dynamic_cast<const Grid*>(&c)) {
    for (int r = 0; r < g->Rows(); ++r) {
      for (int k = 0; k < g->Cols(); ++k) o << (k ? "\t" : "") << Escape(g->TextMatrix(r, k));
      o << "\n";
    }
  } else if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    o << Escape(t->Text()) << "\n";
  }
  return o.str();
}

ScriptDriver::ScriptDriver(std::string script, Ui& ui, std::ostream& out) : ui_(ui), out_(out) {
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
}

void ScriptDriver::Fail(const std::string& what) const {
  throw Error(kErrGeneric, "script", "line " + std::to_string(pos_) + ": " + what);
}

void ScriptDriver::Run() {
  while (!AtEnd()) {
    std::string line = lines_[pos_++];
    auto words = SplitWords(std::string(TrimBlanks(line)), nullptr);
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "print") {
      out_ << std::string(TrimBlanks(std::string(TrimBlanks(line)).substr(5))) << "\n";
      continue;
    }
    if (words[0] == "answer" || words[0] == "expect" || words[0] == "expect-none") {
      // These work without a form too.
      std::string rest;
      auto w = SplitWords(std::string(TrimBlanks(line)), &rest);
      Form host("host");
      Execute(host, w, rest);
      continue;
    }
    if (!host_command || !host_command(words)) Fail("no window is open for: " + line);
  }
}

void ScriptDriver::Drive(Form& form) {
  while (!AtEnd() && !form.Closed()) {
    std::string line = std::string(TrimBlanks(lines_[pos_++]));
    std::string rest;
    auto words = SplitWords(line, &rest);
    if (words.empty() || words[0][0] == '#') continue;
    Execute(form, words, rest);
  }
}

void ScriptDriver::Execute(Form& form, const std::vector<std::string>& w, const std::string& rest) {
  const std::string& cmd = w[0];
  auto control = [&](size_t i) -> Control& {
    if (w.size() <= i) Fail(cmd + ": a control name is missing");
    Control* c = form.FindByFullName(w[i]);
    if (!c) Fail("no control " + w[i] + " on " + form.name());
    return *c;
  };
  auto as = [&]<class T>(Control& c, T*) -> T& {
    auto* t = dynamic_cast<T*>(&c);
    if (!t) Fail(c.FullName() + " is a " + c.TypeName() + ", which has no " + cmd);
    return *t;
  };
  auto number = [&](size_t i) {
    if (w.size() <= i || !IsInt(w[i])) Fail(cmd + ": a number is missing");
    return std::stoi(w[i]);
  };

  if (cmd == "text") {
    Control& c = control(1);
    std::string text = Unescape(rest);
    if (auto* t = dynamic_cast<TextBox*>(&c)) t->UserType(text);
    else as(c, static_cast<ComboBox*>(nullptr)).UserType(text);
  } else if (cmd == "pick") {
    ComboBox& cb = as(control(1), static_cast<ComboBox*>(nullptr));
    std::string what = Unescape(rest);
    int index = -1;
    if (IsInt(what)) {
      index = std::stoi(what);
    } else {
      for (int i = 0; i < cb.ListCount() && index < 0; ++i)
        if (cb.List(i) == what) index = i;
      for (int i = 0; i < cb.ListCount() && index < 0; ++i)
        if (cb.List(i).starts_with(what)) index = i;
    }
    if (index < 0 || index >= cb.ListCount()) Fail("no item " + what + " in " + cb.FullName());
    cb.UserPick(index);
  } else if (cmd == "check") {
    as(control(1), static_cast<CheckBox*>(nullptr)).UserSet(number(2) != 0);
  } else if (cmd == "date") {
    auto d = w.size() > 2 ? db::DateTime::Parse(w[2]) : std::nullopt;
    if (!d) Fail("date: YYYY-MM-DD expected");
    as(control(1), static_cast<DatePicker*>(nullptr)).UserSetDate(*d);
  } else if (cmd == "select") {
    ListBox& l = as(control(1), static_cast<ListBox*>(nullptr));
    std::vector<int> lines;
    for (size_t i = 2; i < w.size(); ++i) lines.push_back(number(i));
    l.UserSelect(lines);
  } else if (cmd == "tick") {
    ListView& lv = as(control(1), static_cast<ListView*>(nullptr));
    int row = number(2);
    lv.UserCheckItem(row, w.size() > 3 ? number(3) != 0 : true);
  } else if (cmd == "item") {
    as(control(1), static_cast<ListView*>(nullptr)).UserClickItem(number(2));
  } else if (cmd == "column") {
    as(control(1), static_cast<ListView*>(nullptr)).UserClickColumn(number(2));
  } else if (cmd == "click") {
    Control& c = control(1);
    if (auto* b = dynamic_cast<Button*>(&c)) b->UserPress();
    else if (auto* k = dynamic_cast<CheckBox*>(&c)) k->UserToggle();
    else c.UserClick();
  } else if (cmd == "dblclick") {
    control(1).UserDblClick();
  } else if (cmd == "button") {
    as(control(1), static_cast<ToolBar*>(nullptr)).UserClickButton(number(2));
  } else if (cmd == "key") {
    control(1).UserKeyDown(number(2));
  } else if (cmd == "focus") {
    control(1).SetFocus();
  } else if (cmd == "tab") {
    TabStrip* strip = nullptr;
    int index;
    if (w.size() > 2) {
      strip = &as(control(1), static_cast<TabStrip*>(nullptr));
      index = number(2);
    } else {
      for (const auto& c : form.Controls())
        if (!strip) strip = dynamic_cast<TabStrip*>(c.get());
      if (!strip) Fail("no tab strip on " + form.name());
      index = number(1);
    }
    strip->UserSelectTab(index);
  } else if (cmd == "cell") {
    as(control(1), static_cast<Grid*>(nullptr)).UserSelectCell(number(2), number(3));
  } else if (cmd == "answer") {
    std::string a = w.size() > 1 ? AsciiLower(w[1]) : "";
    if (a == "yes") ui_.QueueAnswer(MsgResult::Yes);
    else if (a == "no") ui_.QueueAnswer(MsgResult::No);
    else if (a == "ok") ui_.QueueAnswer(MsgResult::Ok);
    else if (a == "cancel") ui_.QueueAnswer(MsgResult::Cancel);
    else if (a == "retry") ui_.QueueAnswer(MsgResult::Retry);
    else Fail("answer: yes, no, ok, cancel or retry");
  } else if (cmd == "expect" || cmd == "expect-none") {
    const auto& msgs = ui_.Messages();
    std::string want = Unescape(w.size() > 1 ? w[1] + (rest.empty() ? "" : " " + rest) : "");
    bool found = false;
    std::string seen;
    for (size_t i = messages_seen_; i < msgs.size(); ++i) {
      seen += "[" + msgs[i].text + "] ";
      if (cmd == "expect" && msgs[i].text.find(want) != std::string::npos) found = true;
    }
    size_t count = msgs.size() - messages_seen_;
    messages_seen_ = msgs.size();
    if (cmd == "expect" && !found) Fail("expected a message with \"" + want + "\", saw " + (seen.empty() ? "none" : seen));
    if (cmd == "expect-none" && count) Fail("expected no message, saw " + seen);
  } else if (cmd == "dump") {
    out_ << DumpControl(control(1));
  } else if (cmd == "sql") {
    auto sql = form.GetSQL();
    if (!sql) Fail(form.name() + " has no statement");
    out_ << *sql << "\n";
  } else if (cmd == "caption") {
    out_ << form.Caption() << "\n";
  } else if (cmd == "resize") {
    form.SetSize(number(1), number(2));
    form.NotifyResize();
  } else if (cmd == "screenshot") {
    if (w.size() < 2) Fail("screenshot: a file name is missing");
    if (!ui_.Screenshot(form, w[1])) Fail("screenshot: no picture here (run with the Qt view)");
  } else if (cmd == "print") {
    out_ << Unescape(w.size() > 1 ? w[1] + (rest.empty() ? "" : " " + rest) : "") << "\n";
  } else if (cmd == "close") {
    form.Close();
  } else {
    Fail("unknown command " + cmd);
  }
}

}  // namespace talvex::forms
