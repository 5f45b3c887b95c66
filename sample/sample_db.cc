/*
 * Builds a reproducible sample database: a schema script and a column-rules script are run batch
 * by batch, then a Generator fills master data, materials, goods and production orders, documents
 * and payments from a seeded splitmix64 sequence. The generator's steps run in a fixed order
 * because later steps pick from lists the earlier ones filled: suppliers, stores, materials,
 * production numbers and document numbers. Rows go out through Inserter as multi-row inserts, all
 * inside one transaction that is rolled back on any failure. CreateSampleDatabase builds in a
 * temporary file and renames it over the target only once it is complete.
 */
#include "sample_db.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "db/value.h"
#include "util/error.h"
#include "util/text.h"

namespace talvex::sample {

namespace {

// ---------------------------------------------------------------- helpers
class Rng {  // splitmix64: the same seed gives the same rows on every platform
 public:
  // The seed is mixed once before use; each Next adds a fixed step to the state and mixes the sum,
  // so the sequence depends on the seed alone.
  explicit Rng(uint64_t seed) : s_(Mix(seed ^ 0x5DEECE66DULL)) {}
  uint64_t Next() { return Mix(s_ += 0x9E3779B97F4A7C15ULL); }
  // Inclusive on both ends: Int(0, 547) has 548 outcomes and Int(1, 3) gives 1, 2 or 3.
  int Int(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }
  // True when Int(1, 100) <= percent, so Chance(70) holds for 70 of the 100 values, Chance(0)
  // never and Chance(100) always.
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    // The vector must not be empty.
    return v[Next() % v.size()];
  }

 private:
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  uint64_t s_;
};

// Doubles each single quote and wraps the text in quotes: A'B becomes 'A''B', so names holding
// quotes are inserted as literal text.
std::string Q(std::string_view s) { return "'" + ReplaceAll(s, "'", "''") + "'"; }
std::string N(double d) { return db::FormatPlainNumber(d); }
std::string B(bool b) { return b ? "1" : "0"; }
// The unquoted SQL keyword for an empty column; it is used as a value as it stands and never
// passes through Q.
const std::string kNull = "Null";

// Days since 1970-01-01 for a civil date and back (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
  // Counts years from March so that the leap day ends the year: January and February belong to the
  // previous year. The day the count starts from traces to y 1969, era 4, year of era 369, day of
  // year 306, day of era 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Rounds the era downward for negative years, so they land in the right 400-year cycle.
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
DateTime CivilFromDays(long z) {
  // Undoes DaysFromCivil: adds back the same offset, splits the count into a 400-year era and a
  // day of that era, then recovers the March-based year, day of year and month, so 0 maps back to
  // the starting day.
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long d = doy - (153 * mp + 2) / 5 + 1;
  long m = mp + (mp < 10 ? 3 : -9);
  DateTime r;
  // Months 1 and 2 belong to the next civil year because the computed year began in March.
  r.year = static_cast<int>(y + (m <= 2));
  r.month = static_cast<int>(m);
  r.day = static_cast<int>(d);
  return r;
}
// Only year, month and day come from the count; hour and minute are set here, and the result is
// quoted ready for an insert.
std::string Day(long days, int hour = 0, int minute = 0) {
  DateTime d = CivilFromDays(days);
  d.hour = hour;
  d.minute = minute;
  return Q(d.Format());
}

// Collects rows and sends them as multi-row inserts.
class Inserter {
 public:
  Inserter(db::Connection& c, std::string head) : c_(c), head_(std::move(head)) {}
  // Sends the rows still pending when the object goes out of scope, but only when no exception is
  // unwinding; while one is, the pending rows are dropped and no second error is raised.
  // noexcept(false) lets a failing final insert propagate to the caller.
  ~Inserter() noexcept(false) {
    if (std::uncaught_exceptions() == 0) Flush();
  }
  // Values must already be SQL literals from Q, N, B, Day or kNull; they are joined here without
  // quoting.
  void Row(const std::vector<std::string>& values) {
    std::string r = "(";
    for (size_t i = 0; i < values.size(); ++i) r += (i ? "," : "") + values[i];
    r += ")";
    sql_ += (count_ ? "," : "") + r;
    // Every 200th row sends the batch, so no single statement holds more than 200 rows.
    if (++count_ == 200) Flush();
  }
  void Flush() {
    // With nothing pending nothing is sent, so an explicit Flush followed by the destructor's
    // sends each row exactly once.
    if (count_ == 0) return;
    // Two pending rows under the head "Insert Into T (A, B)" become one statement, Insert Into T
    // (A, B) Values (...),(...).
    c_.Execute(head_ + " Values " + sql_);
    sql_.clear();
    count_ = 0;
  }

