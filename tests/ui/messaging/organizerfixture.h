/*
 * Builds on SendFixture. SetUp turns the reseller's e-mail features off and names the customer,
 * and WithEMail turns them on with its own e-mail data module. Page creates the organizer frame on
 * first use. Helpers append rows straight into the history, queue and tree datasets, read rows
 * back by QUEUE_IDS, and drive the page by selecting folders and list rows the way a click does.
 * TearDown clears the globals before it releases what they point to.
 */
#pragma once
// The organizer page with a logged-on customer (4711, Max Muster) and the contact Anna, against
// the local service peer: the page, history and tree rows, and the list as the user sees it.
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <memory>
#include <string>
#include <vector>

#include "data/datamoduleemail.h"
#include "data/datamoduleutil.h"
#include "foundation/datacollectionreseller.h"
#include "platform/qtext.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"
#include "ui/main/sortedlistview.h"
#include "ui/messaging/formrenamefolder.h"
#include "ui/messaging/frorganizer.h"
#include "ui/messaging/frsendsms.h"

// Program folder paths, each ending in the separator as stored paths do.
constexpr const char* Sent = "Gesendete SMS;";
constexpr const char* Received = "Empfangene SMS;";
constexpr const char* Filed = "Eingeordnete SMS;";

class OrganizerTest : public SendFixture {
protected:
  void SetUp() override {
    SendFixture::SetUp();
    // Off unless a test calls WithEMail.
    reseller.EMailFeatures = false;
    // The global points at this fixture's member and is cleared again in TearDown.
    DataCollectionReseller = &reseller;
    DataModuleCust->CurrentFirstName = "Max";
    DataModuleCust->CurrentLastName = "Muster";
    sms->CurrentCustomerId = 4711;
    AddContact("Anna", "+491712222222");
  }
  void TearDown() override {
    // Each global is cleared before the object it points to is released, so it never holds a
    // pointer to a released frame or module.
    FrameOrganizer = nullptr;
    FrameSendSMS = nullptr;
    page.reset();
    smsPage.reset();
    DataModuleEMail = nullptr;
    email.reset();
    DataCollectionReseller = nullptr;
    SendFixture::TearDown();
  }

  void WithEMail() {
    reseller.EMailFeatures = true;
    email = std::make_unique<TDataModuleEMail>(collection->DataDir, nullptr);
    DataModuleEMail = email.get();
    email->CurrentCustomerId = 4711;
  }

  TFrameOrganizer& Page() {
    // Built once per test. Page switches are recorded in pages rather than carried out.
    if (!page) {
      page = std::make_unique<TFrameOrganizer>();
      FrameOrganizer = page.get();
      page->ShowPage = [this](int p) { pages.push_back(p); };
      page->show();
      page->FirstShow();
    }
    return *page;
  }

