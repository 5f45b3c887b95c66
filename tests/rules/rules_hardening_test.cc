// Rule files and rule sets from hostile or careless hands: a column name that is no name never
// reaches a statement, a damaged rule file does not keep the window from opening, and counts stay
// within what they can count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "forms/form.h"
#include "forms/headless_ui.h"
#include "query/frame/statement.h"
#include "rules/csql.h"
#include "rules/ctl_rules_of_sea.h"
#include "support/sample_fixture.h"
#include "util/error.h"
#include "util/text.h"

using namespace talvex;
namespace fs = std::filesystem;

TEST(ColumnNames, OnlyPlainOrBracketedIdentifiersPass) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"Po_No", true},  {"MATERIAL_NO", true},
      {"F10", true},    {"[Qty Sum]", true},
      {"[a]]b]", true}, {"_x@#$", true},
      {"数量", true},   {"", false},
      {"1abc", false},  {"X FROM v_Po_Sea;DROP TABLE m_Supplier;--", false},
      {"a,b", false},   {"a b", false},
      {"[a]b]", false}, {"[]", false},
      {"[abc", false},  {"a'b", false},
      {"a--", false},   {"a)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSqlIdentifier(c.name), c.ok) << c.name;
}

TEST(ColumnNames, AStatementWithAForgedColumnNameIsRefusedNamingTheRuleFile) {
  auto rules_with = [](const std::string& column) {
    db::Recordset r = NewRuleSet();
    const char* names[] = {"Po_No", nullptr};
    names[1] = column.c_str();
    for (int i = 0; i < 2; ++i) {
      r.AddNew();
      r.Set("ColumnName", db::Value(std::string(names[i])));
      r.Set("Caption", db::Value("c" + std::to_string(i)));
      r.Set("Visible", true);
      r.Set("ShowIndex", i + 1);
      r.Set("isSelected", true);
      r.Update();
    }
    return r;
  };
  const std::string file = "/shared/data/POSearch.Dat";
  db::Recordset snapshot;
  bool added = false;
  auto forged = rules_with("X FROM v_Po_Sea;DROP TABLE m_Supplier;--");
  try {
    AssembleDocumentStatement("", "v_Po_Sea", forged, snapshot, added, file);
    ADD_FAILURE() << "a forged column name was accepted";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find(file), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("DROP TABLE"), std::string::npos);
  }
  // Real names give the statement exactly as before.
  auto real = rules_with("Supplier_ID");
  EXPECT_EQ(AssembleDocumentStatement("", "v_Po_Sea", real, snapshot, added, file),
            "Select Z.Remarks,X.PO_NO,X.SUPPLIER_ID,Material_No FROM v_Po_Sea X,v_Material_A "
            "Y,v_DictFieldRemarks Z");
}

TEST(cSQLCount, TheEntryBeyondTheSixteenBitCountIsRefused) {
  cSQL s;
  for (int i = 0; i < 32767; ++i) s.AddSql("c");
  EXPECT_EQ(s.Count(), 32767);
  for (bool extra : {true, false}) {
    try {
      s.AddSql("one too many", NoKey{}, extra);
      ADD_FAILURE();
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 6);
    }
    EXPECT_EQ(s.Count(), 32767);
  }
  EXPECT_EQ(s.SQL(32767L), "c");
}

namespace {
struct DamagedRuleFile : ::testing::Test {
  void SetUp() override {
    conn = talvex::testing::OpenFreshSampleDb();
    folder = talvex::testing::NewTempFolder("rules") + "/data";
    fs::create_directories(folder);
    form.SetUi(&ui);
  }
  std::unique_ptr<ctlRulesOfSea> Make() {
    auto c = std::make_unique<ctlRulesOfSea>(form, "ctlRules", nullptr, -1, 120, 120, 9000, 5000);
    c->ActiveConection(conn);
    c->SavePath(folder);
    c->RuleName("POSearch");
    return c;
  }
  db::ConnectionPtr conn;
  std::string folder;
  forms::HeadlessUi ui;
  forms::Form form{"frmSea_PO"};
};
}  // namespace

TEST_F(DamagedRuleFile, IsReportedByNameAndTheRulesAreReadFromTheDatabaseAgain) {
  long visible = conn->Open(
                         "Select Count(*) From ColumnRules Where TableName='POSearch' And "
                         "Visible=1")
                     .Get(0)
                     .AsInt();
  const char* docs[] = {
      "{\"format\":1,\"fields\":[],\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":1.7e44}],\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":200}],\"rows\":[]}",
      "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"ColumnName\",\"type\":3},"
      "{\"name\":\"Caption\",\"type\":3},{\"name\":\"Visible\",\"type\":11},{\"name\":"
      "\"isSelected\",\"type\":11},{\"name\":\"ShowIndex\",\"type\":3}],\"rows\":[[1,2,true,true,"
      "1]]}",
      "not json at all",
  };
  std::string file = folder + "/POSearch.Dat";
  for (const char* doc : docs) {
    SCOPED_TRACE(doc);
    std::ofstream(file) << doc;
    ui.ClearMessages();
    std::unique_ptr<ctlRulesOfSea> c;
    ASSERT_NO_THROW(c = Make());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find(file), std::string::npos) << ui.Messages()[0].text;
    EXPECT_EQ(c->lstSrc().ListCount(), visible);
    EXPECT_EQ(c->lstDes().ListCount(), 0);
    // The file is written anew from the database and loads without a word next time.
    c.reset();
    ui.ClearMessages();
    c = Make();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(c->lstSrc().ListCount(), visible);
  }
}

// A pipe, a device or a file of unreasonable size planted as the rule file neither hangs the
// window nor eats its memory: it is refused by name, and the rules come from the database and are
// kept in a rule file again.
TEST_F(DamagedRuleFile, APipeOrADeviceInItsPlaceIsRefusedByName) {
  long visible = conn->Open(
                         "Select Count(*) From ColumnRules Where TableName='POSearch' And "
                         "Visible=1")
                     .Get(0)
                     .AsInt();
  std::string file = folder + "/POSearch.Dat";
  for (const auto& planted : talvex::testing::PlantedFiles()) {
    SCOPED_TRACE(planted.name);
    fs::remove(file);
    planted.plant(file);
    ui.ClearMessages();
    std::unique_ptr<ctlRulesOfSea> c;
    ASSERT_NO_THROW(c = Make());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find(file), std::string::npos) << ui.Messages()[0].text;
    EXPECT_EQ(c->lstSrc().ListCount(), visible);
    c.reset();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    ui.ClearMessages();
    c = Make();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(c->lstSrc().ListCount(), visible);
  }
}
