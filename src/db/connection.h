#pragma once
// A database connection as the library uses the host's: statements with and without rows,
// fully fetched client-side recordsets, transactions. Every failure raises talvex::Error with
// the server's message as its description; a failed statement leaves the connection usable.
// A statement that is cancelled or runs past the query time limit raises talvex::Error with
// kErrCancelled or kErrQueryTimeout and a Chinese description; the connection stays usable.
// ConnectionPtr, Limits, the error numbers and OpenSqlite are in the host API
// (talvex63/connection.h).
#include <string>
#include <string_view>
#include <vector>

#include "db/recordset.h"
#include "talvex63/connection.h"

namespace talvex::db {

// A prepared insert into one table. Values are bound row by row and reach the database as
// parameters, never as statement text: nothing is quoted, nothing is translated. Each value is
// stored as the same value written as a literal would be: a text as that text, an integer or a
// boolean (1/0) as an integer, a floating number as a floating number (a whole one below 10^17
// as an integer, as its literal reads), a date as the text "YYYY-MM-DD HH:MM:SS", null as null.
//
// The rows go in together. Inside the caller's transaction (BeginTrans) they are part of it;
// otherwise the insert runs in a transaction of its own that Finish commits and that is undone
// when the object goes without Finish. A failure raises talvex::Error with the database's
// message; the rows of the object's own transaction are then undone, those of the caller's
// transaction stay for the caller to commit or roll back. It must not outlive its connection.
//
// Its sends (AddRow when it sends rows, Finish) run as Execute and Open do: under the query time
// limit, each send counted on its own, and stopped by Connection::Cancel(); they then raise
// kErrCancelled or kErrQueryTimeout with the connection's description and undo the rows as any
// failure does. From PrepareInsert until Finish or a failure the insert counts as running: a
// Cancel() between its sends stops the next one (or Finish, before anything is committed).
class BulkInsert {
 public:
  virtual ~BulkInsert() = default;
  // The number of columns given to PrepareInsert.
  virtual int ColumnCount() const = 0;
  // Sets the value of a column (0-based, in the order given) in the row being built.
  virtual void Bind(int column, const Value& value) = 0;
  virtual void BindText(int column, std::string_view text) = 0;
  // Adds the row being built; columns not bound since the previous row are null.
  virtual void AddRow() = 0;
  // Sends the rows not yet sent and ends the insert; returns the number of rows inserted.
  virtual long Finish() = 0;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // Runs a statement (or a batch separated by ";"); returns the number of rows it changed.
  virtual long Execute(std::string_view sql) = 0;
  // Runs a statement and fetches all rows of its (last) result into a client-side recordset
  // whose Source is the statement text.
  virtual Recordset Open(std::string_view sql) = 0;
  // Prepares an insert into `table` ("T", "[T]", "dbo.T", "##T") of the named columns, for
  // filling a table with many rows (see BulkInsert). Raises talvex::Error when the table or a
  // column does not exist: here, or (through some ODBC drivers) when the first rows are sent.
  virtual std::unique_ptr<BulkInsert> PrepareInsert(std::string_view table,
                                                    const std::vector<std::string>& columns) = 0;
  virtual void BeginTrans() = 0;
  virtual void CommitTrans() = 0;
  virtual void RollbackTrans() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // A short description for people (a file name, a data source); never holds a password.
  virtual std::string Describe() const = 0;
  // Stops the statement that runs on this connection now (Execute, Open or a prepared insert's
  // send in another thread); that call raises kErrCancelled. While a prepared insert is under
  // way it is kept for the insert's next send (see BulkInsert). Does nothing when nothing runs.
  // Thread-safe; the only member that may be called while another thread is inside the
  // connection.
  virtual void Cancel() = 0;
};

// A transaction for the life of a scope: begun at construction, rolled back at destruction unless
// committed. A failing rollback is not reported (the statement's own error is the one that counts).
class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection) {
    connection_.BeginTrans();
  }
  ~Transaction() {
    if (open_) try {
        connection_.RollbackTrans();
      } catch (...) {
      }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    open_ = false;
    connection_.CommitTrans();
  }

 private:
  Connection& connection_;
  bool open_ = true;
};

}  // namespace talvex::db
