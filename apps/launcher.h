#pragma once
// The demo host's launcher window: lists the query modules and opens one through clsMain, exactly
// as a host program does.
#include "entry/cls_main.h"
#include "forms/form.h"

namespace talvex::demo {

class Launcher : public forms::Form {
 public:
  Launcher(clsMain& host, const std::string& database);
  void OpenSelected();

 protected:
  void Form_Load() override;

 private:
  clsMain& host_;
  forms::ListView* list_;
  forms::ComboBox* user_;
};

}  // namespace talvex::demo
