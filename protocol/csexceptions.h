#pragma once
// The exception of the request format and of the transport. None of its codes has a text in
// the message table, so the description line of the message stays empty.
#include <string>

#include "platform/exception.h"

class ECSError : public Exception {
public:
  ECSError(int code, std::string detailString = {}, int detailNumber = 0);

  int Code;
  int DetailNumber;
  std::string DetailString;
};
