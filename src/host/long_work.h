#pragma once
// Statements that may run long, run through the window services: a busy indicator shows and the
// user's 取消 stops the statement (Connection::Cancel), which then raises kErrCancelled.
#include <string>

#include "db/connection.h"
#include "forms/ui.h"

namespace talvex {

inline constexpr const char* kQueryProgressText = "正在查询，请稍候 ...";

// Connection::Open of `sql` inside Ui::RunCancellable.
db::Recordset OpenCancellable(forms::Ui& ui, db::Connection& connection, const std::string& sql);

}  // namespace talvex
