/*
 * Builds a test dialog whose constructor lays out a two-page tab strip holding a text box, a
 * combo, three indexed check boxes and a list, plus default and cancel buttons. The handlers
 * append event names to `clicks`, so a test can check which events fired and in what order. Enter
 * in the text box is swallowed and passed on as a Tab. GetSQL builds a filter from the text box's
 * contents, and cmdOK_Click asks a yes/no question through the form's ui.
 */
#pragma once
// Small forms for the toolkit's tests.
#include <string>
#include <vector>

#include "forms/form.h"

namespace talvex::testing {

// A dialog with a text box, a combo, a list, a check box array, a tab strip and OK/Cancel.
class SampleDialog : public forms::Form {
 public:
  SampleDialog() : Form("frmSample") {
    SetCaption("物料查询");
    SetInnerSize(7200, 4800);
    strip = &Add<forms::TabStrip>("SSTab1");
    strip->Move(120, 120, 6900, 3600);
    strip->SetTabs(2);
    strip->SetTabCaption(0, "条件");
    strip->SetTabCaption(1, "结果");
    txtName = &Add<forms::TextBox>("txtName");
    txtName->Move(240, 600, 2000, 300);
    txtName->SetContainer(strip, 0);
    cmbType = &Add<forms::ComboBox>("cmbType");
    cmbType->Move(240, 1000, 2000, 300);
    cmbType->SetContainer(strip, 0);
    for (int i = 0; i < 3; ++i) {
      auto& c = Add<forms::CheckBox>("chkSelect", i);
      // Each box sits 360 below the last, so box 2 is at top 1320.
      c.Move(2600, 600 + i * 360, 1500, 300);
      c.SetCaption("选项" + std::to_string(i));
      c.SetContainer(strip, 0);
      // i is captured by value, so each box logs its own index: the third logs "chkSelect(2)".
      c.on_click = [this, i] { clicks.push_back("chkSelect(" + std::to_string(i) + ")"); };
    }
    lstAll = &Add<forms::ListBox>("lstAll");
    // It shares txtName's position without clashing because it is on page 1 of the strip, not page
    // 0.
    lstAll->Move(240, 600, 3000, 2000);
    lstAll->SetContainer(strip, 1);
    cmdOK = &Add<forms::Button>("cmdOK");
    cmdOK->SetCaption("确定(&O)");
    cmdOK->SetDefault(true);
    cmdOK->Move(4200, 3900, 1200, 400);
    cmdCancel = &Add<forms::Button>("cmdCancel");
    cmdCancel->SetCaption("取消(&C)");
    cmdCancel->SetCancel(true);
    cmdCancel->Move(5600, 3900, 1200, 400);

    txtName->on_change = [this] { clicks.push_back("txtName.Change"); };
    txtName->on_keydown = [this](int& key, int) {
      if (key == forms::kKeyReturn) {
        key = 0;  // Enter moves on, as Tab would
        ui().SendTab(*this);
      }
    };
    txtName->on_lost_focus = [this] { clicks.push_back("txtName.LostFocus"); };
    cmbType->on_click = [this] { clicks.push_back("cmbType.Click:" + cmbType->Text()); };
    lstAll->on_dblclick = [this] { clicks.push_back("lstAll.DblClick"); };
    cmdOK->on_click = [this] { cmdOK_Click(); };
    cmdCancel->on_click = [this] { Close(); };
  }
  std::optional<std::string> GetSQL() override {
    // An empty text box gives the pattern '%%'.
    return "Select * From v_Material Where Name Like '%" + txtName->Text() + "%'";
  }

  void cmdOK_Click() {
    clicks.push_back("cmdOK.Click");
    if (ui().MsgBox("是否继续查询？", forms::MsgButtons::YesNo, forms::MsgIcon::Question) ==
        forms::MsgResult::Yes)
      answered_yes = true;
  }

  // These are set once in the constructor from the references Add returns.
  forms::TabStrip* strip;
  forms::TextBox* txtName;
  forms::ComboBox* cmbType;
  forms::ListBox* lstAll;
  forms::Button* cmdOK;
  forms::Button* cmdCancel;
  std::vector<std::string> clicks;
  bool answered_yes = false;
};

}  // namespace talvex::testing
