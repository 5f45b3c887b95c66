// Rule files and rule sets from hostile or careless hands: a column name that is no name never
// reaches a statement, a damaged rule file does not keep the window from opening, and counts stay
// within what they can count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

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

// A rule file that is damaged (not the format, a wrong type, a value of the wrong kind, not JSON)
// or planted (a pipe, a device, a file of unreasonable size) neither hangs the window nor eats
// its memory: it is reported by name, the rules are read from the database, and a regular rule
// file is written anew that loads without a word next time.
TEST_F(DamagedRuleFile, IsReportedByNameAndTheRulesAreReadFromTheDatabaseAgain) {
  long visible = conn->Open(
                         "Select Count(*) From ColumnRules Where TableName='POSearch' And "
                         "Visible=1")
                     .Get(0)
                     .AsInt();
  struct Case {
    std::string name;
    std::function<void(const std::string&)> plant;
  };
  std::vector<Case> cases;
  for (const char* doc : {
           "{\"format\":1,\"fields\":[],\"rows\":[]}",
           "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":1.7e44}],"
           "\"rows\":[]}",
           "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"A\",\"type\":200}],"
           "\"rows\":[]}",
           "{\"format\":\"talvex-recordset\",\"fields\":[{\"name\":\"ColumnName\",\"type\":3},"
           "{\"name\":\"Caption\",\"type\":3},{\"name\":\"Visible\",\"type\":11},{\"name\":"
           "\"isSelected\",\"type\":11},{\"name\":\"ShowIndex\",\"type\":3}],\"rows\":[[1,2,"
           "true,true,1]]}",
           "not json at all",
       })
    cases.push_back({doc, [doc](const std::string& path) { std::ofstream(path) << doc; }});
  for (const auto& planted : talvex::testing::PlantedFiles())
    cases.push_back({planted.name, planted.plant});
  std::string file = folder + "/POSearch.Dat";
  for (const Case& planted : cases) {
    SCOPED_TRACE(planted.name);
    fs::remove(file);
    planted.plant(file);
    ui.ClearMessages();
    std::unique_ptr<ctlRulesOfSea> c;
    ASSERT_NO_THROW(c = Make());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find(file), std::string::npos) << ui.Messages()[0].text;
    EXPECT_EQ(c->lstSrc().ListCount(), visible);
    EXPECT_EQ(c->lstDes().ListCount(), 0);
    c.reset();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    ui.ClearMessages();
    c = Make();
    EXPECT_TRUE(ui.Messages().empty());
    EXPECT_EQ(c->lstSrc().ListCount(), visible);
  }
}
