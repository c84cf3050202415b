#pragma once
// Every error, information, question and input box of the program, with texts and captions
// taken from the message table.
#include <string>

class TMsgBox {
public:
  TMsgBox(int errorCaptionId, int infoCaptionId, int questionCaptionId, int inputCaptionId);

  void Error(int messageId);
  void ErrorText(const std::string& text);
  // 6 Yes, 7 No.
  int Question(int messageId);
  int QuestionText(const std::string& text);
  // 6 Yes, 7 No, 2 Cancel.
  int QuestionCancel(int messageId);
  void Info(int messageId);
  void InfoText(const std::string& text);
  // True when the user pressed OK; value then holds the edited text, else it stays as it was.
  bool InputQuery(int promptId, std::string& value);

  int ErrorCaptionId;
  int InfoCaptionId;
  int QuestionCaptionId;
  int InputCaptionId;

private:
  int Show(const std::string& text, int captionId, int flags);
};

// Created by the main window early in its creation; tests own one through their fixture.
extern TMsgBox* MsgBox;
