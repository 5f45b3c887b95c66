#include "result/result_grid.h"

#include "common/conditions.h"
#include "common/error.h"
#include "common/remarks.h"
#include "common/temp_tables.h"
#include "common/text.h"
#include "entry/host_context.h"

namespace talvex {

namespace {
enum class Kind { VisibleRule, InvisibleRule, Remark, Skip };

// Runs the inserts of the export table in one transaction, several rows to a statement.
class ExportWriter {
 public:
  ExportWriter(db::Connection& c, std::string table) : c_(c), table_(std::move(table)) {}
  void Row(const std::string& items) {
    batch_ += (count_ ? " Union All Select " : "Insert Into " + table_ + " Select ") + items;
    if (++count_ == 100) Flush();
  }
  void Flush() {
    if (count_ == 0) return;
    c_.Execute(batch_);
    batch_.clear();
    count_ = 0;
  }

 private:
  db::Connection& c_;
  std::string table_;
  std::string batch_;
  int count_ = 0;
};
}  // namespace

int RemarkFieldNumber(const std::string& name) {
  if (name.size() < 2 || (name[0] != 'F' && name[0] != 'f')) return 0;
  if (name.find_first_not_of("0123456789", 1) != std::string::npos) return 0;
  return std::stoi(name.substr(1));
}

void ClearResultGrid(forms::Grid& grid) {
  grid.ClearCells();
  grid.SetFixedRows(0);
  grid.SetRows(0);
}

void RefreshRemarkCaptions(forms::Grid& grid, int16_t count, int row, int16_t first,
                           const std::vector<std::string>& nos) {
  if (row < 0 || row >= static_cast<int>(nos.size()) || nos[row].empty()) return;
  db::Recordset d = GetRemarkTitles(nos[row]);
  if (d.Eof() || first < 0) return;
  for (int c = first; c <= first + count - 1 && c < grid.Cols(); ++c)
    grid.SetTextMatrix(0, c, RemarkTitle(d, c - first + 1));
}

void FillResultGrid(const db::Recordset& result_in, db::Recordset& rules, const std::string& caption,
                    ResultState& state, forms::Grid& grid, bool material_no_added, forms::Ui& ui) {
  (void)caption;
  db::Recordset result = result_in.Clone();
  state.ResultRecordset = result_in.Clone();
  state.ResultRules = rules.Clone();
  if (result.RecordCount() == 0) {
    ClearResultGrid(grid);
    return;
  }
  state.FirstRemarkColumn = -1;
  state.RowMaterialNos.assign(2, "");
  state.PageClassNo.clear();
  state.CaptionRows.clear();
  db::Connection& conn = HostConnection();

  // Distinct class numbers of the result (letter case ignored, first form kept).
  std::vector<std::string> classes;
  std::string class_list;
  int mno = result.FieldIndex("Material_No");
  if (mno >= 0) {
    for (result.MoveFirst(); !result.Eof(); result.MoveNext()) {
      std::string no(TrimBlanks(result.Get(mno).AsText()));
      if (no.empty()) continue;
      bool seen = false;
      for (const auto& c : classes) seen |= EqualsNoCase(c, no);
      if (seen) continue;
      classes.push_back(no);
      class_list += (class_list.empty() ? "'" : ",'") + DoubleQuotes(no) + "'";
    }
  }
  std::string code;
  state.RemarkFieldCount = GetRemarkFieldCount(class_list, code);

  // Columns.
  int n = result.FieldCount();
  std::vector<Kind> kind(n, Kind::Skip);
  std::vector<std::string> field_caption(n);
  std::vector<std::string> captions, defs;
  std::vector<int> shown;  // result field of each grid column (from grid column 1)
  db::Recordset r = rules.Clone();
  for (int i = 0; i < n; ++i) {
    const db::FieldDef& f = result.Field(i);
    r.SetFilter("ColumnName='" + DoubleQuotes(f.name) + "'");
    bool found = !r.Eof();
    std::string rule_caption = found ? r["Caption"].AsText() : "";
    bool visible = found && r["Visible"].AsBool();
    r.SetFilter("");
    int k = RemarkFieldNumber(f.name);
    if (found) {
      kind[i] = visible ? Kind::VisibleRule : Kind::InvisibleRule;
      field_caption[i] = rule_caption;
      captions.push_back(rule_caption);
      defs.push_back(TempColumnDefinition(f, f.type, rule_caption));
      shown.push_back(i);
    } else if (k >= 1 && k <= state.RemarkFieldCount) {
      kind[i] = Kind::Remark;
      captions.push_back(f.name);
      defs.push_back(f.name + " varchar(" + "100" + ")");
      shown.push_back(i);
      if (state.FirstRemarkColumn == -1)
        state.FirstRemarkColumn = static_cast<int16_t>(shown.size());
    }
  }
  if (shown.empty()) {
    ui.MsgBox("请选择输出字段！", forms::MsgButtons::Ok, forms::MsgIcon::Information, "提示");
    return;
  }
  int material_col = -1;
  for (size_t c = 0; c < shown.size(); ++c)
    if (EqualsNoCase(result.Field(shown[c]).name, "Material_No")) material_col = static_cast<int>(c) + 1;

  // Export table.
  std::string table = NewTempTableName();
  std::string create = "Create Table " + table + "(";
  for (size_t c = 0; c < defs.size(); ++c) create += (c ? "," : "") + defs[c];
  conn.Execute(create + ");");
  state.ExportTable = table;

  db::Recordset walk = result.Clone();
  if (AsciiUpper(result_in.Source()).find(" ORDER ") == std::string::npos &&
      walk.HasField("Remarks"))
    walk.SetSort("Remarks");
  ExportWriter writer(conn, table);
  bool in_transaction = false;
  try {
    conn.BeginTrans();
    in_transaction = true;
    std::string group;
    bool first_group = true;
    long written = 0;
    for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
      std::string key = walk.HasField("Remarks") ? AsciiUpper(TrimBlanks(walk["Remarks"].AsText())) : "";
      if (key != group || first_group) {
        group = key;
        first_group = false;
        std::string no = mno >= 0 ? walk.Get(mno).AsText() : "";
        db::Recordset d = GetRemarkTitles(no);
        state.Description = d;
        std::string pieces;
        for (int i = 0; i < n; ++i) {
          const std::string& name = result.Field(i).name;
          bool is_mno = EqualsNoCase(name, "Material_No");
          if (is_mno && material_no_added && kind[i] == Kind::VisibleRule) {
            // Hide the column the statement added: the rules are the chooser's rows.
            db::Recordset hide = rules.Clone();
            hide.SetFilter("ColumnName='Material_No'");
            if (!hide.Eof()) {
              hide.Set("Visible", false);
              hide.Set("Width", 0);
              hide.Update();
            }
            kind[i] = Kind::InvisibleRule;
          }
          std::string item;
          switch (kind[i]) {
            case Kind::VisibleRule:
              item = "'" + DoubleQuotes(field_caption[i]) + "' As " + name;
              break;
            case Kind::InvisibleRule:
              if (is_mno) item = "'' As " + name;
              break;
            case Kind::Remark: {
              std::string title = d.Eof() ? "" : RemarkTitle(d, RemarkFieldNumber(name));
              item = "'" + DoubleQuotes(title) + "' As " + name;
              break;
            }
            case Kind::Skip: break;
          }
          if (!item.empty()) pieces += (pieces.empty() ? "" : ",") + item;
        }
        state.CaptionRows.push_back(written);
        writer.Row(pieces);
        ++written;
      }
      std::string pieces;
      for (int i = 0; i < n; ++i) {
        const db::FieldDef& f = result.Field(i);
        std::string item;
        if (kind[i] == Kind::Remark || kind[i] == Kind::VisibleRule)
          item = TempValueItem(f, walk.Get(i), f.type);
        else if (kind[i] == Kind::InvisibleRule && EqualsNoCase(f.name, "Material_No"))
          item = "''";
        if (!item.empty()) pieces += (pieces.empty() ? "" : ",") + item;
      }
      writer.Row(pieces);
      ++written;
    }
    writer.Flush();
    conn.CommitTrans();
    in_transaction = false;
  } catch (...) {
    if (in_transaction) {
      try {
        conn.RollbackTrans();
      } catch (...) {
      }
    }
    throw;
  }

