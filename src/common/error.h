#pragma once
// The one exception type of the library: a number, the source chain and a description,
// as the error reports and message boxes need them.
#include <stdexcept>
#include <string>

namespace talvex {

class Error : public std::runtime_error {
 public:
  Error(long number, std::string source, std::string description)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  long Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }
  // Prepends a routine name to the source chain ("frmX.Routine<-inner").
  void AddSource(const std::string& outer) {
    source_ = source_.empty() ? outer : outer + "<-" + source_;
  }

 private:
  long number_;
  std::string source_;
  std::string description_;
};

// The number a database provider reports for a rejected statement.
inline constexpr long kErrDatabase = -2147217900;
// A generic failure raised by the library itself.
inline constexpr long kErrGeneric = 5;

}  // namespace talvex
