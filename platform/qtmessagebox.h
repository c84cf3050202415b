#pragma once
// Message boxes and the input dialog of the running program, on the toolkit's dialogs.
#include "platform/messageboxbackend.h"

class TQtMessageBoxBackend : public TMessageBoxBackend {
public:
  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;
};
