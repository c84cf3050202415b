#pragma once
// A program's worth of globals for reading service answers without a network: settings, the key
// holder under a fixed session key, every data module on a folder of its own and a logged-on
// profile (customer 4711, "max@example.de", the local service peer's test account). Feed hands
// bytes to a fresh transaction of a status id as the HTTP answer of its request, so they go
// through the whole answer chain and the command's own reader as a real run would.
//
// The answer files of the fuzz target (see TAnswerCase) hold the status id, the answer's
// Content-Encoding and its body, either as it came off the wire or as the tag text, which the
// target codes itself by the labels before feeding it (so that changes to the text reach the
// readers).
#include <memory>
#include <string>
#include <string_view>

#include "protocol/blowfishvariant.h"

class TAppParam;
class TDataCollection;
class TDataCollectionEncryption;
class TDataCollectionReseller;
class TDataModuleAddresses;
class TDataModuleContent;
class TDataModuleCust;
class TDataModuleReminder;
class TDataModuleSMS;
class TKvCrypt8Bit;
class TMsgBox;

// The session key every answer of the seeds is enciphered under.
inline constexpr TKvSessionKey AnswerSessionKey{0x51A7E5C3, 0x0B1D2E3F, 0x44556677, 0x8899AABB, 0xCCDDEEF0};

struct TAnswerCase {
  int StatusId = 0;
  bool Plain = false;  // Body is the tag text, to be coded by the labels
  std::string ContentEncoding;
  std::string Body;
};

// "<status id> wire|plain\n<Content-Encoding>\n<body>"
std::string FormatAnswerCase(const TAnswerCase& answer);
// False for bytes without both header lines or with a header that is not one.
bool ParseAnswerCase(std::string_view bytes, TAnswerCase& answer);
// Codes tag text as the service would by the labels, in their order; a label it does not know
// leaves the bytes as they are (the chain refuses it).
std::string CodeAnswerText(const std::string& text, const std::string& contentEncoding, const TKvCrypt8Bit& crypt);

class TAnswerWorld {
public:
  // Everything lives below dir, which is made when missing. Sets the globals; the destructor
  // resets them.
  explicit TAnswerWorld(const std::string& dir);
  ~TAnswerWorld();
  TAnswerWorld(const TAnswerWorld&) = delete;
  TAnswerWorld& operator=(const TAnswerWorld&) = delete;

  // The local state that the status id's request is made from and its answer read against:
  // receivers and a free SMS to send, the payment option, the month of credit changes, the
  // content category and downloads.
  void Prepare(int statusId);
  // Makes the status id's request (as Execute would, so that its side effects happen) and hands
  // the body to the transaction as the answer. After a version check that stored instructions,
  // they are read back and handed to an update that is never started. Gives the result the
  // transaction reported, -1 when it reported none; raises EKvError for a status id without a
  // transaction.
  int Feed(int statusId, const std::string& body, const std::string& contentEncoding);
  // The same for a case, coding a plain body first.
  int Feed(const TAnswerCase& answer);

  const TKvCrypt8Bit& Crypt() const;

  std::unique_ptr<TDataCollection> Collection;
  std::unique_ptr<TDataCollectionEncryption> Encryption;
  std::unique_ptr<TAppParam> Settings;
  std::unique_ptr<TMsgBox> Boxes;
  std::unique_ptr<TDataCollectionReseller> Reseller;
  std::unique_ptr<TDataModuleCust> Cust;
  std::unique_ptr<TDataModuleSMS> Sms;
  std::unique_ptr<TDataModuleAddresses> Addresses;
  std::unique_ptr<TDataModuleReminder> Reminder;
  std::unique_ptr<TDataModuleContent> Content;
};
