#pragma once
// The program's own exception: a code (a message id), a detail number and a detail string.
#include <string>

#include "platform/exception.h"

class EKvError : public Exception {
public:
  EKvError(int code, int detailNumber, const std::string& detailString);
  EKvError(int code, const std::string& detailString);

  int Code;
  int DetailNumber;
  std::string DetailString;

private:
  void BuildMessage();
};
