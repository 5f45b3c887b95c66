#pragma once
// frmSea_PMC_Pay ("付款单查询") and frmSea_PMC_Fee ("费用单查询"): one small dialog with two
// parameter sets. Conditions (three date ranges, approved / not approved, the item box),
// suppliers and output fields on three tabs; one statement over the window's view, shown in the
// viewer (预览) or written to a workbook (Excel). Errors of either button are shown in a message
// box; the window stays open.
#include <memory>
#include <optional>
#include <string>

#include "db/recordset.h"
#include "forms/form.h"
#include "host/window_context.h"
#include "query/frame/catalog.h"
#include "query/pages/page.h"
#include "rules/ctl_rules_of_sea.h"

namespace talvex {

// What tells the two windows apart.
struct PmcWindow {
  int number;
  const char* name;       // frmSea_PMC_Pay
  const char* caption;    // window caption and export title
  const char* add_date;   // 开单日期
  const char* pay_date;   // 付款日期
  const char* post_date;  // 审核日期
  const char* item_column;
  const char* item_dictionary;
  const char* item_label;
  const char* view;  // also the chooser's rule name
};

const PmcWindow& PmcPayWindow();
const PmcWindow& PmcFeeWindow();

class PmcQueryForm : public forms::Form {
 public:
  PmcQueryForm(const PmcWindow& window, WindowContext context);
  ~PmcQueryForm() override;

  // The statement of both buttons.
  std::optional<std::string> GetSQL() override;

  const PmcWindow& window() const { return window_; }
  forms::TabStrip& SSTab1() { return *strip_; }
  ctlRulesOfSea& ctlRules() { return *chooser_; }
  forms::ListBox& lstProd(int i) { return Get<forms::ListBox>("lstProd", i); }
  forms::Button& cmdMove(int i) { return Get<forms::Button>("cmdMove", i); }
  forms::ComboBox& cmbPayType() { return Get<forms::ComboBox>("cmbPayType"); }
  // The last result shown or exported.
  const std::optional<db::Recordset>& LastResult() const { return last_; }

  // --- handlers
  void cmdMove_Click(int index);
  void cmdPreview_Click();
  void cmdExcel_Click();
  void cmdNo_Click() { Close(); }

 protected:
  void Form_Load() override;
  void Form_Unload() override;

 private:
  void BuildSupplierTab(forms::Frame& page);
  void EnableMoves();
  // Runs the statement; nullopt (after telling the user) when it gives no row.
  std::optional<db::Recordset> OpenResult();

  const PmcWindow& window_;
  WindowContext context_;
  DocWindow row_;
  forms::TabStrip* strip_ = nullptr;
  std::unique_ptr<ConditionPage> conditions_;
  std::unique_ptr<ctlRulesOfSea> chooser_;
  std::optional<db::Recordset> last_;
};

}  // namespace talvex
