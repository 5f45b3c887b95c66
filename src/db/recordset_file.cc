// Recordset files: a JSON document with the field definitions, the rows in order (nulls kept)
// and the source statement. Dates are written "YYYY-MM-DD HH:MM:SS".
#include <nlohmann/json.hpp>

#include "util/atomic_file.h"
#include "util/error.h"
#include "db/recordset.h"

namespace talvex::db {

namespace {
constexpr const char* kFormat = "talvex-recordset";

nlohmann::json ToJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return nullptr;
    case Value::Kind::Boolean: return v.AsBool();
    case Value::Kind::Integer: return v.AsInt();
    case Value::Kind::Floating: return v.AsDouble();
    case Value::Kind::Text: return *v.text();
    case Value::Kind::Date: return v.AsDate()->Format();
  }
  return nullptr;
}

Value FromJson(const nlohmann::json& j, int type) {
  if (j.is_null()) return Value();
  if (j.is_boolean()) return CoerceToType(Value(j.get<bool>()), type);
  if (j.is_number_integer()) return CoerceToType(Value(j.get<long long>()), type);
  if (j.is_number()) return CoerceToType(Value(j.get<double>()), type);
  if (j.is_string()) return CoerceToType(Value(j.get<std::string>()), type);
  throw Error(3001, "Recordset.Open", "Unexpected value in recordset file");
}
}  // namespace

void Recordset::Save(const std::string& path) const {
  nlohmann::json doc;
  doc["format"] = kFormat;
  doc["version"] = 1;
  doc["source"] = Source();
  auto& fields = doc["fields"] = nlohmann::json::array();
  for (const auto& f : Fields()) {
    nlohmann::json jf;
    jf["name"] = f.name;
    jf["type"] = f.type;
    jf["size"] = f.size;
    fields.push_back(std::move(jf));
  }
  auto& rows = doc["rows"] = nlohmann::json::array();
  Recordset all = Clone();  // natural order, no filter
  if (all.RecordCount() > 0) {
    for (all.MoveFirst(); !all.Eof(); all.MoveNext()) {
      auto row = nlohmann::json::array();
      for (int i = 0; i < all.FieldCount(); ++i) row.push_back(ToJson(all.Get(i)));
      rows.push_back(std::move(row));
    }
  }
  WriteFileAtomically(path, doc.dump(1));
}

Recordset Recordset::OpenFile(const std::string& path) {
  std::string text = ReadWholeFile(path);
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    throw Error(3001, "Recordset.Open", path + ": not a recordset file (" + e.what() + ")");
  }
  if (!doc.is_object() || doc.value("format", "") != kFormat || !doc.contains("fields") ||
      !doc.contains("rows"))
    throw Error(3001, "Recordset.Open", path + ": not a recordset file");
  try {
    std::vector<FieldDef> fields;
    for (const auto& f : doc["fields"])
      fields.push_back({f.at("name").get<std::string>(), f.at("type").get<int>(),
                        f.value("size", int64_t{0})});
    Recordset rs(std::move(fields));
    rs.SetSource(doc.value("source", ""));
    const auto defs = rs.Fields();
    for (const auto& jr : doc["rows"]) {
      std::vector<Value> row;
      row.reserve(defs.size());
      for (size_t i = 0; i < defs.size(); ++i)
        row.push_back(i < jr.size() ? FromJson(jr[i], defs[i].type) : Value());
      rs.AppendRow(std::move(row));
    }
    return rs;
  } catch (const nlohmann::json::exception& e) {
    throw Error(3001, "Recordset.Open", path + ": damaged recordset file (" + e.what() + ")");
  }
}

}  // namespace talvex::db
