#pragma once
// The program's directories and a little run-time state shared by the pages and transactions.
#include "platform/datetime.h"
#include "platform/programlayout.h"

#include <cstdint>
#include <string>

class TDataCollection {
public:
  // The layout of a program file in the given directory (tests).
  explicit TDataCollection(const std::string& programDir);
  // The directories of the layout (programlayout.h); the writable ones are made when they are
  // missing.
  explicit TDataCollection(const TProgramLayout& layout);

  // Paths hold the file system's own bytes, as they are passed to it.
  std::string ProgramDir;  // the program file's folder, without a trailing "/"
  std::string DataDir;     // every table file: the program folder's "/db", or the user's when installed
  std::string TempDir;     // content cache, work files, downloaded installer: beside DataDir, "/temp"
  std::string ShareDir;    // files the program ships, read only: the branding table
  std::string UserDir;     // the folder holding DataDir and TempDir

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
