#include "result/export_table.h"

#include "common/remarks.h"
#include "common/temp_tables.h"
#include "util/text.h"

namespace talvex {

namespace {
// Several rows to a statement: far fewer round trips than one insert per row.
class BatchedInsert {
 public:
  BatchedInsert(db::Connection& c, std::string table) : c_(c), table_(std::move(table)) {}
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

void Append(std::string& items, const std::string& item) {
  if (!item.empty()) items += (items.empty() ? "" : ",") + item;
}
}  // namespace

ExportTable WriteExportTable(db::Connection& conn, int32_t server_process_id,
                             const db::Recordset& result, const ColumnPlan& plan) {
  ExportTable out;
  out.name = NewTempTableName(conn, server_process_id);
  std::string create = "Create Table " + out.name + "(";
  for (size_t c = 0; c < plan.shown.size(); ++c)
    create += (c ? "," : "") + plan.fields[plan.shown[c]].definition;
  conn.Execute(create + ");");

  const int n = result.FieldCount();
  const int mno = plan.material_no_field;
  db::Recordset walk = result.Clone();
  int remarks = walk.FieldIndex("Remarks");
  // The groups come together unless the statement has its own order.
  if (AsciiUpper(result.Source()).find(" ORDER ") == std::string::npos && remarks >= 0)
    walk.SetSort("Remarks");
  BatchedInsert insert(conn, out.name);
  db::Transaction transaction(conn);
  std::string group;
  bool first_group = true;
  long written = 0;
  for (walk.MoveFirst(); !walk.Eof(); walk.MoveNext()) {
    std::string key = remarks >= 0 ? AsciiUpper(TrimBlanks(walk.Get(remarks).AsText())) : "";
    if (key != group || first_group) {
      group = key;
      first_group = false;
      db::Recordset d = GetRemarkTitles(conn, mno >= 0 ? walk.Get(mno).AsText() : "");
      out.description = d;
      std::string items;
      for (int i = 0; i < n; ++i) {
        const PlannedField& p = plan.fields[i];
        const std::string& name = result.Field(i).name;
        switch (p.kind) {
          case ColumnKind::VisibleRule:
            Append(items, "'" + DoubleQuotes(p.caption) + "' As " + name);
            break;
          case ColumnKind::InvisibleRule:
            if (i == mno) Append(items, "'' As " + name);
            break;
          case ColumnKind::Remark: {
            std::string title = d.Eof() ? "" : RemarkTitle(d, RemarkFieldNumber(name));
            Append(items, "'" + DoubleQuotes(title) + "' As " + name);
            break;
          }
          case ColumnKind::Skip:
            break;
        }
      }
      out.caption_rows.push_back(written++);
      insert.Row(items);
    }
    std::string items;
    for (int i = 0; i < n; ++i) {
      const PlannedField& p = plan.fields[i];
      const db::FieldDef& f = result.Field(i);
      if (p.kind == ColumnKind::Remark || p.kind == ColumnKind::VisibleRule)
        Append(items, TempValueItem(f, walk.Get(i), f.type));
      else if (p.kind == ColumnKind::InvisibleRule && i == mno)
        Append(items, "''");
    }
    insert.Row(items);
    ++written;
  }
  insert.Flush();
  transaction.Commit();
  return out;
}

}  // namespace talvex
