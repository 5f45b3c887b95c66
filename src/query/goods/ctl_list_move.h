#pragma once
// ctlListMove: a pair of lists, every item offered on the left and the chosen items on the right,
// with the move buttons between them and the ordering buttons beside the chosen list. A composite
// control of the forms toolkit: its parts are controls of the host form inside a borderless
// frame, named "<name>.lstAll", "<name>.cmdRightOne" and so on. With a caption set, line 0 of
// both lists is the caption line: it is never moved, chosen or passed on. Moves never fail.
#include <functional>
#include <string>

#include "forms/form.h"

namespace talvex {

class ctlListMove {
 public:
  // Builds the parts in `host` at the given place (twips), inside `container`.
  ctlListMove(forms::Form& host, const std::string& name, forms::Control* container, long left,
              long top, long width, long height);

  // --- properties
  forms::ListBox& ListAll() const { return *lstAll_; }
  forms::ListBox& ListSelected() const { return *lstSelected_; }
  const std::string& ListCaption() const { return caption_; }
  // Stores the caption and adds it as a line at the end of both lists.
  void ListCaption(const std::string& caption);
  void HScrollWidth(int16_t pixels);
  bool MultiRecord() const { return multi_; }
  void MultiRecord(bool multi);
  forms::Frame& surface() const { return *surface_; }
  forms::Button& cmdRightOne() const { return *cmdRightOne_; }
  forms::Button& cmdRightAll() const { return *cmdRightAll_; }
  forms::Button& cmdLeftOne() const { return *cmdLeftOne_; }
  forms::Button& cmdLeftAll() const { return *cmdLeftAll_; }
  forms::Button& cmdUp() const { return *cmdUp_; }
  forms::Button& cmdDown() const { return *cmdDown_; }

  // Raised after every move between the lists.
  std::function<void()> on_change;

  // --- handlers
  void cmdRightOne_Click();
  void cmdRightAll_Click();
  void cmdLeftOne_Click();
  void cmdLeftAll_Click();
  void cmdUp_Click();
  void cmdDown_Click();
  void UserControl_Resize();

 private:
  bool CaptionSet() const;
  void Changed() {
    if (on_change) on_change();
  }

  forms::Frame* surface_;
  forms::Label *lblAll_, *lblSelected_;
  forms::ListBox *lstAll_, *lstSelected_;
  forms::Button *cmdRightOne_, *cmdRightAll_, *cmdLeftOne_, *cmdLeftAll_, *cmdUp_, *cmdDown_;
  bool multi_ = false;
  std::string caption_;
};

}  // namespace talvex
