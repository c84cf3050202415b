// The program may end at any moment of a send: the data folder as it stands at that moment,
// loaded as the next start loads it, never sends a message the service carried out a second time
// by itself. A stored message whose outcome the files cannot tell is held for the user, who is
// asked; and a message sent from a send page is in the history file before any window opens.
#include <filesystem>
#include <map>
#include <mutex>

#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/atomicfile.h"
#include "tests/support/testdialogs.h"
#include "tests/support/unwritablefiles.h"
#include "tests/transactions/sendfixture.h"
#include "transactions/comtask.h"

namespace {

namespace fs = std::filesystem;

using TTextCount = std::map<std::string, int>;

std::string Param(const TPeerRequest& r, const std::string& name) {
  for (const auto& [key, value] : r.params)
    if (key == name) return value;
  return {};
}

class QueueRestartTest : public SendFixture {
protected:
  void TearDown() override {
    SetFileWrittenHookForTests(nullptr);
    SendFixture::TearDown();
  }

  // The texts of the sends that reached the peer since the request with that index.
  TTextCount SentTexts(std::size_t from = 0) const {
    TTextCount texts;
    const std::vector<TPeerRequest> requests = ServiceRequests();
    for (std::size_t i = from; i < requests.size(); ++i)
      if (requests[i].command == "SEND_SMS") ++texts[Param(requests[i], "sms_text")];
    return texts;
  }
  static std::vector<std::string> Texts(TClientDataSet& table, const char* onlyMarked = nullptr) {
    std::vector<std::string> texts;
    for (table.First(); !table.Eof(); table.Next())
      if (!onlyMarked || table.FieldByName(onlyMarked)->AsBoolean())
        texts.push_back(table.FieldByName("SMS_TEXT")->AsString());
    return texts;
  }
  // The history as its file holds it.
  std::vector<std::string> HistoryFile() {
    TDataModuleSMS saved(collection->DataDir, nullptr);
    saved.LoadAll();
    return Texts(saved.CDSSMSHistory);
  }

