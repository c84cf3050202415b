#include "protocol/csexceptions.h"

#include "platform/wirenumber.h"

namespace {

std::string BuildMessage(int code, const std::string& detailString, int detailNumber) {
  // Description would be the message-table text of the code; the table has none for this layer.
  const std::string description;
  return "\nClient/Server exception\n- Code: " + WireFormatInt(code) + "\n- Description: " + description +
         "\n- Detail Number: " + WireFormatInt(detailNumber) + "\n- Detail String: " + detailString;
}

}  // namespace

ECSError::ECSError(int code, std::string detailString, int detailNumber)
    : Exception(BuildMessage(code, detailString, detailNumber)),
      Code(code),
      DetailNumber(detailNumber),
      DetailString(std::move(detailString)) {}
