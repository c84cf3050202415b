#pragma once
// The error of a table save that did not reach its file. The file is replaced whole or not at all,
// so after it the file holds what it held before the save.
#include <string>

#include "platform/field.h"

class EDBClientWrite : public EDBClient {
public:
  EDBClientWrite(const std::string& message, const std::string& fileName) : EDBClient(message), FileName(fileName) {}
  std::string FileName;
};
