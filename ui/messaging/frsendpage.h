#pragma once
// What the five send pages share: the receiver field and the choice between sending now and at
// a picked date and time. Each page adds its own controls.
#include <QWidget>
#include <string>

#include "platform/stream.h"

class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTimeEdit;

// The picture a logo or picture-message page sends: a catalogue item (id) or the user's own
// (its picture and file name).
struct TSendPicture {
  bool OwnLogo = false;
  int OptionId = -1;
  TMemoryStream LogoData;
  std::string OptionName;

  void Set(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName);
};

class TFrameSendPage : public QWidget {
  Q_OBJECT
public:
  explicit TFrameSendPage(QWidget* parent = nullptr);

  QRadioButton* RBNow;
  QRadioButton* RBLater;
  QDateEdit* DtpSendDate;
  QTimeEdit* DtpSendTime;

  // The pickers are enabled exactly when "later" is chosen.
  void RBNowLaterClick();
  // The page's receiver field (each page names its own).
  QLineEdit* Receiver() const { return receiver_; }

protected:
  // Makes the field the page's receiver field and puts it at the top of the page.
  QLineEdit* MakeReceiverField();

private:
  QLineEdit* receiver_ = nullptr;
};
