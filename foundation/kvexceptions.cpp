#include "foundation/kvexceptions.h"

#include "foundation/messagetable.h"
#include "platform/numberformat.h"

EKvError::EKvError(int code, int detailNumber, const std::string& detailString)
    : Code(code), DetailNumber(detailNumber), DetailString(detailString) {
  BuildMessage();
}

EKvError::EKvError(int code, const std::string& detailString) : EKvError(code, 0, detailString) {}

void EKvError::BuildMessage() {
  // The message starts with a line break; the description is the code's text, where it has one.
  Message = "\nKv exception\n- Code: " + IntToStr(Code) + "\n- Description: " + LoadStr(Code) +
            "\n- Detail Number: " + IntToStr(DetailNumber) + "\n- Detail String: " + DetailString;
}