  void AddHistory(const std::string& ids, const std::string& tree, bool received, const std::string& sender,
                  const std::string& receiver, const std::string& text = "Hallo") {
    TClientDataSet& h = sms->CDSSMSHistory;
    h.Append();
    h.FieldByName("QUEUE_IDS")->SetAsString(ids);
    // With an empty tree the field stays unset, which is a row filed nowhere.
    if (!tree.empty()) h.FieldByName("TREE")->SetAsString(tree);
    h.FieldByName("RECEIVED")->SetAsBoolean(received);
    h.FieldByName("SMS_SENDER")->SetAsString(sender);
    h.FieldByName("RECEIVER")->SetAsString(receiver);
    h.FieldByName("SMS_TEXT")->SetAsString(text);
    // Every history row gets the same date.
    h.FieldByName("SENT_DATE")->SetAsDateTime(Noon);
    h.FieldByName("SMS_TYPE")->SetAsString("sms");
    h.Post();
  }
  // A stored SMS to Anna, sent at once, in the queue's folder.
  void AddQueued(int id, const std::string& text) {
    TClientDataSet& q = sms->CDSSMSQueue;
    q.Append();
    q.FieldByName("QUEUE_ID")->SetAsInteger(id);
    q.FieldByName("SMS_SENDER")->SetAsString("+491711111111");
    q.FieldByName("RECEIVER")->SetAsString("Anna");
    q.FieldByName("SMS_TEXT")->SetAsString(text);
    // A send date of 0 means at once, shown as "sofort".
    q.FieldByName("SEND_DATE")->SetAsDateTime(0);
    q.FieldByName("SEND_OPTION")->SetAsString("sms");
    q.FieldByName("TREE")->SetAsString("Gelagerte SMS;");
    q.Post();
  }
  int Requests(const std::string& command) const {
    int n = 0;
    // Counts every recorded service request with this command.
    for (const TPeerRequest& r : ServiceRequests()) n += r.command == command;
    return n;
  }
  void AddTreeRow(const std::string& path) {
    sms->CDSTree.Append();
    sms->CDSTree.FieldByName("TREE")->SetAsString(path);
    sms->CDSTree.Post();
  }
  // The history row with these ids: its field.
  std::string HistoryField(const std::string& ids, const char* field) {
    if (!sms->CDSSMSHistory.Locate("QUEUE_IDS", Variant(ids))) return "<none>";
    return sms->CDSSMSHistory.FieldByName(field)->AsString();
  }
  bool HistoryFlag(const std::string& ids, const char* field) {
    // A missing row reads as false.
    return sms->CDSSMSHistory.Locate("QUEUE_IDS", Variant(ids)) && sms->CDSSMSHistory.FieldByName(field)->AsBoolean();
  }
  std::vector<std::string> TreeRows() {
    std::vector<std::string> rows;
    for (sms->CDSTree.First(); !sms->CDSTree.Eof(); sms->CDSTree.Next())
      rows.push_back(sms->CDSTree.FieldByName("TREE")->AsString());
    return rows;
  }

  // Walks the whole folder tree and returns the first node with this path, or null.
  QTreeWidgetItem* Node(const std::string& path) {
    for (QTreeWidgetItemIterator it(Page().TVFolders); *it; ++it)
      if (TFrameOrganizer::PathOfNode(*it) == path) return *it;
    return nullptr;
  }
  void Show(const std::string& path) {
    // A failed ASSERT here returns from Show only, and the calling test goes on.
    ASSERT_TRUE(Page().SelectFolderByPath(path)) << path;
    Page().TVFoldersClick();
  }
  int Rows() { return Page().LVList->topLevelItemCount(); }
  QTreeWidgetItem* Row(int i) { return Page().LVList->topLevelItem(i); }
  std::string Cell(int row, int column) { return TSortedListView::Text(Row(row), column); }
  void SelectRows(std::initializer_list<int> rows) {
    Page().LVList->clearSelection();
    for (int r : rows) Row(r)->setSelected(true);
    // The first listed row becomes current without changing the selection made above.
    Page().LVList->setCurrentItem(Row(*rows.begin()), 0, QItemSelectionModel::NoUpdate);
    Page().FocusZone = 1;
    Page().LVListClick();
  }
  // The rename dialog answers with each name in turn until one is taken; the last may cancel.
  void AnswerNames(std::initializer_list<const char*> names, bool cancelAtEnd = false) {
    // One hook is queued per name, in order, so each rename dialog that opens takes the next name.
    for (const char* name : names)
      TModalHooks::Expect("TFormRenameFolder", [name = std::string(name)](TForm& f) {
        auto& d = static_cast<TFormRenameFolder&>(f);
        d.SetName(name);
        d.BtnOk->click();
        return mrNone;
      });
    // The final hook cancels, ending a run of refused names.
    if (cancelAtEnd)
      TModalHooks::Expect("TFormRenameFolder", [](TForm& f) {
        static_cast<TFormRenameFolder&>(f).BtnCancel->click();
        return mrNone;
      });
  }

  TDataCollectionReseller reseller;
  // Null until WithEMail.
  std::unique_ptr<TDataModuleEMail> email;
  // Created lazily by Page.
  std::unique_ptr<TFrameOrganizer> page;
  std::unique_ptr<TFrameSendSMS> smsPage;
};
