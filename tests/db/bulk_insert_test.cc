// Prepared inserts (Connection::PrepareInsert) on the embedded database and through ODBC: the
// rows they store are exactly those that literal inserts of the same values store.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/connection.h"
#include "db/odbc/odbc_connection.h"
#include "db/tsql/select_into.h"
#include "support/sample_fixture.h"
#include "util/error.h"

using namespace talvex;
using db::Value;

namespace {

// Columns as the export table declares them, and typed ones whose affinity converts values.
const char* kColumns = "(A varchar(20), B varchar(100), C int, D float, E datetime)";

Value Date(const char* text) { return Value(*DateTime::Parse(text)); }

// Rows of every kind of value in every kind of column, texts as the export writes them.
std::vector<std::vector<Value>> SampleRows() {
  std::vector<std::vector<Value>> rows = {
      {"PO2601001", "采购单号", 12, 12.5, Date("2026-01-05 00:00:00")},
      {"O'Brien", "it''s", "12", "12.5", "2026-01-05"},
      {"", Value(), Value(), Value(), Value()},
      {"ab  ", "  lead", -7, -0.25, Date("2026-12-31 23:59:59")},
      {"12.5", "-0.25", true, false, "not a date"},
      {"2026-01-05", "tab\there\nline", "x1", 1e20, 3},
      {Value(), std::string(3000, 'x'), 9007199254740993LL, 0.1 + 0.2, 1.5},
  };
  return rows;
}

// The rows written as one literal insert per row, as T-SQL, run through the translator.
void InsertLiterals(db::Connection& c, const std::string& table,
                    const std::vector<std::vector<Value>>& rows) {
  for (const auto& r : rows) {
    std::string sql = "Insert Into " + table + " (A,B,C,D,E) Values(";
    for (size_t i = 0; i < r.size(); ++i) sql += (i ? "," : "") + db::SqlLiteral(r[i]);
    c.Execute(sql + ")");
  }
}

long InsertBound(db::Connection& c, const std::string& table,
                 const std::vector<std::vector<Value>>& rows) {
  auto ins = c.PrepareInsert(table, {"A", "B", "C", "D", "E"});
  EXPECT_EQ(ins->ColumnCount(), 5);
  for (const auto& r : rows) {
    for (int i = 0; i < 5; ++i) ins->Bind(i, r[i]);
    ins->AddRow();
  }
  return ins->Finish();
}

// Every cell with its stored type, as the database itself reports it.
std::string Contents(db::Connection& c, const std::string& table) {
  db::Recordset rs = c.Open(
      "Select typeof(A) As TA, A, typeof(B) As TB, B, typeof(C) As TC, C, "
      "typeof(D) As TD, D, typeof(E) As TE, E From " +
      table);
  std::string s;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    for (int i = 0; i < rs.FieldCount(); ++i) s += rs.Get(i).AsText() + "|";
    s += "\n";
  }
  return s;
}

class BulkInsertTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    path_ = talvex::testing::FreshSampleDbPath();
    conn_ =
        GetParam() ? db::OpenOdbc(db::SqliteOdbcConnectionString(path_)) : db::OpenSqlite(path_);
  }
  long Count(const std::string& table) {
    return conn_->Open("Select Count(*) From " + table).Get(0).AsInt();
  }
  std::string path_;
  db::ConnectionPtr conn_;
};

TEST_P(BulkInsertTest, StoresWhatLiteralInsertsStore) {
  db::Connection& c = *conn_;
  c.Execute(std::string("Create Table ##Lit ") + kColumns);
  c.Execute(std::string("Create Table ##Bound ") + kColumns);
  auto rows = SampleRows();
  InsertLiterals(c, "##Lit", rows);
  EXPECT_EQ(InsertBound(c, "##Bound", rows), static_cast<long>(rows.size()));
  std::string literal = Contents(c, "##Lit");
  EXPECT_NE(literal.find("text|O'Brien|"), std::string::npos) << literal;
  EXPECT_NE(literal.find("integer|12|"), std::string::npos) << literal;
  EXPECT_EQ(Contents(c, "##Bound"), literal);
}

TEST_P(BulkInsertTest, ManyRowsOfChangingKindsInOneCall) {
  // More rows than one batch of parameters, with the kind of a column changing between rows.
  db::Connection& c = *conn_;
  c.Execute(std::string("Create Table ##Lit ") + kColumns);
  c.Execute(std::string("Create Table dbo.Bound ") + kColumns);
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 2600; ++i) {
    Value a = i % 7 == 0 ? Value() : Value("PO" + std::to_string(i));
    Value b = i % 500 < 250 ? Value(std::to_string(i)) : Value(i * 0.5);
    Value cc = i % 3 == 0 ? Value(i) : (i % 3 == 1 ? Value(std::to_string(-i)) : Value());
    rows.push_back({a, b, cc, Value(i / 4.0), Date("2026-03-01 08:00:00")});
  }
  InsertLiterals(c, "##Lit", rows);
  EXPECT_EQ(InsertBound(c, "[dbo].[Bound]", rows), 2600);
  EXPECT_EQ(Contents(c, "Bound"), Contents(c, "##Lit"));
}

