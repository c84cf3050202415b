#pragma once
// The framework's exception root and the conversion error of its string routines.
#include <stdexcept>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message = {}) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
};

// Raised by the string-to-number and string-to-date routines for text they cannot convert.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
