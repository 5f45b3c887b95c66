// Recordset files: a JSON document with the field definitions, the rows in order (nulls kept)
// and the source statement. Dates are written "YYYY-MM-DD HH:MM:SS".
#include <nlohmann/json.hpp>

#include "db/recordset.h"
#include "util/atomic_file.h"
#include "util/error.h"

namespace talvex::db {

namespace {
// Format tag that Save writes and OpenFile requires before it reads anything else.
constexpr const char* kFormat = "talvex-recordset";

// Each kind maps to its nearest JSON value. A date becomes formatted text, so on reading it
// returns as a string, and what it becomes then rests on CoerceToType for the field's type.
nlohmann::json ToJson(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      return nullptr;
    case Value::Kind::Boolean:
      return v.AsBool();
    case Value::Kind::Integer:
      return v.AsInt();
    case Value::Kind::Floating:
      return v.AsDouble();
    case Value::Kind::Text:
      return *v.text();
    case Value::Kind::Date:
      return v.AsDate()->Format();
  }
  return nullptr;
}

// Integers are tested before the general number check so they stay integers: 3 gives an integer
// Value and 3.5 a double. Arrays and objects reach the throw.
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
  // The clone shares the rows but has its own cursor, filter and sort, so the caller's cursor and
  // view are left untouched.
  Recordset all = Clone();  // natural order, no filter
  // MoveFirst runs only when there are rows. An empty recordset writes an empty rows array.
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
  // Builds the error that the call sites throw. It uses code 3001, the same code FromJson raises.
  auto damaged = [&](const std::string& why) {
    return Error(3001, "Recordset.Open", path + ": not a recordset file (" + why + ")");
  };
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    // A parse failure is reported with the parser's own message inside the same error.
    throw damaged(e.what());
  }
  // Anything that another program or a person wrote is checked before it is used.
  if (!doc.is_object()) throw damaged("no object");
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_string() || *format != kFormat)
    throw damaged("wrong format");
  auto jfields = doc.find("fields");
  auto jrows = doc.find("rows");
  if (jfields == doc.end() || !jfields->is_array() || jrows == doc.end() || !jrows->is_array())
    throw damaged("no fields or rows");
  std::vector<FieldDef> fields;
  for (const auto& f : *jfields) {
    if (!f.is_object()) throw damaged("field is no object");
    auto name = f.find("name");
    auto type = f.find("type");
    auto size = f.find("size");
    if (name == f.end() || !name->is_string()) throw damaged("field without name");
    if (type == f.end() || !type->is_number_integer()) throw damaged("field without type");
    // The type is read as 64 bits, so out-of-range numbers are rejected before narrowing to int.
    int64_t t = type->get<int64_t>();
    if (t < 0 || t > 0xFFFF) throw damaged("unknown field type");
    // A missing size means 0.
    int64_t n = 0;
    if (size != f.end()) {
      if (!size->is_number_integer()) throw damaged("field size is no whole number");
      n = size->get<int64_t>();
      if (n < 0 || n > 2147483647) throw damaged("field size out of range");
    }
    fields.push_back({name->get<std::string>(), static_cast<int>(t), n});
  }
  // The recordset is made from the fields first, so rows can then be added with AppendRow.
  Recordset rs(std::move(fields));
  auto source = doc.find("source");
  // The source is optional; a non-string value is ignored.
  if (source != doc.end() && source->is_string()) rs.SetSource(source->get<std::string>());
  const auto defs = rs.Fields();
  for (const auto& jr : *jrows) {
    if (!jr.is_array()) throw damaged("row is no list");
    std::vector<Value> row;
    row.reserve(defs.size());
    // The loop runs over the fields, not the cells. With three fields, the row [1] gives 1, null,
    // null, and extra cells are dropped.
    for (size_t i = 0; i < defs.size(); ++i) {
      // Nested arrays or objects are rejected here, before FromJson sees them.
      if (i < jr.size() && jr[i].is_structured()) throw damaged("value is no plain value");
      row.push_back(i < jr.size() ? FromJson(jr[i], defs[i].type) : Value());
    }
    rs.AppendRow(std::move(row));
  }
  return rs;
}

}  // namespace talvex::db
