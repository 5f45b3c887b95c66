/*
 * Gives window code its connection, failing clearly when the host set none, and reads the database
 * server's date.
 */
#include "host/window_context.h"

#include "util/error.h"

namespace talvex {

db::Connection& WindowContext::Connection() const {
  if (!connection) throw Error(91, "Talvex63", "没有数据库连接：宿主程序尚未设置 Connect。");
  return *connection;
}

std::string GetServerDate(db::Connection& connection) {
  db::Recordset rs = connection.Open("Select SysDate = getdate()");
  auto d = rs["SysDate"].AsDate();
  // A value that is not a date raises error 13 and quotes the server's text.
  if (!d) throw Error(13, "GetServerDate", "服务器日期无法识别：" + rs["SysDate"].AsText());
  return d->FormatDate();
}

}  // namespace talvex
