#pragma once
// The versioned table files of the data modules: every table is saved whole to one file in the
// data directory whose name carries the version of its layout. When a layout changes, the new
// file does not exist yet: the table starts empty and takes the records of the newest older file,
// field by field for the fields both layouts share.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class TClientDataSet;
class TField;

// File names below the data directory, "/" included. A name changes only when its table's
// fields change. Note the reminder file: no dot before "cds".
inline constexpr char CustomerFileName[] = "/customer.1.04.cds";
inline constexpr char UpdateTableFileName[] = "/update.1.03.cds";
inline constexpr char CountryFileName[] = "/country.1.05.cds";
inline constexpr char SmsHistoryFileName[] = "/sms_history.1.04.cds";
inline constexpr char SmsQueueFileName[] = "/sms_queue.0.95.cds";
inline constexpr char SmsTreeFileName[] = "/sms_tree.1.03.cds";
inline constexpr char DiscountsFileName[] = "/discounts.0.95.cds";
inline constexpr char BannerFileName[] = "/banner.0.96.cds";
inline constexpr char TemplatesFileName[] = "/templates.0.98.cds";
inline constexpr char CreditChangesFileName[] = "/credit_changes.1.04.cds";
inline constexpr char ReminderFileName[] = "/reminder_list.0.94.1cds";
inline constexpr char AddressBookFileName[] = "/sms_address_book.0.98.cds";
inline constexpr char EMailAccountsFileName[] = "/email_accounts.0.96.7.cds";
inline constexpr char IncomingMailFileName[] = "/incoming_mail.0.96.7.cds";
inline constexpr char EMailTreeFileName[] = "/email_tree.0.96.7.cds";
inline constexpr char EMailAttachmentsFileName[] = "/email_attachments.0.96.7.cds";
inline constexpr char LogoCategoryFileName[] = "/sms_logo_cat.0.96.cds";
inline constexpr char LogosFileName[] = "/sms_logos.1.06.cds";
inline constexpr char OwnLogosFileName[] = "/own_logos.0.96.cds";
inline constexpr char ContentTopFileName[] = "/content_top10x.1.06.cds";

// The files that grow with the use of the program (the history and the address book), below the
// data directory: those worth reading ahead while the program starts.
std::vector<std::string> LargeTablePaths(const std::string& dataDir);

// Removes from the data directory what table saves cut off by the end of a run (a kill, a power
// cut) left: the hidden temporaries of the table files ("." + file name + "." + six letters or
// digits), last changed before `started` (FileClockNow of platform/atomicfile.h). Other files,
// and temporaries of a save still being written, stay. Returns how many went.
int RemoveLeftoverTableSaves(const std::string& dataDir, long long started);

// "Übertrage Daten aus vorheriger Version...": the caption of every transfer.
constexpr int MsgTransferFromPreviousVersion = 51551;

// Looks every named field up once (FieldByName: a missing one raises) and stores it where its
// pointer says: for code that reads the same fields row after row.
void LookUpFields(TClientDataSet& table, std::initializer_list<std::pair<TField**, const char*>> fields);

// While the table shows a record (filter and link as they are), deletes the current one.
void EmptyDataSet(TClientDataSet& table);

// Fills the table, created empty with its designed fields, from the newest older file of the
// same base name when the file at path is missing or empty; the caption is the text of the
// message id. True when an older file was found and copied; version, when given, then receives
// that file's version code. An older file that cannot be loaded raises (EDBClient).
bool TransferFromPreviousVersion(const std::string& path, TClientDataSet& table, int messageId,
                                 int* version = nullptr);
bool TransferFromPreviousVersionText(const std::string& path, TClientDataSet& table,
                                     const std::string& caption, int* version = nullptr);

// Replaces the target's records by the source's, copying the fields whose names (case ignored)
// both have; a value that cannot be converted keeps the target field's default. A progress
// window with the caption runs meanwhile. When no name is shared, the target stays as it was.
void CopyRecordsByFieldName(TClientDataSet& source, TClientDataSet& target, const std::string& caption);

// True when an entry equals the text, both lower-cased.
bool ListContainsText(const std::vector<std::string>& list, const std::string& text);

// p2 x 1000000 + p3 x 1000 + p4 of a file name "p1.p2.p3.p4....ext"; a missing part, or one that
// is not a decimal number, counts 0; the text after the last dot is never a part.
int VersionCodeOfFileName(const std::string& fileName);

// The load rule of every module: a file larger than 0 bytes is loaded; otherwise the table is
// created empty and filled by TransferFromPreviousVersion, whose result is returned (false
// after loading the file itself).
bool LoadTableFile(TClientDataSet& table, const std::string& path, int* version = nullptr);
// Every module's save: merges the change log, then writes the table to its file (the rows
// changed since the last save, appended, as TClientDataSet::SaveChangesToFile does).
void SaveTableFile(TClientDataSet& table, const std::string& path);

// Per-user tables: shows only the customer's records ("CUSTOMER_ID = %d").
void FilterToCustomer(TClientDataSet& table, int customerId);
// Deletes the customer's records and gives the table its filter back (not saved).
void DeleteCustomerRecords(TClientDataSet& table, int customerId);

// A filter in force while the object lives; the table's own filter comes back however the
// reading ends. An empty filter changes nothing.
class TTemporaryFilter {
public:
  TTemporaryFilter(TClientDataSet& table, const std::string& filter);
  ~TTemporaryFilter();
  TTemporaryFilter(const TTemporaryFilter&) = delete;
  TTemporaryFilter& operator=(const TTemporaryFilter&) = delete;

private:
  TClientDataSet& table_;
  std::string filter_;
  bool filtered_;
  bool active_;
};
