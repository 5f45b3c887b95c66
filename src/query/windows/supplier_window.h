#pragma once
// frmSea_Supplier ("供应商查询..."): suppliers by country, region, currency and payment method
// over v_M_Supplier_Sea, with the output fields chosen in the chooser (rules "v_M_Supplier_Sea");
// the result opens in the viewer (预览) or goes to a workbook (Excel). Statements run on the
// context's connection; the buttons report failures in a message box and raise nothing.
#include <memory>
#include <optional>
#include <string>

#include "forms/form.h"
#include "host/window_context.h"
#include "rules/ctl_rules_of_sea.h"

namespace talvex {

class frmSea_Supplier : public forms::Form {
 public:
  explicit frmSea_Supplier(WindowContext context);
  ~frmSea_Supplier() override;

  // The statement of both buttons; empty text when no output field is chosen.
  std::optional<std::string> GetSQL() override { return Statement(); }
  std::string Statement();

  forms::TabStrip& SSTab1() const { return *strip_; }
  ctlRulesOfSea& ctlRules() const { return *chooser_; }
  forms::TextBox& txtCountry() const { return *boxes_[0]; }
  forms::TextBox& txtRegion() const { return *boxes_[1]; }
  forms::TextBox& txtMoneyType() const { return *boxes_[2]; }
  forms::TextBox& txtPayType() const { return *boxes_[3]; }

  // --- handlers
  void cmdOK_Click();
  void cmdExcel_Click();
  void cmdNo_Click() { Close(); }

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  void Build();
  // Opens the statement; nullopt (after telling the user) when there is nothing to show.
  std::optional<db::Recordset> OpenResult();

  WindowContext context_;
  forms::TabStrip* strip_ = nullptr;
  forms::TextBox* boxes_[4] = {};
  std::unique_ptr<ctlRulesOfSea> chooser_;
};

}  // namespace talvex