  // Only the column names are needed here: the rows are read once, into GridRecordset.
  db::Recordset columns = conn.Open("Select * From " + table + " Where 1=0");
  std::string names;
  for (const auto& f : columns.Fields()) names += (names.empty() ? "" : ",") + f.name;
  state.GridRecordset = conn.Open("Select " + names + " From " + table);

  // The grid, in statement order.
  long rows = result.RecordCount();
  grid.SetRedraw(false);
  grid.ClearCells();
  grid.SetRows(2);
  grid.SetFixedRows(1);
  grid.SetCols(static_cast<int>(shown.size()) + 1);
  grid.SetColWidth(0, 500);
  for (int c = 1; c < grid.Cols(); ++c) grid.SetColWidth(c, -1);
  if (material_no_added && material_col > 0) grid.SetColWidth(material_col, 0);
  for (size_t c = 0; c < shown.size(); ++c) {
    grid.SetTextMatrix(0, static_cast<int>(c) + 1, captions[c]);
    grid.SetColAlignment(static_cast<int>(c) + 1, db::IsNumericType(result.Field(shown[c]).type)
                                                      ? forms::Grid::Align::Right
                                                      : forms::Grid::Align::General);
  }
  grid.SetRows(static_cast<int>(rows) + 1);
  state.RowMaterialNos.assign(static_cast<size_t>(rows) + 1, "");
  db::Recordset fill = result_in.Clone();
  long k = 0;
  for (fill.MoveFirst(); !fill.Eof(); fill.MoveNext()) {
    ++k;
    state.RowMaterialNos[k] = mno >= 0 ? fill.Get(mno).AsText() : "";
    grid.SetTextMatrix(static_cast<int>(k), 0, std::to_string(k));
    for (size_t c = 0; c < shown.size(); ++c)
      grid.SetTextMatrix(static_cast<int>(k), static_cast<int>(c) + 1,
                         std::string(TrimBlanks(fill.Get(shown[c]).AsText())));
  }
  RefreshRemarkCaptions(grid, state.RemarkFieldCount, 1, state.FirstRemarkColumn,
                        state.RowMaterialNos);
  grid.SetRowCol(1, 1);
  grid.SetRedraw(true);
}

}  // namespace talvex
