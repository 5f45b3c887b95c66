/*
 * Runs the supplier condition page. The offered suppliers sit in List1(0) and the chosen ones in
 * List1(1), with four move buttons between them. Windows with the WithFilter layout also get a
 * filter frame holding three combos and clear/refresh buttons. Load fills the offered list from
 * the window's supplier_load statement. cmdSupFlash_Click rebuilds that list on the server from
 * the filters, leaving out the chosen suppliers. Capture and Restore save and reapply the filters
 * and the chosen suppliers, and Fragment turns the chosen list into an In condition. chosen_ is
 * set only in Build, so each method that dereferences it needs Build first.
 */
#include "query/pages/supplier_page.h"

#include "common/conditions.h"
#include "common/lists.h"
#include "common/temp_tables.h"

namespace talvex {

void SupplierPage::Build(forms::Frame& page) {
  SetPageFrame(page);
  forms::Form& f = form();
  // List1 is an indexed pair: index 0 is offered and index 1 is chosen. Every lookup below depends
  // on those indices.
  auto list = [&](int i, long left, long width, const char* tag) -> forms::ListBox& {
    auto& l = f.Place<forms::ListBox>(&page, tag, left, 120, width, 6000, "List1", i);
    EnterAsTab(l);
    return l;
  };
  const char* arrows[4] = {">", ">>", "<", "<<"};
  if (window().supplier == SupplierLayout::WithFilter) {
    // The filter frame is Frame7 on the six-tab window; Frame8 where Frame7 is a page.
    auto& filter = f.Place<forms::Frame>(&page, "FIX", 120, 120, 2655, 2400,
                                         window().tabs.size() == 7 ? "Frame8" : "Frame7");
    filter.SetCaption("条件");
    struct {
      int label;
      const char* caption;
      const char* name;
    } boxes[] = {{2, "类别:", "comType"}, {3, "国家:", "comCountry"}, {7, "地区:", "comRegion"}};
    long top = 360;
    // The combos sit at tops 360, 840 and 1320, which leaves room for the buttons at 1800.
    for (const auto& b : boxes) {
      LabelBefore(filter, "lblPo", b.label, b.caption, 780, top);
      f.Place<forms::ComboBox>(&filter, "FIX", 780, top, 1755, 300, b.name);
      top += 480;
    }
    auto& clear = f.Place<forms::Button>(&filter, "FIX", 240, 1800, 1005, 375, "cmdSupClear");
    clear.SetCaption("清 除");
    clear.on_click = [this] { cmdSupClear_Click(); };
    auto& flash = f.Place<forms::Button>(&filter, "FIX", 1410, 1800, 1005, 375, "cmdSupFlash");
    flash.SetCaption("刷 新");
    flash.on_click = [this] { cmdSupFlash_Click(); };
    // The offered list runs from 2895 to 6855 across, the move buttons sit at 6975, and the chosen
    // list starts at 7530.
    list(0, 2895, 3960, "Height");
    for (int i = 0; i < 4; ++i) {
      auto& b = f.Place<forms::Button>(&page, "FIX", 6975, 1200 + i * 480, 435, 336, "cmdMove", i);
      b.SetCaption(arrows[i]);
    }
    list(1, 7530, 3885, "Height");
  } else {
    list(0, 120, 5415, "Scale|SSTab1|LeftFIX|Size");
    for (int i = 0; i < 4; ++i) {
      auto& b = f.Place<forms::Button>(&page, "Scale|SSTab1|Left|SizeFIX", 5550, 1200 + i * 480,
                                       435, 336, "cmdMove", i);
      b.SetCaption(arrows[i]);
    }
    list(1, 6000, 5415, "Scale|SSTab1|Left|Size");
  }
  // Moving suppliers between the two lists.
  auto offered = &f.Get<forms::ListBox>("List1", 0);
  chosen_ = &f.Get<forms::ListBox>("List1", 1);
  auto chosen = chosen_;
  for (int i = 0; i < 4; ++i)
    f.Get<forms::Button>("cmdMove", i).on_click = [offered, chosen, i] {
      if (i < 2)
        MoveListItems(*offered, *chosen, i == 1);
      else
        MoveListItems(*chosen, *offered, i == 3);
    };
  // A double click moves items one way only, with the third argument false.
  offered->on_dblclick = [offered, chosen] { MoveListItems(*offered, *chosen, false); };
  chosen->on_dblclick = [offered, chosen] { MoveListItems(*chosen, *offered, false); };
}

void SupplierPage::Load() {
  if (window().supplier == SupplierLayout::None) return;  // the page is hidden on this window
  db::Connection& conn = context().Connection();
  // The offered list is refilled from supplier_load. Items already chosen are not removed from it
  // here.
  FillListFromStatement(conn, window().supplier_load, form().Get<forms::ListBox>("List1", 0));
  if (window().supplier == SupplierLayout::WithFilter) {
    FillComboFromTable(conn, form().Get<forms::ComboBox>("comType"), "Dictma_Type", "Type");
    FillComboFromTable(conn, form().Get<forms::ComboBox>("comCountry"), "DictCountry", "Country");
    FillComboFromTable(conn, form().Get<forms::ComboBox>("comRegion"), "DictRegion", "Region");
  }
}

void SupplierPage::cmdSupClear_Click() {
  if (!Active()) return;
  for (const char* name : {"comType", "comCountry", "comRegion"})
    form().Get<forms::ComboBox>(name).SetText("");
}

void SupplierPage::cmdSupFlash_Click() {
  if (!Active()) return;
  forms::Form& f = form();
  db::Connection& conn = context().Connection();
  // The guard shows the hourglass for the whole refresh, including the error path.
  forms::PointerGuard pointer(f.ui(), forms::kPointerHourglass);
  std::string name;
  try {
    // The scratch table name is built with the server process id. It holds the chosen codes so the
    // server can leave them out.
    name = NewTempTableName(conn, context().server_process_id);
    conn.Execute("CREATE TABLE " + name + "(Supplier_Id Varchar(20) NOT NULL)");
    for (int i = 0; i < chosen_->ListCount(); ++i) {
      const std::string& item = chosen_->List(i);
      // A chosen line without a tab, or with a blank code before its tab, is skipped.
      size_t tab = item.find('\t');
      if (tab == std::string::npos) continue;
      std::string code(TrimBlanks(std::string_view(item).substr(0, tab)));
      if (code.empty()) continue;
      conn.Execute("INSERT INTO " + name + "(Supplier_Id) VALUES('" + DoubleQuotes(code) + "')");
    }
    std::string filter;
    // Each non-empty filter combo adds a bracketed LIKE on its column. Only the first piece starts
    // without a leading blank.
    auto like = [&](const char* box, const char* column) {
      std::string t(TrimBlanks(f.Get<forms::ComboBox>(box).Text()));
      if (t.empty()) return;
      filter += std::string(filter.empty() ? "AND ([" : " AND ([") + column + "] LIKE '%" +
                DoubleQuotes(t) + "')";
    };
    like("comType", "Type");
    like("comCountry", "Country");
    like("comRegion", "Region");
    // The NOT IN the scratch table is always appended, so the filter ends up non-empty even with
    // no combos filled. For example, with only the country set it reads "AND ([Country] LIKE …)
    // AND (Supplier_Id NOT IN (…))".
    filter += std::string(filter.empty() ? "AND" : " AND") +
              " (Supplier_Id NOT IN (SELECT Supplier_Id FROM " + name + "))";
    // Only suppliers listed in RightSupplier for the current user_no are offered.
    std::string sql =
        std::string("SELECT Supplier_ID,ShortName FROM m_Supplier WHERE (Supplier_ID ") +
        "IN(SELECT Supplier_ID" + " FROM RightSupplier WHERE UserNo='" +
        DoubleQuotes(context().user_no) + "')) " + filter + " ORDER BY Supplier_ID";
    FillListFromStatement(conn, sql, f.Get<forms::ListBox>("List1", 0));
    // The table is dropped on success. On any failure earlier in the block, the catch drops it.
    conn.Execute("DROP TABLE " + name);
  } catch (const std::exception&) {
    // The scratch table goes with the failure; the server would drop it with the connection.
    if (!name.empty()) {
      try {
        // A failure while dropping is ignored, so the user still sees the message below.
        DropTableIfExists(conn, name);
      } catch (const std::exception&) {
      }
    }
    f.ui().MsgBox("刷新供应商时发生错误，请重新操作！", forms::MsgButtons::Ok,
                  forms::MsgIcon::Information, "供应商");
  }
}

namespace {
// Each entry pairs a filter combo with the caption that Restore reports when a saved value is
// dropped.
constexpr std::pair<const char*, const char*> kFilters[] = {
    {"comType", "类别"}, {"comCountry", "国家"}, {"comRegion", "地区"}};

// The code is the trimmed text before the first tab. With no tab, npos makes the code the whole
// trimmed line.
std::string SupplierCode(const std::string& line) {
  return std::string(TrimBlanks(std::string_view(line).substr(0, line.find('\t'))));
}
}  // namespace

std::optional<PageState> SupplierPage::Capture() const {
  // There is no state when the window has no supplier page or this page is inactive.
  if (window().supplier == SupplierLayout::None || !Active()) return std::nullopt;
  PageState s = NewState();
  if (window().supplier == SupplierLayout::WithFilter)
    for (const auto& [name, caption] : kFilters) SaveCombo(s, form().Get<forms::ComboBox>(name));
  for (int i = 0; i < chosen_->ListCount(); ++i) {
    const std::string& line = chosen_->List(i);
    std::string code = SupplierCode(line);
    // Each chosen supplier is saved by code, with the line (tabs turned into blanks) as its label.
    // Lines with an empty code are skipped.
    if (!code.empty()) s.chosen.push_back({code, ReplaceAll(line, "\t", " ")});
  }
  return s;
}

void SupplierPage::Restore(const PageState& state, const DateTime& today,
                           std::vector<std::string>& dropped) {
  (void)today;
  // today is unused, because this page has no dates.
  if (window().supplier == SupplierLayout::None || !Active()) return;
  forms::ListBox& offered = form().Get<forms::ListBox>("List1", 0);
  // Refilling from supplier_load resets the offered list to how the window opens, which discards
  // any earlier refresh or moves.
  FillListFromStatement(context().Connection(), window().supplier_load, offered);
  chosen_->Clear();
  if (window().supplier == SupplierLayout::WithFilter)
    for (const auto& [name, caption] : kFilters)
      RestoreCombo(state, form().Get<forms::ComboBox>(name), dropped, caption);
  for (const ChosenItem& item : state.chosen) {
    int found = -1;
    // The first offered line whose code matches, ignoring case, wins.
    for (int i = 0; i < offered.ListCount() && found < 0; ++i)
      if (EqualsNoCase(SupplierCode(offered.List(i)), item.key)) found = i;
    if (found < 0) {
      // A saved supplier that is no longer offered is reported by its saved label and skipped.
      dropped.push_back("供应商：" + item.label);
      continue;
    }
    // The current offered line moves across, so the chosen list shows today's text rather than the
    // saved label.
    chosen_->AddItem(offered.List(found));
    offered.RemoveItem(found);
  }
}

std::string SupplierPage::Fragment() {
  // An empty chosen list adds nothing.
  std::string in = BuildInList(*chosen_, "\t", false, true);
  if (TrimBlanks(in).empty()) return "";
  return " And X.Supplier_ID In " + in;
}

}  // namespace talvex