  // The program started again on the folder: what the auto-send would take, and what "Lager
  // senden" sends, the user answering the question for every held message with No.
  struct TRestart {
    std::vector<std::string> autoSend, asked, keptInQueue;
    TTextCount sent;
  };
  TRestart Restart(const fs::path& folder, int answer = IDNO) {
    TRestart r;
    TDataModuleAddresses book(folder.string(), nullptr);
    book.LoadAddressBook();
    TDataModuleSMS again(folder.string(), nullptr);
    again.LoadAll();
    DataModuleAddresses = &book;
    DataModuleSMS = &again;
    {
      TSMSSender restarted;
      TClientDataSet& q = again.CDSSMSQueue;
      for (const std::string& id : SplitString(again.AutoSendQueueIds(), ',', false, 0)) {
        q.Locate("QUEUE_ID", Variant(std::stoi(id)));
        r.autoSend.push_back(q.FieldByName("SMS_TEXT")->AsString());
      }
      r.asked = Texts(q, "MAY_HAVE_GONE_OUT");
      for (const std::string& text : r.asked) TestDialogs().Expect(answer, "\"" + text + "\" an ");
      const std::size_t before = ServiceRequests().size();
      again.MarkQueueForSending("all");
      restarted.SendQueuedSms();
      EXPECT_EQ(TestDialogs().Pending(), 0u) << folder;
      r.sent = SentTexts(before);
      r.keptInQueue = Texts(q);
    }
    DataModuleSMS = sms.get();
    DataModuleAddresses = addresses.get();
    return r;
  }
  static bool Has(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  }
};

// The data folder is copied at every moment the program could end in: after every file written,
// when the service has the request and has not yet carried it out, when it has carried it out
// and not yet answered, and in every window of the send. Each copy started again and its queue
// sent: every message reaches the service once, or it is held and the user is asked.
TEST_F(QueueRestartTest, EveryMomentOfAQueueSendLeavesEachMessageSentOnceOrHeldWithTheQuestion) {
  AddContact("Anna", "+491712222222");
  addresses->SaveAddressBook();
  Store("Anna", "Erste");
  Store("0171 3333333", "Zweite");  // a number typed by hand: the new-contact offer comes up

  struct TMoment {
    fs::path folder;
    TTextCount carriedOut;  // what the service had carried out at that moment
    std::string when;
  };
  std::vector<TMoment> moments;
  std::mutex carriedLock;
  TTextCount carried;
  const fs::path data = collection->DataDir;
  std::mutex momentsLock;
  const auto copy = [&](const std::string& when) {
    std::lock_guard<std::mutex> momentLock(momentsLock);
    TMoment m;
    m.folder = dir / ("moment" + std::to_string(moments.size()));
    fs::copy(data, m.folder, fs::copy_options::recursive);
    {
      std::lock_guard<std::mutex> lock(carriedLock);
      m.carriedOut = carried;
    }
    m.when = when;
    moments.push_back(m);
  };
  SetFileWrittenHookForTests([&](const std::string& path) {
    if (fs::path(path).parent_path() == data) copy("after writing " + fs::path(path).filename().string());
  });
  // The peer's thread copies while the program waits for the answer (it writes nothing then).
  TPeerStore::THandler carryOut = peer.Store().Handler("SEND_SMS");
  peer.Store().SetHandler("SEND_SMS", [&](TPeerStore& store, const TCSDataString& request, TCSDataString& answer) {
    copy("before the service carried the send out");
    const int result = carryOut(store, request, answer);
    {
      std::lock_guard<std::mutex> lock(carriedLock);
      ++carried[request.GetParam("sms_text").AsString()];
    }
    copy("after the service carried the send out");
    return result;
  });
  TSMSSenderServices& s = sender->Services;
  s.EditNewContact = [&](TNewContact&) {
    copy("in the new-contact offer");
    return mrCancel;
  };
  s.ShowNewVersionDialog = [&](int) { copy("in the new-version offer"); };
  s.ShowSuccessWindow = [&](const std::string&) { copy("in the success window"); };

  sms->MarkQueueForSending("all");
  sender->SendQueuedSms();
  SetFileWrittenHookForTests(nullptr);
  peer.Store().SetHandler("SEND_SMS", carryOut);
  ASSERT_EQ(SentTexts(), (TTextCount{{"Erste", 1}, {"Zweite", 1}}));
  ASSERT_TRUE(sms->CDSSMSQueue.IsEmpty());
  ASSERT_GE(moments.size(), 10u);

  int held = 0;
  for (const TMoment& m : moments) {
    SCOPED_TRACE(m.when + " (" + m.folder.filename().string() + ")");
    const TRestart r = Restart(m.folder);
    for (const std::string text : {"Erste", "Zweite"}) {
      const int total = (m.carriedOut.count(text) ? m.carriedOut.at(text) : 0) + (r.sent.count(text) ? r.sent.at(text) : 0);
      if (Has(r.asked, text)) {
        ++held;
        EXPECT_LE(total, 1) << text;
        EXPECT_FALSE(Has(r.autoSend, text)) << text << ": the auto-send leaves a held message alone";
        EXPECT_TRUE(Has(r.keptInQueue, text)) << text;
      } else {
        EXPECT_EQ(total, 1) << text << " reaches the service once";
      }
    }
  }
  EXPECT_GT(held, 0) << "the moments between a request leaving and its outcome reaching the files hold";
}

// The service carried the send out and fell silent. The message is held in the queue file: after
// a restart the auto-send leaves it alone, and "Lager senden" asks before sending it again.
TEST_F(QueueRestartTest, AMessageWhoseAnswerWasLostIsStillHeldAfterARestart) {
  TransactionSeams().idleTimeout = 700;
  AddContact("Anna", "+491712222222");
  addresses->SaveAddressBook();
  Store("Anna", "Eins");
  Store("Anna", "Zwei");
  AppParam->ServerNames.SetCurrent("127.0.0.1");
  peer.SetFault("127.0.0.1", TPeerFault::SilentAfterWork);
  TestDialogs().Expect(IDOK, LoadStr(MsgOutcomeUnknown));
  sms->MarkQueueForSending("all");
  sender->SendQueuedSms();
  EXPECT_EQ(TestDialogs().Pending(), 0u);
  ASSERT_EQ(peer.CarriedOut("SEND_SMS"), 1);
  peer.SetFault("127.0.0.1", TPeerFault::None);

  const TRestart first = Restart(collection->DataDir);
  EXPECT_EQ(first.autoSend, std::vector<std::string>{"Zwei"});
  EXPECT_EQ(first.asked, std::vector<std::string>{"Eins"});
  EXPECT_EQ(first.sent, (TTextCount{{"Zwei", 1}}));
  EXPECT_EQ(first.keptInQueue, std::vector<std::string>{"Eins"});

  // The user looked in the history and sends it after all: the mark goes with the send.
  const TRestart second = Restart(collection->DataDir, IDYES);
  EXPECT_EQ(second.sent, (TTextCount{{"Eins", 1}}));
  EXPECT_TRUE(second.keptInQueue.empty());
  EXPECT_EQ(peer.CarriedOut("SEND_SMS"), 3);
  EXPECT_TRUE(Restart(collection->DataDir).asked.empty());
}

// The mark cannot be written: the message does not go, and nothing is left marked.
TEST_F(QueueRestartTest, AMarkThatCannotBeWrittenSendsNothing) {
  AddContact("Anna", "+491712222222");
  Store("Anna", "Eins");
  sms->MarkQueueForSending("all");
  {
    TReadOnlyFolder readOnly(collection->DataDir);
    if (!readOnly.Active()) GTEST_SKIP() << "permissions bind nobody here";
    EXPECT_THROW(sender->SendQueuedSms(), Exception);
  }
  EXPECT_EQ(SendRequests(), 0);
  EXPECT_FALSE(sms->CDSSMSQueue.FieldByName("MAY_HAVE_GONE_OUT")->AsBoolean());
  EXPECT_TRUE(sms->AutoSendQueueIds() == "1,");
}

// Sent from a send page: the history file holds the send when the new-contact offer, the banner
// and the success window open.
TEST_F(QueueRestartTest, ASendPagesMessageIsInTheHistoryFileBeforeAnyWindowOpens) {
  WithPeerSms([](TPeerSmsService& s) { s.banners = {{4, "Sponsor", "BM", "bmp", "", 0}}; });
  std::vector<std::vector<std::string>> seen;
  TSMSSenderServices& s = sender->Services;
  s.EditNewContact = [&](TNewContact&) {
    seen.push_back(HistoryFile());
    return mrCancel;
  };
  const auto banner = s.ShowBanner;
  s.ShowBanner = [&, banner] {
    seen.push_back(HistoryFile());
    return banner();
  };
  s.ShowSuccessWindow = [&](const std::string&) { seen.push_back(HistoryFile()); };

  SetReceivers({{"0171 3333333", "+491713333333"}});
  SetMessage("sms", "Frei", true);
  sender->SendSms(true, false);
  SetReceivers({{"0171 3333333", "+491713333333"}});
  SetMessage("sms", "Bezahlt");
  sender->SendSms(true, false);
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"Frei"}, {"Frei"}, {"Frei", "Bezahlt"},
                                                         {"Frei", "Bezahlt"}}))
      << "offer and banner of the free one, offer and success window of the other";
}

}  // namespace
