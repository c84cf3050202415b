#pragma once
// The program's directories and a little run-time state shared by the pages and transactions.
#include "platform/datetime.h"

#include <cstdint>
#include <string>

class TDataCollection {
public:
  // Directories from the program file's path; the data and temporary directories are made when
  // they are missing.
  TDataCollection();
  // Directories below the given program directory (tests).
  explicit TDataCollection(const std::string& programDir);

  // Paths hold the file system's own bytes, as they are passed to it.
  std::string ProgramDir;  // without a trailing "/"
  std::string DataDir;     // ProgramDir + "/db": every table file
  std::string TempDir;     // ProgramDir + "/temp": content cache, work files, downloaded installer

  // Answer of the last mobile payment.
  int32_t PayboxErrorCode = 0;
  std::string PayboxShortErrorText;
  std::string PayboxLongErrorText;
  std::string PayboxAuthorizationCode;
  std::string PayboxTransactionNumber;

  // Whether the program works online; set by the start-up decision and the communication screen.
  bool Online = false;
  TDateTime BaseDate;  // 2002-01-01
};

// The directory of the running program file, without a trailing "/".
std::string ProgramDirectory();

extern TDataCollection* DataCollection;
