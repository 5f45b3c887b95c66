#pragma once
// A minimal TDS 7.4 peer for tests: the real FreeTDS ODBC driver logs into it as into SQL Server.
// It listens on 127.0.0.1 on a free port, serves one client at a time in its own thread and
// records every SQL batch (decoded from UTF-16) and every login. What it answers to a batch is
// decided by a script function; without one, every batch gets a plain "done".
//
// Spoken: pre-login (no encryption), login with its acknowledgement and environment changes,
// SQL batches, transaction-manager requests, attention (cancel), and the remote procedure calls
// a driver sends for parameterised statements (sp_prepare, sp_execute, sp_prepexec,
// sp_executesql, sp_unprepare; one or several to a request). Answered with column metadata,
// rows, done tokens, return status and values, and server error messages. Text columns use the
// collation Chinese_PRC_CI_AS (code page 936), as the factory's server does.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace talvex::testing {

// One column of a result, typed as the server types it.
struct TdsColumn {
  enum Type { Int, Numeric, Money, Bit, DateTime, VarChar, NVarChar, Char };
  std::string name;
  Type type = Int;
  int length = 0;     // VarChar/Char: bytes; NVarChar: characters
  int precision = 0;  // Numeric
  int scale = 0;      // Numeric
};

// Values are written as text ("12.5", "1", "2026-12-01 08:30:00", "布料"); nullopt is null.
// Char values are padded with blanks to the column's length, as the server pads them.
struct TdsResult {
  std::vector<TdsColumn> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;
};

struct TdsError {
  int number = 0;
  int severity = 16;
  std::string message;
};

struct TdsReply {
  std::vector<TdsResult> results;
  long rows_affected = -1;  // a count on the final done token when >= 0
  std::optional<TdsError> error;
  bool hold = false;  // answer nothing until the client sends attention (cancel or timeout)
  // Send the answer one byte at a time (TdsResponder::SetTrickleInterval apart), deaf to
  // attention: a server that never lets a per-read time limit run out.
  bool trickle = false;
  // The answer's token stream as EncodeReply made it, sent instead of encoding the fields
  // above again (a large result answered many times).
  std::shared_ptr<const std::string> encoded;
};

// The token stream the responder sends for a reply (its results, then its error or done).
std::string EncodeReply(const TdsReply& reply);

// A parameter of a remote procedure call, decoded: its server type ("int", "bigint", "float",
// "datetime", "varchar", "nvarchar", "ntext", ...) and its value as text: varchar from the
// collation's code page and nvarchar from UTF-16 as UTF-8, numbers in decimal (floats as the
// shortest text that reads back the same), dates as "YYYY-MM-DD HH:MM:SS.mmm"; nullopt is null.
struct TdsParam {
  std::string type;
  std::optional<std::string> value;
  bool output = false;
};

// One run of a parameterised statement: a prepared one (sp_execute, sp_prepexec) or
// sp_executesql, with the statement as the driver wrote it and the values bound to it.
struct TdsExecution {
  std::string procedure;         // "sp_execute", "sp_prepexec", "sp_executesql"
  std::string statement;         // "INSERT INTO [T] ([A],[B]) VALUES (@P1,@P2)"
  std::string declarations;      // "@P1 VARCHAR(6),@P2 BIGINT"
  std::vector<TdsParam> values;  // the statement's parameters, in order
};

struct TdsLogin {
  std::string user;
  std::string password;
  std::string database;
  uint32_t tds_version = 0;
};

class TdsResponder {
 public:
  using Script = std::function<TdsReply(const std::string& batch)>;
  // Decides the answer to an execution (`index`: its place in Executions()): an error refuses it.
  using ExecutionScript =
      std::function<std::optional<TdsError>(const TdsExecution& execution, size_t index)>;
  // Silent: accepts connections and never answers. Trickle: answers everything, the login
  // included, one byte at a time (as TdsReply::trickle).
  enum class Mode { Answer, Silent, Trickle };

  explicit TdsResponder(Script script = {}, Mode mode = Mode::Answer);
  ~TdsResponder();  // stops the thread and closes every socket
  TdsResponder(const TdsResponder&) = delete;
  TdsResponder& operator=(const TdsResponder&) = delete;

  int Port() const { return port_; }
  // Logins with this error are rejected (the server's "Login failed" path).
  void RejectLogins(TdsError error);
  void OnExecution(ExecutionScript script);
  // The request that carries the execution at `index` (its place in Executions()) is answered
  // with nothing until the client sends attention (cancel or timeout), as a held batch is.
  void HoldExecution(size_t index);
  // A request that carries the execution at `index` or a later one is answered nothing, and
  // neither is anything its client sends after it, not even its attention: a server that froze
  // in the middle of a statement.
  void StopAnsweringAt(size_t index);
  // Every request in order: SQL batches as their text, "<begin transaction>",
  // "<commit transaction>", "<rollback transaction>", and remote procedure calls as their name
  // in angle brackets ("<sp_prepare>", "<sp_execute>").
  std::vector<std::string> Batches() const;
  // Every execution of a parameterised statement, refused ones included, in order.
  std::vector<TdsExecution> Executions() const;
  std::vector<TdsLogin> Logins() const;
  int Attentions() const { return attentions_; }
  // The pause between two bytes of a trickled answer (5 s unless set).
  void SetTrickleInterval(std::chrono::milliseconds interval) { trickle_ms_ = interval.count(); }
  // Clients served now (each in its own thread).
  int OpenClients() const { return open_clients_; }
  // "Driver=...;Server=127.0.0.1;Port=N;TDS_Version=7.4;ClientCharset=UTF-8;UID=..;PWD=.."
  // (without TDS_Version when `tds_version` is false: the driver then tries versions in turn)
  std::string ConnectionString(const std::string& user, const std::string& password,
                               bool tds_version = true) const;

 private:
  void Serve();
  void ServeClient(int fd);
  // The answer to a remote procedure call request; nullopt: held, no answer.
  // `freeze`: the request carries the execution StopAnsweringAt names.
  std::optional<std::string> Rpc(const std::string& payload, bool& freeze);

  Script script_;
  Mode mode_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> attentions_{0};
  std::atomic<long> trickle_ms_{5000};
  std::atomic<int> open_clients_{0};
  mutable std::mutex mu_;
  std::vector<std::string> batches_;
  std::vector<TdsLogin> logins_;
  std::vector<TdsExecution> executions_;
  ExecutionScript execution_script_;
  std::optional<size_t> hold_execution_;
  std::optional<size_t> freeze_execution_;
  struct Prepared {
    std::string statement;
    std::string declarations;
  };
  std::vector<Prepared> prepared_;  // handle n is prepared_[n - 1]
  std::optional<TdsError> reject_;
  std::thread thread_;
};

// The FreeTDS ODBC driver: its file when installed in the usual place (no registration needed),
// else the name registered in odbcinst.ini.
std::string FreeTdsDriver();

}  // namespace talvex::testing
