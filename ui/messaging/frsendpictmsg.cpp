/*
 * Builds the picture-message page on the shared picture page. Its constructor gives the base
 * widgets page-specific names, fills the base notes, and adds a three-line message memo to the
 * rows through BuildRows. It then calls ShowPicture and UpdateSendButton so the picture and the
 * send caption match the current state. Each text change is cut down to PictMsgMaxChars as counted
 * when sent. Sending fills a "pictmsg" TSendItem and leaves the picture check and picture fields
 * to SendPicture.
 */
#include "ui/messaging/frsendpictmsg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "foundation/messagetable.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/main/glimbutton2.h"
#include "ui/messaging/logopicture.h"
#include "ui/messaging/smscounter.h"

TFrameSendPictMsg* FrameSendPictMsg = nullptr;

namespace {

// Message-table ids, read through LoadStr and MsgBox or handed to the base and the send item.
constexpr int kNoPictureChosen = 11626;
constexpr int kStored = 30423;
constexpr int kQueueHelp = 30913;
constexpr int kSendLaterHelp = 30934;
constexpr int kStoreCaption = 51907;
constexpr int kSendCaption = 51908;

}  // namespace

TFrameSendPictMsg::TFrameSendPictMsg(QWidget* parent)
    : TFrameSendPicturePage(parent, "PICTMSG", LogoTypePictureMessage, kQueueHelp, kSendLaterHelp,
                            "Bild ausw\xE4hlen", "LogoEditor", "Bild ver\xF6" "ffentlichen") {
  // The aliases can only be taken after the base constructor has created the widgets; Receiver()
  // is set because the base called MakeReceiverField.
  BtnSelectPictMsg = BtnSelect;
  BtnPictMsgTo = BtnTo;
  EPictMsgReceiver = Receiver();
  CBPublicPictMsg = CBPublic;
  ImagePictMsgOnCellPhone = ImageOnCellPhone;

  MMessage = new QPlainTextEdit(this);
  MMessage->setTabChangesFocus(true);
  MMessage->setFixedHeight(57);  // three lines: 120 characters
  MMessage->installEventFilter(this);
  OnSignal(MMessage, &QPlainTextEdit::textChanged, this, [this] { LimitText(); });
  LMaxChars = new TLabel(ToQString("(max. 120 Zeichen)"), this);
  auto* messageRow = new QHBoxLayout;
  messageRow->addWidget(MMessage, 1);

  LNote1->setText(ToQString("Bitte beachten Sie, dass Bildmitteilungen nur auf folgenden Handys angezeigt werden k\xF6nnen:"));
  LNote2->setText(ToQString("Nokia: 3310, 3330, 3410, 5210, 5510, 6210, 6250, 6310, 7110, 8310"));
  LNote3->setText(ToQString("Ericsson: T20, T29, T39, T65, T68, R520"));

  BtnSendPictMsg = MakePageButton(this, LoadStr(kSendCaption), [this] { BtnSendPictMsgClick(); });
  BtnSendPictMsg->setMinimumWidth(170);
  // LMaxChars goes into the left column under the "Nachricht:" box.
  BuildRows(messageRow, "Nachricht:", BtnSendPictMsg, LMaxChars);
  ShowPicture();
  UpdateSendButton();
}

void TFrameSendPictMsg::SetPictMsg(bool ownLogo, int optionId, TStream& logoData, const std::string& optionName) {
  SetPicture(ownLogo, optionId, logoData, optionName);
}

void TFrameSendPictMsg::LimitText() {
  // Counted as sent: a line break takes two characters. What goes past the end is cut off.
  QString text = MMessage->toPlainText();
  if (static_cast<int>(MessageFromEditor(text).size()) <= PictMsgMaxChars) return;
  while (!text.isEmpty() && static_cast<int>(MessageFromEditor(text).size()) > PictMsgMaxChars) text.chop(1);
  // The blocker keeps setPlainText from calling LimitText again.
  const QSignalBlocker block(MMessage);
  MMessage->setPlainText(text);
  MMessage->moveCursor(QTextCursor::End);
}

bool TFrameSendPictMsg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MMessage) {
    // The no-op handler is enough because the length limit is not run by the deletion's blocked
    // rewrite.
    if (DeleteWordOnCtrlBackspace(MMessage, event, [](void*) {})) return true;
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      const bool ctrl = key->modifiers() & Qt::ControlModifier;
      // Enter makes no new line; Ctrl+Enter goes to the main window, which sends.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return !ctrl;
    } else if (event->type() == QEvent::KeyRelease) {
      // This lifts the read-only state SendFromKeyboard sets, once the keys of Ctrl+Enter are
      // released.
      MMessage->setReadOnly(false);
    }
  }
  return TFrameSendPicturePage::eventFilter(watched, event);
}

void TFrameSendPictMsg::SendFromKeyboard() {
  MMessage->setReadOnly(true);
  // The memo stays read-only until the event filter sees the next key release.
  BtnSendPictMsgClick();
}

void TFrameSendPictMsg::UpdateSendButton() {
  BtnSendPictMsg->SetCaption(LoadStr(CBQueue->isChecked() ? kStoreCaption : kSendCaption));
}

void TFrameSendPictMsg::BtnSendPictMsgClick() {
  TSendItem item;
  item.Kind = "pictmsg";
  item.Text = MessageFromEditor(MMessage->toPlainText());
  // With no SenderText set, the item's sender is empty.
  item.Sender = SenderText ? SenderText() : std::string();
  item.StoredMessage = kStored;
  SendPicture(item, kNoPictureChosen);
}

// Only the memo is cleared here; the base clears the picture and the send fields.
void TFrameSendPictMsg::ClearOwnFields() { MMessage->clear(); }

void TFrameSendPictMsg::ApplyColorScheme(const TResellerCI& ci) { ApplyPictureColors(ci, BtnSendPictMsg, {MMessage}); }
