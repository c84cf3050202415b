/*
 * Shows the program's error, information, question and input boxes through a platform backend.
 * Captions come from the message table by the ids given to the constructor. Most methods take
 * either a message id, resolved with LoadStr, or ready-made text, and all go through Show with a
 * fixed set of button and icon flags.
 */
#include "foundation/msgbox.h"

#include "foundation/messagetable.h"
#include "platform/messageboxbackend.h"

// Null until assigned, so code that runs before then must not use it.
TMsgBox* MsgBox = nullptr;

namespace {
constexpr int kErrorFlags = MB_OK | MB_ICONERROR;         // 16
constexpr int kQuestionFlags = MB_YESNO | MB_ICONQUESTION;  // 36
constexpr int kQuestionCancelFlags = MB_YESNOCANCEL | MB_ICONQUESTION;  // 35
constexpr int kInfoFlags = MB_OK | MB_ICONINFORMATION;    // 64
}  // namespace

TMsgBox::TMsgBox(int errorCaptionId, int infoCaptionId, int questionCaptionId, int inputCaptionId)
    : ErrorCaptionId(errorCaptionId),
      InfoCaptionId(infoCaptionId),
      QuestionCaptionId(questionCaptionId),
      InputCaptionId(inputCaptionId) {}

int TMsgBox::Show(const std::string& text, int captionId, int flags) {
  TMessageBoxBackend* backend = MessageBoxBackend();
  // Without a backend every box reports Cancel (IDCANCEL). A Question caller therefore sees
  // neither Yes nor No and should treat anything other than Yes as a refusal.
  if (!backend) return IDCANCEL;
  return backend->MessageBox(text, LoadStr(captionId), flags);
}

void TMsgBox::Error(int messageId) { Show(LoadStr(messageId), ErrorCaptionId, kErrorFlags); }
void TMsgBox::ErrorText(const std::string& text) { Show(text, ErrorCaptionId, kErrorFlags); }
int TMsgBox::Question(int messageId) { return Show(LoadStr(messageId), QuestionCaptionId, kQuestionFlags); }
int TMsgBox::QuestionText(const std::string& text) { return Show(text, QuestionCaptionId, kQuestionFlags); }
int TMsgBox::QuestionCancel(int messageId) {
  return Show(LoadStr(messageId), QuestionCaptionId, kQuestionCancelFlags);
}
void TMsgBox::Info(int messageId) { Show(LoadStr(messageId), InfoCaptionId, kInfoFlags); }
void TMsgBox::InfoText(const std::string& text) { Show(text, InfoCaptionId, kInfoFlags); }

bool TMsgBox::InputQuery(int promptId, std::string& value) {
  TMessageBoxBackend* backend = MessageBoxBackend();
  if (!backend) return false;
  // The dialog edits a copy, so a cancelled dialog or a missing backend leaves the caller's value
  // untouched.
  std::string edited = value;
  if (!backend->InputQuery(LoadStr(InputCaptionId), LoadStr(promptId), edited)) return false;
  value = edited;
  return true;
}
