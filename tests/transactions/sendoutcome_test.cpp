// A send or a reading whose answer is lost after the service carried the request out: the send
// is never carried out a second time, the reading simply asks the next server.
#include <filesystem>

#include "foundation/messagetable.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"
#include "transactions/comtask.h"
#include "transactions/comtasksendsms.h"

namespace {

class SendOutcomeTest : public SendFixture {
protected:
  void SetUp() override {
    SendFixture::SetUp();
    TransactionSeams().idleTimeout = 700;
  }
};

// The answer cut after status 200, and silence after the work was done.
const TPeerFault kLostAnswers[] = {TPeerFault::CutBody, TPeerFault::SilentAfterWork};

TEST_F(SendOutcomeTest, ASendWhoseAnswerIsLostIsCarriedOutOnceAndReportedAsUnknown) {
  AddContact("Anna", "+491712222222");
  for (TPeerFault fault : kLostAnswers) {
    peer.ClearRequests();
    const int before = PeerAccount().credits;
    const int sentBefore = PeerAccount().messagesSent;
    AppParam->ServerNames.SetCurrent("127.0.0.1");
    peer.SetFault("127.0.0.1", fault);
    SetReceivers({{"Anna", "+491712222222"}});
    SetMessage("sms", "Hallo");
    TestDialogs().Expect(IDOK, LoadStr(MsgOutcomeUnknown));
    EXPECT_FALSE(sender->SendSms(true, false));
    EXPECT_EQ(TestDialogs().Pending(), 0u);
    EXPECT_EQ(peer.CarriedOut("SEND_SMS"), 1) << "one send, never a second on another server";
    EXPECT_EQ(SendRequests(), 1);
    EXPECT_EQ(PeerAccount().credits, before - PeerSmsPartPrice) << "charged once";
    EXPECT_EQ(PeerAccount().messagesSent, sentBefore + 1);
    EXPECT_TRUE(successTexts.empty());
  }
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 0) << "nothing is recorded as sent that may not have been";
}

TEST_F(SendOutcomeTest, AReadingWhoseAnswerIsLostAsksTheNextServer) {
  WithPeerSms([](TPeerSmsService& s) { s.Account(4711).credits = 777; });
  for (TPeerFault fault : kLostAnswers) {
    peer.ClearRequests();
    AppParam->ServerNames.SetCurrent("127.0.0.1");
    peer.SetFault("127.0.0.1", fault);
    EXPECT_EQ(CommunicationScreen->Execute(50452, false), 1);
    EXPECT_EQ(CommunicationScreen->ResultCode, 0);
    EXPECT_EQ(peer.CarriedOut("GET_SMS_CREDITS"), 2);
    EXPECT_EQ(ServiceRequests().back().address, "127.0.0.2");
    EXPECT_EQ(Customer("CREDITS"), 777);
    EXPECT_EQ(AppParam->ServerNames.Current(), "127.0.0.2");
    DataModuleCust->CDSCustomer.Edit();
    DataModuleCust->CDSCustomer.FieldByName("CREDITS")->SetAsInteger(0);
    DataModuleCust->CDSCustomer.Post();
  }
}

// The settings file cannot be written (a folder stands in its place): the answer of a send that
// went out and was paid for is still read and applied, and the settings stay in memory.
TEST_F(SendOutcomeTest, AnUnwritableSettingsFileNeverUndoesASentAndPaidSms) {
  AddContact("Anna", "+491712222222");
  peer.SetLatestVersion("9.01.01");
  std::filesystem::remove(AppParam->IniFileName);
  std::filesystem::create_directories(std::filesystem::path(AppParam->IniFileName) / "blocked");
  AppParam->ServerNames.SetList("127.0.0.1;127.0.0.2*;", false);
  peer.SetFault("127.0.0.2", TPeerFault::Http503);  // the answering server becomes the preferred one
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "Hallo");
  EXPECT_TRUE(sender->SendSms(true, false));
  EXPECT_EQ(sms->CDSSMSHistory.RecordCount(), 1);
  EXPECT_EQ(Customer("CREDITS"), 1000 - PeerSmsPartPrice);
  EXPECT_EQ(PeerAccount().credits, 1000 - PeerSmsPartPrice);
  EXPECT_EQ(successTexts.size(), 1u);
  EXPECT_EQ(AppParam->ServerNames.Current(), "127.0.0.1");
  EXPECT_EQ(AppParam->sLatestVersion, "9.01.01");
  // Once the file can be written again, the next save carries what the answer brought.
  std::filesystem::remove_all(AppParam->IniFileName);
  AppParam->Save();
  TAppParam reread((dir / "quorvel").string());
  EXPECT_EQ(reread.sLatestVersion, "9.01.01");
}

}  // namespace
