#pragma once
// The one exception type of the library: a number, the source chain and a description, as the
// error reports and message boxes need them. Every failure that reaches a host is a talvex::Error.
// Part of the installed host API: includes nothing but the standard library.
#include <stdexcept>
#include <string>
#include <utility>

namespace talvex {

class Error : public std::runtime_error {
 public:
  Error(long number, std::string source, std::string description, int line = 0)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)),
        line_(line) {}

  long Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }
  // The number of the line where the error arose in the procedure that reports it (0: none).
  int Line() const { return line_; }
  void SetLine(int line) { line_ = line; }
  // Prepends a routine name to the source chain ("frmX.Routine<-inner").
  void AddSource(const std::string& outer) {
    source_ = source_.empty() ? outer : outer + "<-" + source_;
  }

 private:
  long number_;
  std::string source_;
  std::string description_;
  int line_ = 0;
};

// The number a database provider reports for a rejected statement.
inline constexpr long kErrDatabase = -2147217900;
// A generic failure raised by the library itself.
inline constexpr long kErrGeneric = 5;

}  // namespace talvex
