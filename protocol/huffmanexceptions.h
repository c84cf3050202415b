#pragma once
// The exception of the compression layer. Its message is empty: only Code tells the cause.
//   5003 a read beyond the stream's valid bits (tree or codes cut short), or a tree deeper than
//        any byte alphabet can need
//   5004 trailer byte outside 0 to 8
//   5005 a stream of exactly one byte
//   5006 an input byte without a code
#include "platform/exception.h"

class EHuffmanError : public Exception {
public:
  explicit EHuffmanError(int code) : Code(code) {}
  int Code;
};
