#pragma once
// The material page: materials by category, class number, code and the remark fields of their
// class, ticked in a list view; the ticked ones reach the statement through a temporary table.
#include <array>

#include "query/pages/page.h"
#include "rules/csql.h"

namespace talvex {

class MaterialPage : public ConditionPage {
 public:
  using ConditionPage::ConditionPage;
  void Build(forms::Frame& frame) override;
  void Load() override;
  std::string Fragment() override;

  forms::ListView& List() const { return *lvw_; }

 private:
  forms::ListView* lvw_ = nullptr;
  std::array<cSQL, 11> RemarkChoices;
};

}  // namespace talvex
