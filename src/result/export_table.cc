#include "result/export_table.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "common/remarks.h"
#include "common/temp_tables.h"
#include "util/text.h"

namespace talvex {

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

  const int n = result.FieldCount();
  const int mno = plan.material_no_field;
  // The table's columns in order, and the table column of each result field (-1: none).
  std::vector<std::string> columns;
  std::vector<int> column_of(n, -1);
  for (int f : plan.shown) {
    column_of[f] = static_cast<int>(columns.size());
    columns.push_back(result.Field(f).name);
  }
  db::Recordset walk = result.Clone();
  int remarks = walk.FieldIndex("Remarks");
  // The groups come together unless the statement has its own order.
  if (AsciiUpper(result.Source()).find(" ORDER ") == std::string::npos && remarks >= 0)
    walk.SetSort("Remarks");
  // Rows go in as bound texts, one prepared insert: the same rows that quoted literals would
  // give, without building and translating statement text for each.
  std::unique_ptr<db::BulkInsert> insert = conn.PrepareInsert(out.name, columns);
  // Text fields whose text cells go in as they are stored (trimmed), read without a copy.
  std::vector<bool> text_field(n);
  for (int i = 0; i < n; ++i)
    text_field[i] = result.Field(i).type == db::adChar || result.Field(i).type == db::adVarChar;
  // The description rows read so far, by class number: one query a class, not one a group.
  std::unordered_map<std::string, db::Recordset> descriptions;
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
      auto found = descriptions.find(class_no);
      if (found == descriptions.end())
        found = descriptions.emplace(class_no, GetRemarkTitles(conn, class_no)).first;
      const db::Recordset& d = found->second;
      out.description = d;
      for (int i = 0; i < n; ++i) {
        const PlannedField& p = plan.fields[i];
        if (column_of[i] < 0) continue;
        switch (p.kind) {
          case ColumnKind::VisibleRule:
            insert->BindText(column_of[i], p.caption);
            break;
          case ColumnKind::InvisibleRule:
            if (i == mno) insert->BindText(column_of[i], "");
            break;
          case ColumnKind::Remark:
            insert->BindText(
                column_of[i],
                d.Eof() ? std::string() : RemarkTitle(d, RemarkFieldNumber(result.Field(i).name)));
            break;
          case ColumnKind::Skip:
            break;
        }
      }
      out.caption_rows.push_back(written++);
      insert->AddRow();
    }
    for (int i = 0; i < n; ++i) {
      const PlannedField& p = plan.fields[i];
      if (column_of[i] < 0) continue;
      if (p.kind == ColumnKind::Remark || p.kind == ColumnKind::VisibleRule) {
        // A text in a text field goes in trimmed, as TempValueText gives it.
        if (text_field[i])
          if (auto text = walk.TextView(i)) {
            insert->BindText(column_of[i], TrimBlanks(*text));
            continue;
          }
        const db::FieldDef& f = result.Field(i);
        if (auto text = TempValueText(f, walk.Get(i), f.type))
          insert->BindText(column_of[i], *text);
      } else if (p.kind == ColumnKind::InvisibleRule && i == mno) {
        insert->BindText(column_of[i], "");
      }
    }
    insert->AddRow();
    ++written;
  }
  insert->Finish();
  transaction.Commit();
  return out;
}

}  // namespace talvex
