#pragma once
// The part of Outlook's automation model the imports rely on: the application reached by its
// program id (attached to when running, else started), its "MAPI" namespace with a default
// contacts folder (10) and calendar folder (9), folders with a name, subfolders and items by
// 1-based index, and items with a message class and the contact or appointment properties.
// On this desktop the store behind it is a tree of contact and calendar files
// (outlookfilestore.h); tests put an in-memory one in its place.
#include <memory>
#include <optional>
#include <string>

#include "platform/datetime.h"
#include "platform/exception.h"

constexpr int olFolderCalendar = 9;
constexpr int olFolderContacts = 10;

// What the store could not read after the connection: the text names it (a folder, a file).
class EOutlookError : public Exception {
public:
  using Exception::Exception;
};

// Outlook's date for "none" (a contact without a birthday).
inline TDateTime OutlookNoDate() { return EncodeDate(4501, 1, 1); }

struct TOutlookContactItem {
  TDateTime Birthday = OutlookNoDate();
  std::string Categories;  // "A; B"
  std::string LastName, FirstName;
  std::string Email1Address;
  std::string HomeTelephoneNumber, BusinessTelephoneNumber, MobileTelephoneNumber;
};

struct TOutlookAppointmentItem {
  TDateTime Start = 0;  // local time
  // Empty when the property cannot be read (an appointment without a reminder).
  std::optional<int> ReminderMinutesBeforeStart;
  std::string Subject;
};

// One item of a folder: its "MessageClass" (empty when it cannot be read) and the interfaces it
// offers. All text is 1252 with CR LF line breaks. Unreadable: the store holds an entry here that
// it could not read (a damaged card or event, a file that is no contact or calendar file); the
// import counts these so that the user learns what is missing.
struct TOutlookItem {
  std::string MessageClass;
  std::optional<TOutlookContactItem> Contact;
  std::optional<TOutlookAppointmentItem> Appointment;
  bool Unreadable = false;
};

class TOutlookFolder {
public:
  virtual ~TOutlookFolder() = default;
  virtual std::string Name() = 0;
  // Both counts, and the items and subfolders by 1-based index; EOutlookError when the folder
  // cannot be read.
  virtual int FolderCount() = 0;
  virtual std::shared_ptr<TOutlookFolder> Folder(int index) = 0;
  virtual int ItemCount() = 0;
  virtual TOutlookItem Item(int index) = 0;
};

class TOutlookNameSpace {
public:
  virtual ~TOutlookNameSpace() = default;
  // olFolderContacts or olFolderCalendar; EOutlookError when there is none.
  virtual std::shared_ptr<TOutlookFolder> GetDefaultFolder(int kind) = 0;
  virtual void Logoff() = 0;
};

class TOutlookApplication {
public:
  virtual ~TOutlookApplication() = default;
  // nullptr (or EOutlookError) when the namespace is not offered.
  virtual std::shared_ptr<TOutlookNameSpace> GetNamespace(const std::string& type) = 0;
  virtual void Quit() = 0;
};

// How a program id is reached: the running instance, or a new one.
class TOutlookAutomation {
public:
  virtual ~TOutlookAutomation() = default;
  // nullptr when none is running (or reachable).
  virtual std::shared_ptr<TOutlookApplication> GetActiveObject(const std::string& progId) = 0;
  // nullptr when it cannot be started.
  virtual std::shared_ptr<TOutlookApplication> CreateOleObject(const std::string& progId) = 0;
};
