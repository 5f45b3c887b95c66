#pragma once
// The demo host's launcher window: lists the query modules and opens one through clsMain, exactly
// as a host program does. The user box starts at `user` (the line of m_User with that number, or
// the number as typed when no line has it). A module without a window says so instead of opening
// nothing. `host` and `connection` must outlive the window.
#include "entry/cls_main.h"
#include "forms/form.h"

namespace talvex::demo {

class Launcher : public forms::Form {
 public:
  Launcher(clsMain& host, db::Connection& connection, const std::string& database,
           const std::string& user);
  void OpenSelected();

 protected:
  void Form_Load() override;

 private:
  clsMain& host_;
  db::Connection& connection_;
  std::string first_user_;
  forms::ListView* list_;
  forms::ComboBox* user_;
};

}  // namespace talvex::demo