 private:
  db::Connection& c_;
  std::string head_;
  std::string sql_;
  int count_ = 0;
};

// ---------------------------------------------------------------- fixed data
struct Klass {
  const char* no;
  const char* name;
  const char* type;
  const char* unit;
  bool is_int;
  // Picks the kDescs entry whose code matches; with no matching entry the class's materials get
  // Null in all ten F columns.
  const char* remark_code;
};
// Classes of materials. "GEN" titles no field; "MISC" has no description at all.
const Klass kClasses[] = {
    {"F01", "梭织面料", "面料", "米", false, "FAB"},
    {"F02", "针织面料", "面料", "公斤", false, "FAB"},
    {"F03", "牛仔布", "面料", "码", false, "FAB"},
    {"F04", "里布", "面料", "米", false, "LIN"},
    {"T01", "拉链", "辅料", "条", true, "TRM"},
    {"T02", "纽扣", "辅料", "粒", true, "TRM"},
    {"T03", "缝纫线", "辅料", "卷", true, "THR"},
    {"T04", "织带", "辅料", "米", false, "TRM"},
    {"P01", "纸箱", "包装", "个", true, "PKG"},
    {"P02", "胶袋", "包装", "个", true, "PKG"},
    {"P03", "吊牌", "包装", "张", true, "PKG"},
    {"O01", "样品料", "其他", "件", true, "GEN"},
    {"O02", "杂项物料", "其他", "件", true, "MISC"},
};
// A description entry: its titles become F1 onwards of its DictFieldDesc row and decide how many F
// columns its materials fill.
struct Desc {
  const char* code;
  const char* remarks;
  std::vector<const char*> titles;
};
const Desc kDescs[] = {
    {"FAB",
     "面料备注",
     {"幅宽", "克重", "成分", "纱支", "密度", "织法", "色号", "缸号", "缩率", "产地"}},
    {"LIN", "里布备注", {"幅宽", "成分", "色号", "克重", "手感"}},
    {"TRM", "辅料备注", {"规格", "材质", "颜色", "型号", "品牌"}},
    {"THR", "缝线备注", {"支数", "颜色", "材质"}},
    {"PKG", "包装备注", {"尺寸", "材质", "印刷"}},
    {"GEN", "通用备注", {}},
};

// Finds the title's value list by linear search and picks one value from it; a title without a
// list gives empty text. Every title in kDescs has a list here, so each titled column of a
// material gets a value.
std::string RemarkValue(Rng& r, const std::string& title) {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> values = {
      {"幅宽", {"145cm", "150cm", "160cm", "57/58\""}},
      {"克重", {"120g", "180g", "220g", "280g"}},
      {"成分", {"100%棉", "65%涤35%棉", "95%棉5%氨纶", "100%涤纶", "70%羊毛30%尼龙"}},
      {"纱支", {"21S", "32S", "40S", "60S"}},
      {"密度", {"133x72", "110x76", "96x72"}},
      {"织法", {"平纹", "斜纹", "缎纹", "提花"}},
      {"色号", {"C001", "C015", "C102", "C230", "C311"}},
      {"缸号", {"G2301", "G2302", "G2411", "G2505"}},
      {"缩率", {"3%", "5%", "2x3%"}},
      {"产地", {"绍兴", "广州", "无锡", "宁波"}},
      {"手感", {"柔软", "挺括", "顺滑"}},
      {"规格", {"3#", "5#", "8#", "12mm", "15mm", "20mm"}},
      {"材质", {"金属", "树脂", "尼龙", "塑料", "纸", "PE"}},
      {"颜色", {"黑色", "白色", "本色", "藏青", "银色"}},
      {"型号", {"A型", "B型", "YKK-5", "QF-12"}},
      {"品牌", {"YKK", "SBS", "浔兴", "伟星"}},
      {"支数", {"40S/2", "20S/3", "60S/3"}},
      {"尺寸", {"60x40x40", "30x20", "45x35x30", "5x9cm"}},
      {"印刷", {"单色", "双色", "四色", "无"}},
  };
  for (const auto& [t, v] : values)
    if (t == title) return r.Pick(v);
  return "";
}

const std::vector<std::string> kSupplierNames = {
    "华纺布业", "恒丰纺织", "永昌面料", "鸿运辅料", "金马拉链", "嘉兴纽扣", "盛达包装", "新意印务",
    "联华织造", "东方丝绸", "锦绣纺织", "天虹针织", "宏达织带", "美佳纸品", "远东线业", "顺发辅料",
    "瑞丰面料", "汇通贸易", "华美针织", "利群包装", "明辉纽扣", "佳和纺织", "鑫源布业", "大华印染",
    "万利织带", "长江面料", "富华包装", "祥和辅料", "雅戈纺织", "南方线业", "北方毛纺", "协和贸易",
    "兴业针织", "宝丰拉链", "光明纸箱", "中纺物料", "阿里布行", "金鹰纺织"};
// The first value appears three times out of six, so Pick chooses it half the time and each of the
// others a sixth of the time.
const std::vector<std::string> kCountries = {"中国", "中国", "中国", "日本", "韩国", "意大利"};
const std::vector<std::string> kRegions = {"华东", "华南", "华北", "华中", "海外"};
const std::vector<std::string> kSupplierTypes = {"面料", "辅料", "包装", "其他"};
const std::vector<std::string> kStores = {"面料仓", "辅料仓", "包装仓",
                                          "成品仓", "外协仓", "样品仓"};
const std::vector<std::string> kWorkShops = {"裁床车间", "缝制一车间", "缝制二车间", "整烫车间",
                                             "包装车间"};
const std::vector<std::string> kFactories = {"本厂", "宏图制衣厂", "金华服装厂", "立新加工厂",
                                             "美联制衣"};
const std::vector<std::string> kClients = {"优衣时代",   "北极绒服饰", "森林之家",
                                           "海岸线贸易", "东京商社",   "欧尚采购"};
const std::vector<std::string> kPoTypes = {"面料采购", "辅料采购", "包装采购", "外协采购"};
const std::vector<std::string> kMachTypes = {"绣花", "印花", "洗水", "压褶", "钉珠"};
const std::vector<std::string> kPayItems = {"加工费", "运费", "检测费", "返工费"};
const std::vector<std::string> kPayTypes = {"现金", "转账", "承兑汇票", "支票"};
const std::vector<std::string> kColors = {"黑色", "白色", "藏青", "卡其", "酒红", "灰色"};

struct SizeClass {
  const char* code;
  std::vector<const char*> sizes;
};
// GoodsAndProd chooses among these by index; the size count of the chosen class decides how many S
// columns a production line fills.
const SizeClass kSizeClasses[] = {
    {"A", {"XS", "S", "M", "L", "XL", "XXL"}},
    {"B", {"28", "29", "30", "31", "32", "33", "34"}},
    {"C", {"100", "110", "120", "130", "140"}},
    {"F", {"均码"}},
};

// An empty text means the local clock's day; a given day makes the data reproducible, and a text
// DateTime::Parse rejects raises an error.
long TodayDays(const std::string& today) {
  if (!today.empty()) {
    auto d = DateTime::Parse(today);
    if (!d) throw Error(kErrGeneric, "sampledb", "not a date: " + today);
    return DaysFromCivil(d->year, d->month, d->day);
  }
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// One generated material: its id, its class number and how many F columns it has values in.
struct Material {
  int id;
  std::string klass;
  int desc_titles;
};

// ---------------------------------------------------------------- generator
class Generator {
 public:
  // A scale below 1 is raised to 1, so every table gets rows.
  Generator(db::Connection& c, const Options& o)
      : c_(c), o_(o), r_(o.seed), today_(TodayDays(o.today)), scale_(std::max(1, o.scale)) {}

  // The order is required: each later step picks from lists the earlier ones filled, such as
  // suppliers and stores, materials, production numbers and document numbers.
  void Run() {
    Master();
    Materials();
    GoodsAndProd();
    Documents();
    Payments();
  }

 private:
  // From 0 to 547 days before today, inclusive; every document and production date starts from one
  // of these.
  long RandomDay() { return today_ - r_.Int(0, 547); }

  void Master() {
    Inserter users(c_, "Insert Into m_User (UserNo, UserName)");
    users.Row({Q("001"), Q("系统管理员")});
    users.Row({Q("002"), Q("采购员张丽")});
    users.Row({Q("003"), Q("仓管员王强")});
    users.Flush();
    Inserter sup(c_,
                 "Insert Into m_Supplier (Supplier_ID, ShortName, Name, [Type], Country, Region, "
                 "MoneyType, PayType, Contact, Tel, Address, Add_Date)");
    Inserter rights(c_, "Insert Into RightSupplier (UserNo, Supplier_ID)");
    for (size_t i = 0; i < kSupplierNames.size(); ++i) {
      char id[32];
      // S001 for index 0; with 38 names the last code is S038.
      std::snprintf(id, sizeof id, "S%03zu", i + 1);
      std::string sid = id;
      std::string name = kSupplierNames[i];
      if (i == 5) name = "老王's纽扣";                  // a quote in a name
      // The code keeps its blanks in suppliers_ too, so every document that picks this supplier
      // carries them.
      if (i + 1 == kSupplierNames.size()) sid += "  ";  // trailing blanks in a code
      std::string country = r_.Pick(kCountries);
      // Suppliers whose country is the first value get a region and RMB, all others 海外 and USD;
      // the telephone ends in a number from 1000000 to 9999999, and the added date lies 700 to
      // 1600 days before today.
      sup.Row({Q(sid), Q(name), Q(name + "有限公司"), Q(kSupplierTypes[i % 4]), Q(country),
               Q(country == "中国" ? r_.Pick(kRegions) : "海外"),
               Q(country == "中国" ? "RMB" : "USD"), Q(r_.Pick(kPayTypes)),
               Q("联系人" + std::to_string(i + 1)),
               Q("0571-8" + std::to_string(1000000 + r_.Int(0, 8999999))),
               Q("工业区" + std::to_string(r_.Int(1, 300)) + "号"),
               Day(today_ - 700 - r_.Int(0, 900))});
      suppliers_.push_back(sid);
      // User 001 is given every supplier, 002 those at even indexes and 003 those at multiples of
      // three: index 0 (S001) goes to all three users, index 1 (S002) only to 001.
      rights.Row({Q("001"), Q(sid)});
      if (i % 2 == 0) rights.Row({Q("002"), Q(sid)});
      if (i % 3 == 0) rights.Row({Q("003"), Q(sid)});
    }
    sup.Flush();
    rights.Flush();
    // Each dictionary table gets its own Inserter, which sends its rows when the lambda returns.
    auto dict = [&](const char* table, const char* col, const std::vector<std::string>& v) {
      Inserter ins(c_, std::string("Insert Into ") + table + " ([" + col + "])");
      for (const auto& s : v) ins.Row({Q(s)});
    };
    dict("DictMa_Type", "Type", {"面料", "辅料", "包装", "其他"});
    dict("DictCountry", "Country", {"中国", "日本", "韩国", "意大利"});
    dict("DictRegion", "Region", kRegions);
    dict("DictFactory", "Factory", kFactories);
    dict("DictProdClient", "Client", kClients);
    dict("DictPoType", "Po_Type", kPoTypes);
    dict("DictWorkShop", "WorkShop", kWorkShops);
    dict("DictPayItem", "PayItem", kPayItems);
    dict("DictPmc_PayType", "PayType", kPayTypes);
    dict("DictRange", "Range", {"商务", "休闲", "运动", "童装"});
    dict("DictCategory", "Category", {"衬衫", "T恤", "夹克", "西裤", "牛仔裤", "连衣裙"});
    dict("DictYear", "Year", {"2025", "2026", "2027"});
    dict("DictSeason", "Season", {"春", "夏", "秋", "冬"});
    dict("DictBrand", "Brand", {"雅致", "迈途", "小森林"});
    dict("DictPattern", "Pattern", {"修身", "宽松", "直筒"});
    dict("DictMaterial", "Material", {"纯棉", "涤棉", "牛仔", "羊毛"});
    dict("DictAuthorisation", "Authorisation", {"自有", "授权"});
    dict("DictNewold", "Newold", {"新款", "旧款"});
    dict("DictSex", "Sex", {"男", "女", "中性"});
    // store, mt, unit and size are sent by their destructors at the end of Master, in reverse
    // order of declaration.
    Inserter store(c_, "Insert Into m_Store (Store_ID, Name)");
    for (size_t i = 0; i < kStores.size(); ++i) {
      // Store codes K01 to K06, kept for the documents' store columns.
      stores_.push_back("K0" + std::to_string(i + 1));
      store.Row({Q(stores_.back()), Q(kStores[i])});
    }
    Inserter mt(c_, "Insert Into MachiningType (MachiningTypeID, Name)");
    for (const auto& t : kMachTypes) mt.Row({Q(t), Q(t + "加工")});
    Inserter unit(c_, "Insert Into m_Unit (Unitcode, PurUnit, HLUnit, Formula)");
    for (auto [u, p, f] :
         std::vector<std::tuple<const char*, const char*, double>>{{"米", "米", 1},
                                                                   {"码", "米", 0.9144},
                                                                   {"公斤", "公斤", 1},
                                                                   {"条", "条", 1},
                                                                   {"粒", "罗", 144},
                                                                   {"卷", "卷", 1},
                                                                   {"个", "个", 1},
                                                                   {"张", "张", 1},
                                                                   {"件", "件", 1}})
      unit.Row({Q(u), Q(p), Q(u), N(f)});
    Inserter size(c_, "Insert Into DictSize (Size_Class, Size_Name, SizeIndex)");
    // SizeIndex counts from 1 within each class, giving the sizes their order.
    for (const auto& sc : kSizeClasses)
      for (size_t i = 0; i < sc.sizes.size(); ++i)
        size.Row({Q(sc.code), Q(sc.sizes[i]), std::to_string(i + 1)});
  }

  void Materials() {
    Inserter desc(c_,
                  "Insert Into DictFieldDesc (DescField, Remarks, F1, F2, F3, F4, F5, F6, F7, F8, "
                  "F9, F10)");
    for (const auto& d : kDescs) {
      std::vector<std::string> row{Q(d.code), Q(d.remarks)};
      // Titles fill F1 onwards and the rest stay Null: LIN's five titles give values in F1 to F5
      // and Null in F6 to F10.
      for (size_t i = 0; i < 10; ++i) row.push_back(i < d.titles.size() ? Q(d.titles[i]) : kNull);
      desc.Row(row);
    }
    desc.Flush();
    Inserter cls(c_,
                 "Insert Into m_Material_No (Material_No, Name, UnitCode, isInt, Sort, Series, "
                 "[Type], Add_Date, RemarkCode)");
    int sort = 0;
    // Sort is the text 10, 20 and so on up to 130 in class order, and the added date rises by one
    // day per class.
    for (const auto& k : kClasses)
      cls.Row({Q(k.no), Q(k.name), Q(k.unit), B(k.is_int), Q(std::to_string(++sort * 10)),
               Q(std::string(k.type) + "系列"), Q(k.type), Day(today_ - 800 + sort),
               Q(k.remark_code)});
    cls.Flush();
    Inserter mat(c_,
                 "Insert Into m_Material (Material_ID, MatNo, MatName, Material_No, Specs, Color, "
                 "Unit, Price, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10)");
    int id = 0;
    for (const auto& k : kClasses) {
      const Desc* d = nullptr;
      for (const auto& x : kDescs)
        if (std::string(x.code) == k.remark_code) d = &x;
      // 12 to 20 materials per class; ids run from 1 without gaps across all classes.
      int count = 12 + r_.Int(0, 8);
      for (int i = 0; i < count; ++i) {
        ++id;
        // MatNo is the class number, a dash and 1000 plus the index (F01-1000); the fourth T01
        // material gets a name holding two single quotes; prices run from 0.10 to 90.00.
        std::vector<std::string> row{std::to_string(id),
                                     Q(std::string(k.no) + "-" + std::to_string(1000 + i)),
                                     Q(std::string(k.name) + " " + r_.Pick(kColors) +
                                       (i == 3 && std::string(k.no) == "T01" ? " 5'' 金属" : "")),
                                     Q(k.no),
                                     Q(std::to_string(r_.Int(1, 60)) + "号"),
                                     Q(r_.Pick(kColors)),
                                     Q(k.unit),
                                     N(r_.Int(10, 9000) / 100.0)};
        // Only the class's titled columns get a value; a class without a matching description
        // (MISC) gets ten Nulls.
        for (int f = 0; f < 10; ++f)
          row.push_back(d && f < static_cast<int>(d->titles.size())
                            ? Q(RemarkValue(r_, d->titles[f]))
                            : kNull);
        mat.Row(row);
        materials_.push_back({id, k.no, d ? static_cast<int>(d->titles.size()) : 0});
      }
    }
    // A material whose class is not in the class table.
    ++id;
    std::vector<std::string> orphan{std::to_string(id),
                                    Q("X99-0001"),
                                    Q("未分类物料"),
                                    Q("X99"),
                                    Q("-"),
                                    Q("本色"),
                                    Q("件"),
                                    N(1)};
    // The eight leading values; resizing fills F1 to F10 with Null to match the eighteen columns
    // of the insert.
    orphan.resize(18, kNull);
    mat.Row(orphan);
    materials_.push_back({id, "X99", 0});
  }

  void GoodsAndProd() {
    Inserter goods(c_,
                   "Insert Into Goods (Goods_No, Goods_Name, Size_Class, Unit, UnitPrice, Brand, "
                   "Category, [Range], Pattern, [Year], Season, Material, Sex, Item, "
                   "Authorisation, NewOld, Input_Date)");
    static const std::vector<std::string> cats = {"衬衫", "T恤",    "夹克",
                                                  "西裤", "牛仔裤", "连衣裙"};
    for (int i = 0; i < 60; ++i) {
      char no[16];
      // G, then 25 to 27 by index, then the index from 1: i = 4 gives G26005.
      std::snprintf(no, sizeof no, "G%02d%03d", 25 + i % 3, i + 1);
      const std::string& cat = cats[i % cats.size()];
      // Trousers and jeans always take class B; the others take C when i % 10 == 9, else F when i
      // % 15 == 14, else A. i = 9 (西裤) gives B, i = 14 (夹克) gives F, and i = 29 (连衣裙) gives C
      // although 29 % 15 is also 14.
      const SizeClass& sc = kSizeClasses[cat == "西裤" || cat == "牛仔裤"
                                             ? 1
                                             : (i % 10 == 9 ? 2 : (i % 15 == 14 ? 3 : 0))];
      goods.Row({Q(no), Q(r_.Pick(std::vector<std::string>{"经典", "时尚", "简约", "商务"}) + cat),
                 Q(sc.code), Q("件"), N(r_.Int(5000, 60000) / 100.0),
                 Q(r_.Pick(std::vector<std::string>{"雅致", "迈途", "小森林"})), Q(cat),
                 Q(r_.Pick(std::vector<std::string>{"商务", "休闲", "运动", "童装"})),
                 Q(r_.Pick(std::vector<std::string>{"修身", "宽松", "直筒"})),
                 Q(std::to_string(2025 + i % 3)),
                 Q(r_.Pick(std::vector<std::string>{"春", "夏", "秋", "冬"})),
                 Q(r_.Pick(std::vector<std::string>{"纯棉", "涤棉", "牛仔", "羊毛"})),
                 Q(r_.Pick(std::vector<std::string>{"男", "女", "中性"})), Q(cat),
                 Q(i % 7 == 0 ? "授权" : "自有"), Q(i % 4 == 0 ? "旧款" : "新款"),
                 Day(today_ - 600 + i * 5)});
      // Keeps the goods number with its size count; production lines fill only that many S
      // columns.
      goods_.push_back({no, static_cast<int>(sc.sizes.size())});
    }
    goods.Flush();
    Inserter prod(c_,
                  "Insert Into Prod (Prod_No, JO, Goods_No, Factory, Order_No, Purchase_ID, "
                  "Deli_Date, Add_Date, Modi_Date, Increase, Modi, Posted, PostUser, PostedDate, "
                  "Finished, Other_NO, Client, PO_Price, FAC_Price, Remark)");
    Inserter add(c_,
                 "Insert Into ProdAdd (Prod_No, Goods_No, ColorID, Long, S1, S2, S3, S4, S5, S6, "
                 "S7, S8, S9, S10)");
    int count = 80 * scale_;
    for (int i = 0; i < count; ++i) {
      char no[20];
      long day = RandomDay();
      DateTime d = CivilFromDays(day);
      // SC, the two-digit year and month of the order's day, a dash and the index from 1, such as
      // SCyymm-0001.
      std::snprintf(no, sizeof no, "SC%02d%02d-%04d", d.year % 100, d.month, i + 1);
      const auto& g = goods_[r_.Next() % goods_.size()];
      bool posted = r_.Chance(75);
      // Three consecutive orders share one order number (OD7000 + i / 3) and purchase numbers
      // cycle through 50 values; an unposted order, a quarter of them, has neither post user nor
      // post date, and about half of the posted ones are finished.
      prod.Row({Q(no),
                Q("JO" + std::to_string(50000 + i)),
                Q(g.first),
                Q(r_.Pick(kFactories)),
                Q("OD" + std::to_string(7000 + i / 3)),
                Q("PU" + std::to_string(300 + i % 50)),
                Day(day + r_.Int(20, 60)),
                Day(day, 9, r_.Int(0, 59)),
                Day(day + r_.Int(0, 5)),
                N(r_.Int(0, 5) / 100.0),
                Q("王强"),
                B(posted),
                posted ? Q("李主管") : kNull,
                posted ? Day(day + r_.Int(0, 3)) : kNull,
                B(posted && r_.Chance(50)),
                r_.Chance(30) ? Q("WX" + std::to_string(i)) : kNull,
                Q(r_.Pick(kClients)),
                N(r_.Int(3000, 20000) / 100.0),
                N(r_.Int(500, 4000) / 100.0),
                r_.Chance(20) ? Q("加急") : kNull});
      prods_.push_back(no);
      // One to three colours, each with one or two lengths (70 or 75), give one to six ProdAdd
      // rows per order.
      int colors = r_.Int(1, 3);
      for (int c = 0; c < colors; ++c) {
        int longs = r_.Int(1, 2);
        for (int l = 0; l < longs; ++l) {
          std::vector<std::string> row{Q(no), Q(g.first), Q(kColors[(i + c) % kColors.size()]),
                                       Q(std::to_string(70 + l * 5))};
          // Size columns beyond the goods' size count stay Null; within it 8 in 100 are Null and
          // the rest 0 to 300.
          for (int s = 0; s < 10; ++s)
            row.push_back(s < g.second ? (r_.Chance(8) ? kNull : std::to_string(r_.Int(0, 300)))
                                       : kNull);
          add.Row(row);
        }
      }
    }
  }

  // The header and line tables, the key column both share, the number prefix and how many
  // documents to make per unit of scale.
  struct DocKind {
    const char* header;
    const char* line;
    const char* key;
    const char* prefix;
    int per_scale;
  };

  // One document kind: headers with their own columns, lines of materials.
  template <class HeaderFn>
  void Docs(const DocKind& k, const std::string& header_cols, HeaderFn header_values,
            const std::string& extra_line_cols = "",
            std::vector<std::string> (*extra_line)(Generator&, long) = nullptr) {
    // Both Inserters send their remaining rows when Docs returns, the lines first because they are
    // destroyed in reverse order.
    Inserter h(c_,
               std::string("Insert Into ") + k.header + " (" + k.key + ", " + header_cols + ")");
    Inserter l(c_, std::string("Insert Into ") + k.line + " (" + k.key +
                       ", Line_No, Material_ID, Quantity, Price, Amount, Prod_No, Remark" +
                       extra_line_cols + ")");
    int count = k.per_scale * scale_;
    for (int i = 0; i < count; ++i) {
      long day = RandomDay();
      DateTime d = CivilFromDays(day);
      char no[24];
      // The prefix, the two-digit year and month of the document's day and a five-digit index from
      // 1, such as BJyymm00001.
      std::snprintf(no, sizeof no, "%s%02d%02d%05d", k.prefix, d.year % 100, d.month, i + 1);
      std::vector<std::string> row{Q(no)};
      // header_values must return exactly the values of header_cols, in their order, since they
      // follow the key.
      for (auto& v : header_values(*this, day, i)) row.push_back(v);
      h.Row(row);
      docs_[k.header].push_back(no);
      int lines = r_.Int(1, 9);
      for (int n = 1; n <= lines; ++n) {
        const Material& m = materials_[r_.Next() % materials_.size()];
        // 3 lines in 100 get -1 as a marker for an empty quantity; Quantity and Amount are then
        // both written as Null.
        double qty = r_.Chance(3) ? -1 : r_.Int(1, 20000) / 10.0;
        double price = r_.Int(10, 9000) / 100.0;
        // Amount is quantity times price rounded half up to cents: quantity 2.5 and price 1.25
        // give 312.5 + 0.5, truncated to 313, so 3.13.
        std::vector<std::string> lr{
            Q(no),
            std::to_string(n),
            std::to_string(m.id),
            qty < 0 ? kNull : N(qty),
            N(price),
            qty < 0 ? kNull
                    : N(static_cast<double>(static_cast<long long>(qty * price * 100 + 0.5)) / 100),
            r_.Chance(70) ? Q(r_.Pick(prods_)) : kNull,
            r_.Chance(10) ? Q("急用") : kNull};
        // The extra values follow the fixed columns, matching extra_line_cols appended to the
        // column list; being a plain function pointer, it takes only lambdas without captures.
        if (extra_line)
          for (auto& v : extra_line(*this, day)) lr.push_back(v);
        l.Row(lr);
      }
    }
  }

  // 70 in 100 documents are posted, with a posted date 0 to 4 days after the document; returns the
  // posted date (or Null) and then the flag.
  std::vector<std::string> Posting(long day, const char* /*unused*/ = nullptr) {
    bool posted = r_.Chance(70);
    return {posted ? Day(day + r_.Int(0, 4)) : kNull, B(posted)};
  }
  std::string Store() { return Q(r_.Pick(stores_)); }
  std::string Supplier() { return Q(r_.Pick(suppliers_)); }
  // 85 in 100 documents get a hand number, the prefix and 10000 plus the index; the others get
  // Null.
  std::string Hand(const char* p, int i) {
    return r_.Chance(85) ? Q(std::string(p) + std::to_string(10000 + i)) : kNull;
  }

  void Documents() {
    // Purchase orders: many lines per order, about 3000 lines per unit of scale.
    {
      // The enclosing block ends before any other kind is made, so every purchase order and its
      // lines are sent and all numbers are in docs_ before po_line picks from them.
      Inserter h(c_,
                 "Insert Into PO (PO_NO, Self_NO, Supplier_ID, Po_Type, CreateDate, ArriveDate, "
                 "PostedDate, Posted, Finished, Remark)");
      Inserter l(c_,
                 "Insert Into POList (PO_NO, Line_No, Material_ID, Quantity, Price, Amount, "
                 "Prod_No, Remark)");
      int count = 300 * scale_;
      for (int i = 0; i < count; ++i) {
        long day = RandomDay();
        DateTime d = CivilFromDays(day);
        char no[24];
        std::snprintf(no, sizeof no, "PO%02d%02d%05d", d.year % 100, d.month, i + 1);
        bool posted = r_.Chance(70);
        // Created at 8 o'clock with a random minute and due 7 to 45 days later; 15 in 100 orders
        // carry a remark.
        h.Row({Q(no), Hand("CG", i), Supplier(), Q(r_.Pick(kPoTypes)), Day(day, 8, r_.Int(0, 59)),
               Day(day + r_.Int(7, 45)), posted ? Day(day + r_.Int(0, 3)) : kNull, B(posted),
               B(posted && r_.Chance(50)), r_.Chance(15) ? Q("按样确认") : kNull});
        docs_["PO"].push_back(no);
        int lines = r_.Int(5, 15);
        for (int n = 1; n <= lines; ++n) {
          const Material& m = materials_[r_.Next() % materials_.size()];
          // Purchase quantities are never empty, unlike those made by Docs, and run from 0.1 to
          // 5000.0.
          double qty = r_.Int(1, 50000) / 10.0;
          double price = r_.Int(10, 9000) / 100.0;
          l.Row({Q(no), std::to_string(n), std::to_string(m.id), N(qty), N(price),
                 N(static_cast<double>(static_cast<long long>(qty * price * 100 + 0.5)) / 100),
                 r_.Chance(80) ? Q(r_.Pick(prods_)) : kNull, kNull});
        }
      }
    }
    // Has no captures, so it converts to Docs's function pointer; it links 85 in 100 lines to an
    // existing purchase order.
    auto po_line = [](Generator& g, long) {
      return std::vector<std::string>{g.r_.Chance(85) ? Q(g.r_.Pick(g.docs_["PO"])) : kNull};
    };
    // Each call passes the kind, its own header columns and a lambda giving their values; the
    // kinds whose lines carry Po_No also pass po_line.
    Docs({"PriceSet", "PriceSetList", "PriceSet_No", "BJ", 30},
         "HandNO, Supplier_ID, OpenDate, PostedDate, Posted", [](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("BJ", i), g.Supplier(), Day(day), p[0], p[1]};
         });
    Docs(
        {"MatchOut", "MatchOutList", "MatchOut_NO", "DO", 30},
        "Self_NO, Store_ID, Add_Date, PostedDate, Posted",
        [](Generator& g, long day, int i) {
          auto p = g.Posting(day);
          return std::vector<std::string>{g.Hand("DC", i), g.Store(), Day(day), p[0], p[1]};
        },
        ", Po_No", po_line);
    Docs(
        {"MatchIn", "MatchInList", "MatchIn_NO", "DI", 30},
        "Self_NO, Store_ID, Add_Date, PostedDate, Posted",
        [](Generator& g, long day, int i) {
          auto p = g.Posting(day);
          return std::vector<std::string>{g.Hand("DR", i), g.Store(), Day(day), p[0], p[1]};
        },
        ", Po_No", po_line);
    Docs(
        {"PoAccept", "PoAcceptList", "PoAccept_No", "SH", 60},
        "Self_NO, Supplier_ID, Store_ID, Add_Date, PostedDate, Posted",
        [](Generator& g, long day, int i) {
          auto p = g.Posting(day);
          return std::vector<std::string>{g.Hand("SH", i), g.Supplier(), g.Store(),
                                          Day(day),        p[0],         p[1]};
        },
        ", Po_No", po_line);
    Docs(
        {"PoBack", "PoBackList", "PoBack_No", "TH", 20},
        "Self_NO, Supplier_ID, Store_ID, Add_Date, PostedDate, Posted",
        [](Generator& g, long day, int i) {
          auto p = g.Posting(day);
          return std::vector<std::string>{g.Hand("TH", i), g.Supplier(), g.Store(),
                                          Day(day),        p[0],         p[1]};
        },
        ", Po_No", po_line);
    Docs({"m_Usher", "m_UsherList", "m_Usher_No", "LY", 50},
         "HandNo, Store_ID, WorkShop, OpenDate, UsherDate, PostedDate, Posted",
         [](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("LY", i),
                                           g.Store(),
                                           Q(g.r_.Pick(kWorkShops)),
                                           Day(day),
                                           Day(day + g.r_.Int(0, 2)),
                                           p[0],
                                           p[1]};
         });
    Docs({"m_Back", "m_BackList", "m_Back_No", "TL", 20},
         "HandNo, Store_ID, WorkShop, OpenDate, CreateDate, PostedDate, Posted",
         [](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("TL", i),
                                           g.Store(),
                                           Q(g.r_.Pick(kWorkShops)),
                                           Day(day),
                                           Day(day + g.r_.Int(0, 2)),
                                           p[0],
                                           p[1]};
         });
    Docs({"Ma_Swap_Out", "Ma_Swap_OutList", "Ma_Swap_Out_No", "DC", 20},
         "HandNo, Out_Store_ID, In_Store_ID, Add_Date, PostedDate, Posted",
         [](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("DC", i), g.Store(), g.Store(),
                                           Day(day),        p[0],      p[1]};
         });
    Docs({"Ma_Swap_In", "Ma_Swap_InList", "Ma_Swap_In_No", "DR", 20},
         "HandNo, In_Store_ID, Out_Store_ID, Add_Date, PostedDate, Posted",
         [](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("DR", i), g.Store(), g.Store(),
                                           Day(day),        p[0],      p[1]};
         });
    Docs(
        {"Ma_Stk_Chk", "Ma_Stk_ChkList", "ma_Stk_Chk_Data_No", "PD", 10},
        "HandNo, Store_ID, Chk_No, Add_Date, Chk_Date, PostedDate, Posted",
        [](Generator& g, long day, int i) {
          auto p = g.Posting(day);
          return std::vector<std::string>{g.Hand("PD", i),
                                          g.Store(),
                                          std::to_string(g.r_.Int(1, 4)),
                                          Day(day),
                                          Day(day + 1),
                                          p[0],
                                          p[1]};
        },
        ", BookQty, DiffQty",
        [](Generator& g, long) {
          // Book quantity from 0 to 5000 and a difference from -50 to 50 for each counted line.
          return std::vector<std::string>{N(g.r_.Int(0, 5000)), N(g.r_.Int(-50, 50))};
        });
    Docs({"Ma_Stock_Set", "Ma_Stock_SetList", "Ma_Stock_Set_No", "SY", 15},
         "HandNo, Store_ID, Add_Date, PostedDate, Posted", [](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("SY", i), g.Store(), Day(day), p[0], p[1]};
         });
    Docs({"MachiningComposing", "MachiningComposingSub", "MachiningComposingID", "ZC", 15},
         "MachiningTypeID, MachiningCycle, AddDate, PostDate, Posted",
         [](Generator& g, long day, int) {
           auto p = g.Posting(day);
           return std::vector<std::string>{Q(g.r_.Pick(kMachTypes)),
                                           std::to_string(g.r_.Int(1, 15)), Day(day), p[0], p[1]};
         });
    // A composition without lines: it is not listed.
    c_.Execute(
        "Insert Into MachiningComposing (MachiningComposingID, MachiningTypeID, "
        "MachiningCycle, AddDate, Posted) Values ('ZC-EMPTY', '绣花', 3, " +
        Day(today_ - 3) + ", 0)");
    Docs({"MachiningDictate", "MachiningDictateSub", "MachiningDictateID", "ZL", 25},
         "Manual_ID, Supplier_ID, MachiningTypeID, AddDate, PostDate, Posted, Finished",
         [](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           // Finished can only be 1 for a posted instruction, and is then 1 half of the time.
           return std::vector<std::string>{g.Hand("ZL", i),
                                           g.Supplier(),
                                           Q(g.r_.Pick(kMachTypes)),
                                           Day(day),
                                           p[0],
                                           p[1],
                                           B(p[1] == "1" && g.r_.Chance(50))};
         });
    {
      Inserter link(c_, "Insert Into MachiningDictateProd (MachiningDictateID, Prod_No)");
      for (const auto& d : docs_["MachiningDictate"]) {
        // Zero to three draws per instruction; a production number drawn twice is skipped, not
        // redrawn, so an instruction links to at most three distinct orders and no pair is written
        // twice.
        int n = r_.Int(0, 3);
        std::vector<std::string> used;
        for (int k = 0; k < n; ++k) {
          const std::string& p = r_.Pick(prods_);
          if (std::find(used.begin(), used.end(), p) != used.end()) continue;
          used.push_back(p);
          link.Row({Q(d), Q(p)});
        }
      }
    }
    auto proc = [](Generator& g) {
      // t of 0 or 1 gives Null (20 in 100); 2 to 9 give t % 3, so 0 and 2 come three times each
      // and 1 twice.
      int t = g.r_.Int(0, 9);
      return t < 2 ? kNull : std::to_string(t % 3);  // process types 0, 1, 2 and null
    };
    // proc is captured by value, which the header lambdas may do because Docs takes them as a
    // template parameter; both kinds pick instructions already in docs_.
    Docs({"MachiningSend", "MachiningSendSub", "MachiningSendID", "FL", 30},
         "Manual_ID, Supplier_ID, Store_ID, ProcType, MachiningDictateID, MachiningSendDate, "
         "AddDate, "
         "PostDate, Posted",
         [proc](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("FL", i),
                                           g.Supplier(),
                                           g.Store(),
                                           proc(g),
                                           Q(g.r_.Pick(g.docs_["MachiningDictate"])),
                                           Day(day + 1),
                                           Day(day),
                                           p[0],
                                           p[1]};
         });
    Docs({"MachiningBack", "MachiningBackSub", "MachiningBackID", "SL", 30},
         "Manual_ID, Supplier_ID, Store_ID, ProcType, MachiningDictateID, MachiningBackDate, "
         "AddDate, "
         "PostDate, Posted",
         [proc](Generator& g, long day, int i) {
           auto p = g.Posting(day);
           return std::vector<std::string>{g.Hand("SL", i),
                                           g.Supplier(),
                                           g.Store(),
                                           proc(g),
                                           Q(g.r_.Pick(g.docs_["MachiningDictate"])),
                                           Day(day + 2),
                                           Day(day),
                                           p[0],
                                           p[1]};
         });
  }

  void Payments() {
    Inserter fee(
        c_,
        "Insert Into MachiningPays (MachiningPaysID, Supplier_ID, PayItem, Amount, AddDate, "
        "PaysDate, PostDate, Posted, MachiningDictateID, Remark)");
    Inserter pay(c_,
                 "Insert Into PMC_Pays (PMC_PaysID, Supplier_ID, PayType, Amount, Add_Date, "
                 "Pay_Date, PostedDate, Posted, BillNo, Remark)");
    int count = 40 * scale_;
    for (int i = 0; i < count; ++i) {
      long day = RandomDay();
      // 0 or 1 gives Null, 2 to 6 gives 1 and 7 to 9 gives 0: 20, 50 and 30 in 100.
      int posted = r_.Int(0, 9);  // 1: approved, 0: not, null now and then
      std::string p = posted < 2 ? kNull : (posted < 7 ? "1" : "0");
      // Fees run from 100.00 to 50000.00 and carry a posting date only when approved.
      fee.Row({Q("FY" + std::to_string(100000 + i)), Supplier(), Q(r_.Pick(kPayItems)),
               N(r_.Int(10000, 5000000) / 100.0), Day(day), Day(day + r_.Int(1, 30)),
               p == "1" ? Day(day + 2) : kNull, p, Q(r_.Pick(docs_["MachiningDictate"])), kNull});
      // A new day and flag are drawn for the payment, so it shares neither with the fee of the
      // same index.
      day = RandomDay();
      posted = r_.Int(0, 9);
      p = posted < 2 ? kNull : (posted < 7 ? "1" : "0");
      // Payments run from 1000.00 to 900000.00 with a bill number PJ followed by seven digits.
      pay.Row({Q("FK" + std::to_string(100000 + i)), Supplier(), Q(r_.Pick(kPayTypes)),
               N(r_.Int(100000, 90000000) / 100.0), Day(day), Day(day + r_.Int(1, 30)),
               p == "1" ? Day(day + 2) : kNull, p,
               Q("PJ" + std::to_string(r_.Int(1000000, 9999999))), kNull});
    }
  }

  db::Connection& c_;
  Options o_;
  Rng r_;
  long today_;
  int scale_;
  // Filled by Master (suppliers and stores) and GoodsAndProd (production numbers) for the later
  // steps to pick from.
  std::vector<std::string> suppliers_, stores_, prods_;
  std::vector<Material> materials_;
  std::vector<std::pair<std::string, int>> goods_;
  // Document numbers by header table name, filled by Docs and the purchase-order block and read by
  // po_line, the instruction links, the send and return documents and Payments.
  std::map<std::string, std::vector<std::string>> docs_;
};

}  // namespace

