#pragma once
// What the organizer's list rows and message view show, as plain functions: the row images, the
// date text of a stored message, the mail state image from its header, the summary of a mail
// whose text was not fetched, the view text of a message kind and the count line of a folder.
#include <string>

#include "platform/datetime.h"

// Images of the organizer's image list.
enum TOrganizerImage : int {
  oiUserFolder = 5,
  oiMessage = 6,
  oiEmptyFolder = 7,
  oiEMailRoot = 8,
  oiMailNew = 9,
  oiMailRead = 12,
  oiAttachment = 15,
  oiLogo = 16,
  oiPictMsg = 17,
  oiRingtone = 18,
  oiQueueRingtone = 19,
  // A stored message that may have gone out already: it waits for the user.
  oiHeldMessage = 20,
  oiImageCount = 21,
};

int HistoryRowImage(const std::string& smsType);
int QueueRowImage(const std::string& sendOption);
// The state image of a mail: 9 new or 12 read, plus 1 for a priority digit "2" or lower, plus 2
// for "4" or higher; the digit is the second character after the colon of the first
// "X-Priority:", and a header that holds none there keeps the base image.
int MailStateImage(const std::string& header, bool isNew);
bool MailHasAttachment(const std::string& header);

// "sofort" for a stored message sent at once (date 0), else the date as text.
std::string QueueDateText(TDateTime sendDate);
// A mail whose text was not fetched: sender, subject, date, size and header, one line each.
std::string MailSummary(const std::string& fromCaption, const std::string& from, const std::string& subjectCaption,
                        const std::string& subject, const std::string& dateCaption, const std::string& date, int size,
                        const std::string& header);
// What the message view shows of a row of that kind.
std::string MessageViewText(const std::string& kind, const std::string& text);
// The count line's message of a folder kind.
int CountLineMessageId(int folderKind);
// The count line: the message with the count, and one blank.
std::string CountLine(int folderKind, int count);
