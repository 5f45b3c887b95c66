/*
 * Tests clsResize on a headless copy of the purchase-order window: a six-page tab strip holding
 * one frame per page, two list columns with a move button between them, and controls tagged ALL,
 * FIX and Height, plus a line and a progress bar. oForm attaches the resizer to the form, and each
 * Resize lays the controls out again from their tags. The tests check the layout at the load size,
 * growth, the load size as a minimum, waiting while minimised, and which page frame is in front.
 */
#include "result/layout/cls_resize.h"

#include <gtest/gtest.h>

#include "forms/headless_ui.h"

using namespace talvex;
using namespace talvex::forms;

namespace {
// The strip's tag carries the margins and intervals used for its children; the bottom margin of
// 435 is why the lists end 435 above the strip's bottom.
const char* kRootTag =
    "Scale|SSTab1|Frame1|Frame2|Frame3|Frame4|Frame5|Frame6|ChildRightMargin_120|"
    "ChildBottomMargin_435|ChildInterval_465|ChildMoveInterval_15|Root";

// The purchase-order window's tab strip with one page of document lists.
struct PoWindow : Form {
  PoWindow() : Form("frmSea_PO") {
    SetInnerSize(11820, 7800);
    strip = &Add<TabStrip>("SSTab1");
    strip->Move(120, 120, 11580, 6855);
    strip->SetTabs(6);
    strip->SetTag(kRootTag);
    for (int i = 1; i <= 6; ++i) {
      auto& fr = Add<Frame>("Frame" + std::to_string(i));
      // Frame i sits on page i - 1, so SetTab(2) later selects the page of Frame3.
      fr.SetContainer(strip, i - 1);
      fr.Move(60, 420, 11460, 6300);
      fr.SetTag(i == 3 ? "3" : "");
    }
    // Both lists are List2 (indexes 0 and 1); the left one is tagged LeftFIX and the right one
    // Left, which sets them up as the two columns.
    left = &Add<ListBox>("List2", 0);
    left->SetTag("Scale|SSTab1|LeftFIX|Size");
    left->Move(120, 2040, 5415, 4380);
    right = &Add<ListBox>("List2", 1);
    right->SetTag("Scale|SSTab1|Left|Size");
    right->Move(6000, 2040, 5415, 4380);
    move = &Add<Button>("cmdMoves", 0);
    move->SetTag("Scale|SSTab1|Left|SizeFIX");
    move->Move(5550, 2070, 435, 336);
    ok = &Add<Button>("cmdOK");
    ok->SetTag("ALL");
    ok->Move(8000, 7100, 1200, 400);
    fixed = &Add<TextBox>("txtSelfNo");
    fixed->SetTag("FIX");
    fixed->Move(1000, 360, 1800, 300);
    supplier = &Add<ListBox>("List1", 0);
    supplier->SetTag("Height");
    supplier->Move(120, 500, 3000, 3000);
    line = &Add<Line>("Line1");
    line->SetPoints(0, 100, 5000, 100);
    bar = &Add<ProgressBar>("ProgressBar1");
    bar->Move(0, 7500, 4000, 200);
  }
  TabStrip* strip;
  ListBox *left, *right, *supplier;
  Button *move, *ok;
  TextBox* fixed;
  Line* line;
  ProgressBar* bar;
};
}  // namespace

TEST(ClsResize, FollowsTagsAndLaysOutTheTwoColumns) {
  HeadlessUi ui;
  PoWindow w;
  w.SetUi(&ui);
  clsResize r;
  r.oForm(w);
  // Attaching the resizer centres the window horizontally on the screen.
  EXPECT_EQ(w.Left(), (ui.Screen().width - w.ScaleWidth()) / 2);
  r.Resize();  // at the load size: the columns of the forms' values
  EXPECT_EQ(w.left->Left(), 120);
  EXPECT_NEAR(w.left->Width(), 5437.5, 0.5);
  EXPECT_NEAR(w.move->Left(), 5572.5, 0.5);
  EXPECT_NEAR(w.right->Left(), 6022.5, 0.5);
  EXPECT_EQ(w.left->Height(), 4380);  // 6855 - 2040 - 435

  long ok_left = w.ok->Left(), right_left = w.right->Left(), move_left = w.move->Left();
  long left_width = w.left->Width(), frame_w = w.Find("Frame3")->Width();
  // The window grows by 600 wide and 300 high. The ALL button moves the full 600, and the two
  // columns share the 600, so each list widens by 300 and the right list and the button shift by
  // 300.
  w.SetInnerSize(w.ScaleWidth() + 600, w.ScaleHeight() + 300);
  r.Resize();
  EXPECT_EQ(w.ok->Left(), ok_left + 600);
  EXPECT_EQ(w.ok->Top(), 7400);
  EXPECT_NEAR(w.left->Width(), left_width + 300, 1);
  EXPECT_NEAR(w.right->Left(), right_left + 300, 1);
  EXPECT_NEAR(w.move->Left(), move_left + 300, 1);
  EXPECT_EQ(w.left->Height(), 4380 + 300);
  EXPECT_EQ(w.Find("Frame3")->Width(), frame_w + 600);  // tag "3": grows like no tag
  EXPECT_EQ(w.fixed->Left(), 1000);
  EXPECT_EQ(w.fixed->Width(), 1800);
  // A Height tag takes only the added 300 in height; the width stays.
  EXPECT_EQ(w.supplier->Height(), 3300);
  EXPECT_EQ(w.supplier->Width(), 3000);
  EXPECT_EQ(w.line->X2, 5600);
  EXPECT_EQ(w.bar->Top(), 7800);
  EXPECT_EQ(w.bar->Width(), 4600);
}

TEST(ClsResize, LoadSizeIsTheMinimumAndMinimisingWaits) {
  PoWindow w;
  clsResize r;
  r.oForm(w);
  long width = w.Width(), height = w.Height(), ok_left = w.ok->Left();
  w.SetSize(width - 2000, height - 1000);
  r.Resize();
  // Shrinking below the load size is undone, and nothing moves.
  EXPECT_EQ(w.Width(), width);
  EXPECT_EQ(w.Height(), height);
  EXPECT_EQ(w.ok->Left(), ok_left);
  w.SetState(WindowState::Minimized);
  w.SetSize(width + 900, height);
  // While minimised the new size is not laid out yet.
  r.Resize();
  EXPECT_EQ(w.ok->Left(), ok_left);
  w.SetState(WindowState::Normal);
  r.Resize();  // the whole change since the last layout
  EXPECT_EQ(w.ok->Left(), ok_left + 900);
}

TEST(ClsResize, ChangingThePageBringsItsFrameToTheFront) {
  PoWindow w;
  clsResize r;
  r.oForm(w);
  // Page index 2 is Frame3's page.
  w.strip->SetTab(2);
  r.Resize();
  int z = w.Find("Frame3")->ZOrder();
  for (int i = 1; i <= 6; ++i)
    if (i != 3) {
      EXPECT_GT(z, w.Find("Frame" + std::to_string(i))->ZOrder());
    }
}
