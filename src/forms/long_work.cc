/*
 * Runs a query as cancellable long work through the Ui, so the connection's Cancel can stop it.
 */
#include "forms/long_work.h"

#include <optional>

namespace talvex::forms {

db::Recordset OpenCancellable(Ui& ui, db::Connection& connection, const std::string& sql) {
  std::optional<db::Recordset> rs;
  ui.RunCancellable(
      kQueryProgressText, [&] { rs = connection.Open(sql); }, [&] { connection.Cancel(); });
  return std::move(*rs);
}

}  // namespace talvex::forms
