#pragma once
// Scratch tables on the server: global temporary tables "##A" + process id + HHMMSS + a random
// number, dropped only by name; result fields as text columns and quoted values.
#include <optional>
#include <string>

#include "db/connection.h"

namespace talvex {

// A fresh name; any table of that name has been dropped.
std::string NewTempTableName(db::Connection& connection, int32_t server_process_id);
void DropTableIfExists(db::Connection& connection, const std::string& name);
// "[name] varchar(n)"; empty text for an unsupported type.
std::string TempColumnDefinition(const db::FieldDef& field, int ado_type,
                                 const std::string& caption);
// The text a field's value takes in an export table column (numbers plain, dates "YYYY-MM-DD",
// texts trimmed); nullopt for an unsupported type.
std::optional<std::string> TempValueText(const db::FieldDef& field, const db::Value& value,
                                         int ado_type);
// "'value' As name" for the field's value on the current row; empty for an unsupported type.
std::string TempValueItem(const db::FieldDef& field, const db::Value& value, int ado_type);
db::Value NullToZero(const db::Value& v);
db::Value NullToDefault(const db::Value& v, const db::Value& fallback);
// The size count of the size class with the most sizes (0 when there are none).
int32_t GetMaxSizeCount(db::Connection& connection);

}  // namespace talvex
