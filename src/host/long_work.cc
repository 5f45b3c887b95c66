/*
 * Runs a query under the window services' busy indicator, so the user can cancel it.
 */
#include "host/long_work.h"

#include <optional>

namespace talvex {

db::Recordset OpenCancellable(forms::Ui& ui, db::Connection& connection, const std::string& sql) {
  std::optional<db::Recordset> rs;
  ui.RunCancellable(
      kQueryProgressText, [&] { rs = connection.Open(sql); }, [&] { connection.Cancel(); });
  // Reached only when the work returned, since RunCancellable raises what it raised; so rs holds
  // the opened recordset.
  return std::move(*rs);
}

}  // namespace talvex
