#pragma once
// A query of every document window that runs for hours on the sample database, and the plain one
// back: the remark view the windows join, over four copies of a table of 100 numbers.
#include <string>

#include "db/connection.h"

namespace talvex::testing {

// Adds the table N (x int) of the numbers 1 to 100, which the endless remark view joins.
inline void AddHundredNumbers(db::Connection& conn) {
  conn.Execute("Create Table N (x int)");
  std::string values;
  for (int i = 1; i <= 100; ++i) values += (i > 1 ? ",(" : "(") + std::to_string(i) + ")";
  conn.Execute("Insert Into N Values " + values);
}

// Makes the remark view endless (joined with N four times), or plain again.
inline void SetRemarkViewEndless(db::Connection& conn, bool endless) {
  conn.Execute("Drop View v_DictFieldRemarks");
  conn.Execute(endless ? "Create View v_DictFieldRemarks As Select D.DescField, D.Remarks "
                         "From DictFieldDesc D, N A, N B, N C, N E Where A.x + B.x + C.x + E.x > 0"
                       : "Create View v_DictFieldRemarks As Select DescField, Remarks From "
                         "DictFieldDesc");
}

}  // namespace talvex::testing
