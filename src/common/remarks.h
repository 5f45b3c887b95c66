#pragma once
// The material remark-field model: a class number names a description whose F1..F10 title the
// remark fields of the class's materials.
#include <cstdint>
#include <string>

#include "db/connection.h"
#include "db/recordset.h"

namespace talvex {

// The description row of a class number (no row when the class or its description is missing).
db::Recordset GetRemarkTitles(db::Connection& connection, const std::string& class_no);
db::Recordset GetRemarkTitles(const std::string& class_no);  // on the host's connection
// The title of remark field n (1..10) of a description row: trimmed, null as empty text.
std::string RemarkTitle(const db::Recordset& description, int n);
// The largest number of titled fields over the descriptions of the classes in `class_list`
// ("'A','B'", or empty for all descriptions); `code` receives the first description reaching it.
int16_t GetRemarkFieldCount(db::Connection& connection, const std::string& class_list,
                            std::string& code);
int16_t GetRemarkFieldCount(const std::string& class_list, std::string& code);  // host's

}  // namespace talvex
