#pragma once
// CtlGoods: the goods picker proper. Ten dictionary filter boxes and a goods-number search box on
// the left, a ctlListMove on the right offering the goods that match the filters. A composite
// control of the forms toolkit: its parts are controls of the host form named
// "<name>.CmbGoodsFilter(3)", "<name>.TxtGoods_No", "<name>.ctlListMove1.lstAll" and so on.
//
// A fill from a statement that fails shows the error box ("发生错误!", title "错误") and keeps the
// lines added so far. A filter change that leaves the statement as it is (blanks typed around a
// value of boxes 1 to 9, the same value picked again) runs nothing and keeps the chosen goods;
// any other filter change offers the matching goods anew and discards the chosen ones. Every text
// that goes between single quotes has its quotes doubled.
#include <functional>
#include <memory>
#include <string>

#include "db/connection.h"
#include "forms/form.h"
#include "query/goods/ctl_list_move.h"

namespace talvex {

// The caption line of the goods lists: 货号, eight blanks, a tab, 货品名称.
inline constexpr const char* kGoodsListCaption = "货号        \t货品名称";

class CtlGoods {
 public:
  CtlGoods(forms::Form& host, const std::string& name, forms::Control* container, long left,
           long top, long width, long height);

  // --- properties
  const db::ConnectionPtr& Connect() const { return conn_; }
  void Connect(db::ConnectionPtr connection) { conn_ = std::move(connection); }
  void MultiRecord(bool multi) { list_->MultiRecord(multi); }
  ctlListMove& ctlListMove1() const { return *list_; }
  forms::ComboBox& CmbGoodsFilter(int i) const { return *filters_[i]; }
  forms::TextBox& TxtGoods_No() const { return *txt_goods_no_; }
  forms::Frame& fraGoodsFilter() const { return *frame_; }
  // Statements that filled the offered list so far (the count shows whether typing ran one).
  int OfferFills() const { return offer_fills_; }

  // --- methods
  // Fills the ten filter boxes and offers every goods.
  void InitControls();
  // Creates the table `sGoodsTable` (Goods_No VarChar(20)) and writes the chosen goods into it,
  // every goods when none is chosen; raises what the database raises (the table then holds none
  // of the chosen goods).
  void GetGoods(const std::string& sGoodsTable);

  // Raised whenever the list pair raises its change.
  std::function<void()> on_change;

  // --- handlers
  void CmbGoodsFilter_Change(int index);
  void TxtGoods_No_Change();
  void UserControl_Resize();

 private:
  using Adder = std::function<void(const std::string&)>;
  void FillFrom(const Adder& add, const std::string& statement);
  void OfferGoods(const std::string& condition);

  forms::Form& host_;
  forms::Frame* surface_;
  forms::Frame* frame_;
  forms::Label* labels_[11];
  forms::ComboBox* filters_[10];
  forms::TextBox* txt_goods_no_;
  std::unique_ptr<ctlListMove> list_;
  db::ConnectionPtr conn_;
  long last_width_, last_height_;
  std::string offered_condition_;  // the condition of the goods on offer
  bool offered_ = false;
  int offer_fills_ = 0;
};

}  // namespace talvex
