#include "result/export/export_table.h"

#include <memory>

#include "common/remarks.h"
#include "common/temp_tables.h"
#include "util/text.h"

namespace talvex {

ExportRowMaker::ExportRowMaker(db::Connection& conn, const db::Recordset& result,
                               const ColumnPlan& plan)
    : conn_(conn), result_(result.Clone()), plan_(plan), column_of_(result.FieldCount(), -1) {
  for (int f : plan.shown) {
    column_of_[f] = static_cast<int>(columns_.size());
    columns_.push_back(result.Field(f).name);
  }
}

void ExportRowMaker::Run(const std::function<void(const ExportCells&, bool)>& row) {
  const db::Recordset& result = result_;
  const ColumnPlan& plan = plan_;
  const int n = result.FieldCount();
  const int mno = plan.material_no_field;
  caption_rows_.clear();
  description_.reset();
  db::Recordset walk = result.Clone();
  int remarks = walk.FieldIndex("Remarks");
  // The groups come together unless the statement has its own order.
  if (AsciiUpper(result.Source()).find(" ORDER ") == std::string::npos && remarks >= 0)
    walk.SetSort("Remarks");
  // Text fields whose text cells go in as they are stored (trimmed), read without a copy.
  std::vector<bool> text_field(n);
  for (int i = 0; i < n; ++i)
    text_field[i] = result.Field(i).type == db::adChar || result.Field(i).type == db::adVarChar;
  ExportCells cells(columns_.size());
  std::vector<std::string> made(columns_.size());  // the texts made for a row's cells
  auto set = [&](int column, std::string text) {
    made[column] = std::move(text);
    cells[column] = made[column];
  };
  std::string group;  // the group's key, upper case
  std::string key_copy;
  bool first_group = true;
  long written = 0;
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
    std::string_view key;
    if (remarks >= 0) {
      if (auto text = walk.TextView(remarks)) {
        key = *text;
      } else {
        key_copy = walk.Get(remarks).AsText();
        key = key_copy;
      }
      key = TrimBlanks(key);
    }
    if (first_group || !EqualsNoCase(key, group)) {
      group = AsciiUpper(key);
      first_group = false;
      std::string class_no = mno >= 0 ? walk.Get(mno).AsText() : "";
      auto found = descriptions_.find(class_no);
      if (found == descriptions_.end())
        found = descriptions_.emplace(class_no, GetRemarkTitles(conn_, class_no)).first;
      const db::Recordset& d = found->second;
      description_ = d;
      std::fill(cells.begin(), cells.end(), std::nullopt);
      for (int i = 0; i < n; ++i) {
        const PlannedField& p = plan.fields[i];
        const int c = column_of_[i];
        if (c < 0) continue;
        switch (p.kind) {
          case ColumnKind::VisibleRule:
            cells[c] = p.caption;
            break;
          case ColumnKind::InvisibleRule:
            if (i == mno) cells[c] = std::string_view();
            break;
          case ColumnKind::Remark:
            set(c,
                d.Eof() ? std::string() : RemarkTitle(d, RemarkFieldNumber(result.Field(i).name)));
            break;
          case ColumnKind::Skip:
            break;
        }
      }
      caption_rows_.push_back(written++);
      row(cells, true);
    }
    std::fill(cells.begin(), cells.end(), std::nullopt);
    for (int i = 0; i < n; ++i) {
      const PlannedField& p = plan.fields[i];
      const int c = column_of_[i];
      if (c < 0) continue;
      if (p.kind == ColumnKind::Remark || p.kind == ColumnKind::VisibleRule) {
        // A text in a text field goes in trimmed, as TempValueText gives it.
        if (text_field[i])
          if (auto text = walk.TextView(i)) {
            cells[c] = TrimBlanks(*text);
            continue;
          }
        const db::FieldDef& f = result.Field(i);
        if (auto text = TempValueText(f, walk.Get(i), f.type)) set(c, std::move(*text));
      } else if (p.kind == ColumnKind::InvisibleRule && i == mno) {
        cells[c] = std::string_view();
      }
    }
    at_ = &walk;
    struct Clear {
      const db::Recordset*& at;
      ~Clear() { at = nullptr; }
    } clear{at_};
    row(cells, false);
    ++written;
  }
}

ExportTable WriteExportTable(db::Connection& conn, int32_t server_process_id,
                             const db::Recordset& result, const ColumnPlan& plan) {
  ExportTable out;
  out.name = NewTempTableName(conn, server_process_id);
  std::string create = "Create Table " + out.name + "(";
  for (size_t c = 0; c < plan.shown.size(); ++c)
    create += (c ? "," : "") + plan.fields[plan.shown[c]].definition;
  // The table and its rows in one transaction: a failed or cancelled write leaves no table.
  db::Transaction transaction(conn);
  conn.Execute(create + ");");
  ExportRowMaker rows(conn, result, plan);
  // Rows go in as bound texts, one prepared insert: the same rows that quoted literals would
  // give, without building and translating statement text for each.
  std::unique_ptr<db::BulkInsert> insert = conn.PrepareInsert(out.name, rows.Columns());
  rows.Run([&](const ExportCells& cells, bool) {
    for (size_t c = 0; c < cells.size(); ++c)
      if (cells[c]) insert->BindText(static_cast<int>(c), *cells[c]);
    insert->AddRow();
  });
  insert->Finish();
  transaction.Commit();
  out.caption_rows = rows.CaptionRows();
  out.description = rows.Description();
  return out;
}

}  // namespace talvex
