/*
 * Maps message rows, mail headers and folder kinds to the image indexes and texts the organizer
 * shows. Captions are read from the message table by id. Every function here depends only on its
 * arguments and those messages.
 */
#include "ui/messaging/organizerrows.h"

#include "foundation/messagetable.h"
#include "platform/dateformat.h"
#include "ui/messaging/organizerfolders.h"

namespace {

constexpr int MsgSendAtOnce = 51999;
constexpr int MsgPictMsgSent = 52033;
constexpr int MsgLogoSent = 52034;
constexpr int MsgRingtoneSent = 52037;
constexpr int MsgScreenSaverSent = 52038;

}  // namespace

int HistoryRowImage(const std::string& smsType) {
  if (smsType == "logo") return oiLogo;
  if (smsType == "pictmsg") return oiPictMsg;
  if (smsType == "ringt") return oiRingtone;
  return oiMessage;
}

int QueueRowImage(const std::string& sendOption) {
  if (sendOption == "logo") return oiLogo;
  if (sendOption == "pictmsg") return oiPictMsg;
  // In the queue a screensaver shows the ring tone image, and a ring tone shows its own queue
  // image.
  if (sendOption == "scrnsvr") return oiRingtone;
  if (sendOption == "ringt") return oiQueueRingtone;
  return oiMessage;
}

int MailStateImage(const std::string& header, bool isNew) {
  const int base = isNew ? oiMailNew : oiMailRead;
  const std::size_t at = header.find("X-Priority:");
  // The digit sits twelve places after the start of the key: the colon, one blank, the digit.
  if (at == std::string::npos || at + 12 >= header.size()) return base;
  const char digit = header[at + 12];
  if (digit < '0' || digit > '9') return base;
  // Digits 0 to 2 add 1, 4 to 9 add 2, and 3 adds nothing; for a new mail, "X-Priority: 1" gives
  // 10.
  if (digit <= '2') return base + 1;
  if (digit >= '4') return base + 2;
  return base;
}

bool MailHasAttachment(const std::string& header) {
  return header.find("Content-Type: multipart/mixed") != std::string::npos;
}

std::string QueueDateText(TDateTime sendDate) {
  // A send date of 0 means sending at once, so that message is shown instead of a date.
  return sendDate == 0 ? LoadStr(MsgSendAtOnce) : DateTimeToStr(sendDate);
}

std::string MailSummary(const std::string& fromCaption, const std::string& from, const std::string& subjectCaption,
                        const std::string& subject, const std::string& dateCaption, const std::string& date, int size,
                        const std::string& header) {
  // Rounds up to whole kilobytes of 1000 bytes: 1000 gives 1 and 1001 gives 2. A size of 0 also
  // gives 1, since -1 / 1000 truncates to 0.
  const int kilobytes = (size - 1) / 1000 + 1;
  return fromCaption + ": " + from + ";\r\n" + subjectCaption + ": " + subject + ";\r\n" + dateCaption + ": " +
         date + ";\r\n" + "Gr\xF6\xDF" "e: " + std::to_string(kilobytes) + " KB;\r\n" + "Header: " + header + ";";
}

std::string MessageViewText(const std::string& kind, const std::string& text) {
  // The user's own logo and picture message show the same texts as the sent ones; only the picture
  // message keeps its text below.
  if (kind == "logo" || kind == "own_logo") return LoadStr(MsgLogoSent);
  if (kind == "pictmsg" || kind == "own_pictmsg") return LoadStr(MsgPictMsgSent) + "\r\n" + text;
  if (kind == "scrnsvr") return LoadStr(MsgScreenSaverSent);
  if (kind == "ringt") return LoadStr(MsgRingtoneSent);
  return text;
}

int CountLineMessageId(int folderKind) {
  switch (folderKind) {
    case FolderKindReceived: return 52014;
    case FolderKindFiled: return 52015;
    case FolderKindStored: return 52012;
    case FolderKindEMail: return 52013;
    // Kinds 1, 2 and 4 share this default message.
    default: return 52011;
  }
}

std::string CountLine(int folderKind, int count) {
  std::string text = LoadStr(CountLineMessageId(folderKind));
  const std::size_t at = text.find("%d");
  // Only the first "%d" is replaced; a message without one shows no count.
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text + " ";
}
