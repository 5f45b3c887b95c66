// The label a screen reader speaks for a control: the one on its line before it, else the one just
// above it, and never one that stands in another room or belongs to another control's line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/form.h"
#include "qt/accessibility.h"

namespace talvex {
namespace {

// A window with a text box at (4500, 1200), 2000 x 300 twips, and whatever labels a case places.
struct LabelledBox : forms::Form {
  LabelledBox() : Form("frmLabels") {
    SetInnerSize(9000, 6000);
    strip = &Add<forms::TabStrip>("SSTab1");
    strip->Move(0, 0, 9000, 6000);
    strip->SetTabs(2);
    strip->SetTabCaption(0, "条件");
    strip->SetTabCaption(1, "结果");
    box = &Add<forms::TextBox>("txtCode");
    box->Move(4500, 1200, 2000, 300);
    box->SetContainer(strip, 0);
  }
  forms::Label& Label(const std::string& caption, long left, long top, long width, long height,
                      int page = 0) {
    auto& l = Add<forms::Label>("lbl" + std::to_string(Controls().size()));
    l.SetCaption(caption);
    l.Move(left, top, width, height);
    l.SetContainer(strip, page);
    return l;
  }
  forms::TabStrip* strip;
  forms::TextBox* box;
};

TEST(SpokenNames, TheLabelBeforeAControl) {
  struct Case {
    const char* what;
    std::function<void(LabelledBox&)> place;
    const char* spoken;  // the name the box is spoken by
  };
  const Case cases[] = {
      {"a label to its left on its line",
       [](LabelledBox& f) { f.Label("货号", 3300, 1200, 1000, 300); }, "货号"},
      {"the nearer of two labels to its left",
       [](LabelledBox& f) {
         f.Label("远", 1500, 1200, 1000, 300);
         f.Label("近", 3300, 1200, 1000, 300);
       },
       "近"},
      {"a label whose right edge runs a little past the box's left edge",
       [](LabelledBox& f) { f.Label("重叠", 3500, 1200, 1050, 300); }, "重叠"},
      {"a label too far to the left: the tab page's caption",
       [](LabelledBox& f) { f.Label("太远", 200, 1200, 1000, 300); }, "条件"},
      {"a label to the left whose middle lies below the box's line",
       [](LabelledBox& f) { f.Label("低", 3300, 1500, 1000, 300); }, "条件"},
      {"a label to the left whose middle lies just within the box's line and slack",
       [](LabelledBox& f) { f.Label("边", 3300, 1410, 1000, 300); }, "边"},
      {"a label just above it", [](LabelledBox& f) { f.Label("上", 4500, 800, 1500, 300); }, "上"},
      {"a label to its left before one above it",
       [](LabelledBox& f) {
         f.Label("上", 4500, 800, 1500, 300);
         f.Label("左", 3300, 1200, 1000, 300);
       },
       "左"},
      {"a label above it too far up", [](LabelledBox& f) { f.Label("高", 4500, 100, 1500, 300); },
       "条件"},
      {"a label above that stands on the line before another box",
       [](LabelledBox& f) {
         f.Label("别的", 4500, 800, 1500, 300);
         auto& other = f.Add<forms::TextBox>("txtOther");
         other.Move(6100, 800, 1500, 300);
         other.SetContainer(f.strip, 0);
       },
       "条件"},
      {"a label on another tab page",
       [](LabelledBox& f) { f.Label("结果页", 3300, 1200, 1000, 300, 1); }, "条件"},
  };
  for (const auto& c : cases) {
    LabelledBox f;
    c.place(f);
    EXPECT_EQ(qt::SpokenName(*f.box).toStdString(), c.spoken) << c.what;
  }
}

}  // namespace
}  // namespace talvex
