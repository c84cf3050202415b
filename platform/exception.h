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

// The framework's range error: an index or a length outside what a buffer was sized for.
class ERangeError : public Exception {
public:
  using Exception::Exception;
};

// Stream errors of the framework.
class EStreamError : public Exception {
public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
  using EStreamError::EStreamError;
};