TEST_P(BulkInsertTest, RowsGoInTogether) {
  db::Connection& c = *conn_;
  c.Execute("Create Table ##T (A varchar(10) Not Null, B int)");
  {  // Dropped before Finish: nothing stays.
    auto ins = c.PrepareInsert("##T", {"A", "B"});
    ins->BindText(0, "x");
    ins->AddRow();
  }
  EXPECT_EQ(Count("##T"), 0);
  {  // A failing row undoes the rows before it; the connection stays usable.
    auto ins = c.PrepareInsert("##T", {"A", "B"});
    ins->BindText(0, "x");
    ins->AddRow();
    ins->Bind(1, Value(5));  // A left null
    EXPECT_THROW(
        {
          ins->AddRow();
          ins->Finish();
        },
        Error);
  }
  EXPECT_EQ(Count("##T"), 0);
  // Inside the caller's transaction the caller decides.
  c.BeginTrans();
  auto ins = c.PrepareInsert("##T", {"B", "A"});
  for (int i = 0; i < 3; ++i) {
    ins->Bind(0, Value(i));
    ins->BindText(1, "r" + std::to_string(i));
    ins->AddRow();
  }
  EXPECT_EQ(ins->Finish(), 3);
  c.RollbackTrans();
  EXPECT_EQ(Count("##T"), 0);
  c.BeginTrans();
  auto again = c.PrepareInsert("##T", {"A"});
  again->BindText(0, "kept");
  again->AddRow();
  again->Finish();
  c.CommitTrans();
  EXPECT_EQ(c.Open("Select A, B From ##T").Get(0).AsText(), "kept");
  EXPECT_TRUE(c.Open("Select A, B From ##T").Get(1).IsNull());
}

TEST_P(BulkInsertTest, UnknownTablesAndColumnsRaise) {
  db::Connection& c = *conn_;
  c.Execute("Create Table [My Table] ([Col A] varchar(10))");
  // Some ODBC drivers prepare only when the first rows go.
  auto insert_one = [&](const char* table, const char* column) {
    auto ins = c.PrepareInsert(table, {column});
    ins->BindText(0, "x");
    ins->AddRow();
    ins->Finish();
  };
  EXPECT_THROW(insert_one("NoSuchTable", "A"), Error);
  EXPECT_THROW(insert_one("[My Table]", "NoSuchColumn"), Error);
  EXPECT_EQ(c.Open("Select Count(*) From [My Table]").Get(0).AsInt(), 0);
  EXPECT_THROW(c.PrepareInsert("[My Table]", {}), Error);
  auto ins = c.PrepareInsert("[My Table]", {"[Col A]"});
  EXPECT_THROW(ins->Bind(1, Value(1)), Error);
  ins->BindText(0, "a\"b");
  ins->AddRow();
  EXPECT_EQ(ins->Finish(), 1);
  EXPECT_EQ(c.Open("Select [Col A] From [My Table]").Get(0).AsText(), "a\"b");
}

INSTANTIATE_TEST_SUITE_P(Backends, BulkInsertTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Odbc" : "Embedded"; });

}  // namespace

namespace {

// Select ... Into on the embedded database binds its rows; through ODBC it writes them as
// literals. Both fill the same table.
TEST(SelectInto, BoundRowsEqualTheirLiterals) {
  std::string path = talvex::testing::FreshSampleDbPath();
  auto embedded = db::OpenSqlite(path);
  auto odbc = db::OpenOdbc(db::SqliteOdbcConnectionString(path));
  const char* select =
      " Select PO_NO, Self_NO, CreateDate, Posted, Remark, Po_Type + ' ' + PO_NO As Label,"
      " Convert(Varchar(10), ArriveDate, 120) As Arrive, Null As Nothing, 1.5 * 2 As Whole,"
      " 2.0 / 3 As Third, 7 As Seven Into %s From PO Order By PO_NO";
  auto run = [&](db::Connection& c, const char* table) {
    char sql[512];
    std::snprintf(sql, sizeof sql, select, table);
    return c.Execute(sql);
  };
  long n = run(*embedded, "IntoBound");
  EXPECT_GT(n, 10);
  EXPECT_EQ(run(*odbc, "IntoLiteral"), n);
  auto contents = [&](const char* table) {
    std::string columns;
    for (const char* c : {"PO_NO", "Self_NO", "CreateDate", "Posted", "Remark", "Label", "Arrive",
                          "Nothing", "Whole", "Third", "Seven"})
      columns += std::string(columns.empty() ? "" : ", ") + "typeof(" + c + ") As T" + c + ", " + c;
    db::Recordset rs = embedded->Open("Select " + columns + " From " + table);
    std::string s;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      for (int i = 0; i < rs.FieldCount(); ++i) s += rs.Get(i).AsText() + "|";
      s += "\n";
    }
    return s;
  };
  std::string bound = contents("IntoBound");
  EXPECT_NE(bound.find("text|"), std::string::npos);
  EXPECT_NE(bound.find("real|"), std::string::npos);
  EXPECT_EQ(bound, contents("IntoLiteral"));
}

}  // namespace