// Splits the script into batches at lines holding only GO, in any letter case and with blanks
// around it, and executes each batch that is not blank; every other line is kept untouched with a
// newline added.
void RunScript(db::Connection& conn, std::string_view script) {
  std::string batch;
  auto flush = [&] {
    if (!TrimBlanks(batch).empty() && batch.find_first_not_of(" \t\r\n") != std::string::npos)
      conn.Execute(batch);
    batch.clear();
  };
  size_t i = 0;
  // <= so a last line without a newline is still read; a script ending in a newline yields one
  // more empty line, which only adds a newline to the batch.
  while (i <= script.size()) {
    size_t e = script.find('\n', i);
    if (e == std::string_view::npos) e = script.size();
    std::string_view line = script.substr(i, e - i);
    std::string_view t = TrimBlanks(line);
    // The carriage return of a CRLF line is dropped before comparing, so a GO line from such a
    // script also ends a batch.
    if (!t.empty() && t.back() == '\r') t.remove_suffix(1);
    if (EqualsNoCase(TrimBlanks(t), "GO"))
      flush();
    else
      batch.append(line).append("\n");
    i = e + 1;
  }
  // Sends whatever follows the last GO.
  flush();
}

void Populate(db::Connection& conn, const Options& options) {
  // The schema runs before and outside the transaction; column rules and generated rows share one
  // transaction, so a failure leaves none of them behind.
  RunScript(conn, SchemaScript());
  conn.BeginTrans();
  try {
    RunScript(conn, ColumnRulesScript());
    Generator(conn, options).Run();
    conn.CommitTrans();
  } catch (...) {
    // A failing rollback is swallowed so that the original exception is the one rethrown.
    try {
      conn.RollbackTrans();
    } catch (...) {
    }
    throw;
  }
}

void CreateSampleDatabase(const std::string& path, const Options& options) {
  // Built in a file named after the target and the process id, so concurrent builds never share a
  // file and the target never holds a half-built database; a leftover file of that name is removed
  // first.
  std::string tmp = path + ".new" + std::to_string(::getpid());
  std::filesystem::remove(tmp);
  try {
    auto conn = db::OpenSqlite(tmp);
    Populate(*conn, options);
    // Closed before the rename, so the file is no longer in use when it takes the target's name.
    conn->Close();
  } catch (...) {
    std::filesystem::remove(tmp);
    throw;
  }
  std::error_code ec;
  // The error_code overload reports a failed rename instead of throwing, so the temporary file is
  // removed before error 75 is raised with the system's message.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp);
    throw Error(75, "sampledb", path + ": " + ec.message());
  }
}

}  // namespace talvex::sample
