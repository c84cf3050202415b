#include "transactions/comtask.h"

#include <QTimer>
#include <fstream>

#include "foundation/kvexceptions.h"
#include "foundation/messagetable.h"
#include "platform/application.h"
#include "platform/inifile.h"
#include "platform/winsock.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/transactionfixture.h"
#include "transactions/kvcommands.h"

namespace {

class ComTaskTest : public TransactionFixture {};

const std::string kAllLabels = "kv-cs, kv-compress-v2, kv-encrypt-v2, base64";

}  // namespace

TEST_F(ComTaskTest, ConfirmRegistrationRunsEndToEndWithAndWithoutBase64) {
  for (bool base64 : {true, false}) {
    peer.ClearRequests();
    AppParam->bEncodeBase64 = base64;
    EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
    EXPECT_EQ(CommunicationScreen->ResultCode, 0);
    const auto requests = ServiceRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.at("content-encoding"),
              base64 ? kAllLabels : std::string("kv-cs, kv-compress-v2, kv-encrypt-v2"));
    EXPECT_EQ(requests[0].headers.at("content-type"), "text/plain");
    EXPECT_EQ(requests[0].command, "CONFIRM_REGISTRATION");
    // customer_id, conf_code, my_version; no log-on data
    const std::vector<std::pair<std::string, std::string>> want = {
        {"customer_id", "4711"}, {"conf_code", "ABC12-DEF34-GHI56-JKL78-MNO90"}, {"my_version", "1.06.03"}};
    EXPECT_EQ(requests[0].params, want);
    EXPECT_EQ(requests[0].decodeError, "");
  }
  peer.Store().WithLock([](TPeerStore& s) { EXPECT_TRUE(s.FindById(4711)->confirmed); });
  EXPECT_TRUE(DataCollection->Online);
}

TEST_F(ComTaskTest, TwoFailingServersAreWalkedInListOrderBeforeTheThirdAnswers) {
  peer.SetFault("127.0.0.1", TPeerFault::Refuse);
  peer.SetFault("127.0.0.2", TPeerFault::Http404);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0);
  const auto& errors = CommunicationScreen->CurrentTask->Errors;
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("Server: 127.0.0.1 - Fehlercode: 1999 (", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1], "Server: 127.0.0.2 - Fehlercode: 1999 (404/Not Found)");
  // The server that answered is preferred from now on, also in the settings file.
  EXPECT_EQ(AppParam->ServerNames.Current(), "127.0.0.3");
  TAppParam reread((dir / "quorvel").string());
  EXPECT_EQ(reread.ServerNames.Current(), "127.0.0.3");
  // Every attempt carried the same coded body.
  const auto requests = ServiceRequests();
  ASSERT_EQ(requests.size(), 2u);  // the refused address never saw one
  EXPECT_EQ(requests[0].body, requests[1].body);
}

TEST_F(ComTaskTest, AllServersFailingFetchTheNoticeOnceAndAskWhetherToRetry) {
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Http503);
  peer.SetNotice(true, "Wartung bis 18 Uhr \x96 bitte sp\xE4ter.");
  TestDialogs().Expect(IDNO, "Wartung bis 18 Uhr \x96 bitte sp\xE4ter.");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  ASSERT_EQ(TestDialogs().History().size(), 1u);
  const std::string& question = TestDialogs().History().back().text;
  EXPECT_NE(question.find("Server: 127.0.0.1 - Fehlercode: 1999 (503/Service Unavailable)\n"
                          "Server: 127.0.0.2 - Fehlercode: 1999 (503/Service Unavailable)\n"
                          "Server: 127.0.0.3 - Fehlercode: 1999 (503/Service Unavailable)"),
            std::string::npos)
      << question;
  EXPECT_EQ(TestDialogs().History().back().flags, 36);
  int noticeGets = 0;
  for (auto& r : peer.Requests()) noticeGets += r.path == TServicePeer::NoticePath;
  EXPECT_EQ(noticeGets, 1);
  EXPECT_EQ(ServiceRequests().size(), 3u);
}

TEST_F(ComTaskTest, RetryAfterTheNoticeStartsAgainFromTheCurrentServer) {
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Http503);
  TestDialogs().Expect(IDYES, "Wollen Sie es noch einmal versuchen?");
  // While the question is open the servers come back.
  TestDialogs().OnUnexpected = nullptr;
  peer.SetNotice(true, "kurz weg");
  struct Heal : TMessageBoxBackend {
    TServicePeer* peer;
    TMessageBoxBackend* next;
    int MessageBox(const std::string& t, const std::string& c, int f) override {
      peer->SetFault("127.0.0.1", TPeerFault::None);
      return next->MessageBox(t, c, f);
    }
    bool InputQuery(const std::string& c, const std::string& p, std::string& v) override {
      return next->InputQuery(c, p, v);
    }
  } heal;
  heal.peer = &peer;
  heal.next = &TestDialogs();
  SetMessageBoxBackend(&heal);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  SetMessageBoxBackend(&TestDialogs());
  EXPECT_EQ(CommunicationScreen->ResultCode, 0);
  const auto requests = ServiceRequests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3].address, "127.0.0.1");
  EXPECT_TRUE(CommunicationScreen->CurrentTask->Errors.empty());
}

TEST_F(ComTaskTest, WithoutANoticeTheConnectionErrorDialogDecides) {
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Refuse);
  peer.SetNotice(false);
  std::vector<std::string> shown;
  TransactionDialogs().ConnectionError = [&](const std::string& errors) {
    shown.push_back(errors);
    return mrCancel;
  };
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(std::count(shown[0].begin(), shown[0].end(), '\n'), 2) << shown[0];
  EXPECT_EQ(shown[0].rfind("Server: 127.0.0.1", 0), 0u);

  // Retry walks the whole list again with fresh error lines; the second time the user gives up.
  shown.clear();
  TransactionDialogs().ConnectionError = [&](const std::string& errors) {
    shown.push_back(errors);
    return shown.size() == 1 ? mrOk : mrCancel;
  };
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], shown[0]);
  int noticeGets = 0;
  for (auto& r : peer.Requests()) noticeGets += r.path == TServicePeer::NoticePath;
  EXPECT_EQ(noticeGets, 3);  // one per walk over the list
}

// Whatever fails inside the connection-error dialog goes to the exception hook and counts as
// giving up: the transaction reports and the screen closes, instead of waiting for ever.
TEST_F(ComTaskTest, AFailureInsideTheConnectionErrorDialogStillEndsTheTransaction) {
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Refuse);
  peer.SetNotice(false);
  std::vector<std::string> reported;
  Application->OnException = [&](std::exception_ptr error) { reported.push_back(ExceptionText(error)); };
  TransactionDialogs().ConnectionError = [](const std::string&) -> int { throw EIniFileException("Unable to write to /x/Quorvel.ini"); };
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_EQ(reported, std::vector<std::string>{"Unable to write to /x/Quorvel.ini"});
}

TEST_F(ComTaskTest, ANewServerListReplacesTheListAndTheSameBodyGoesToTheNewServer) {
  AppParam->ServerNames.SetList("127.0.0.1*;", false);
  peer.SetFault("127.0.0.1", TPeerFault::ServerList, "127.0.0.2;127.0.0.3*;");
  // The second answer comes from whichever new server was drawn.
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0);
  const auto requests = ServiceRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].address, "127.0.0.1");
  EXPECT_NE(requests[1].address, "127.0.0.1");
  EXPECT_EQ(requests[1].body, requests[0].body);
  EXPECT_EQ(AppParam->ServerNames.Names(), (std::vector<std::string>{"127.0.0.2", "127.0.0.3"}));
  EXPECT_EQ(AppParam->ServerNames.Current(), requests[1].address);
  // The new list is in the settings file too.
  TAppParam reread((dir / "quorvel").string());
  EXPECT_EQ(reread.ServerNames.Names(), AppParam->ServerNames.Names());
}

// A list without a server never replaces the servers: the request goes on to the next one.
TEST_F(ComTaskTest, AnEmptyServerListInAnAnswerIsIgnored) {
  AppParam->ServerNames.SetList("127.0.0.1*;127.0.0.2;", false);
  for (const char* list : {"", ";", " * ;"}) {
    peer.ClearRequests();
    AppParam->ServerNames.SetCurrent("127.0.0.1");
    peer.SetFault("127.0.0.1", TPeerFault::ServerList, list);
    EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1) << list;
    EXPECT_EQ(CommunicationScreen->ResultCode, 0) << list;
    EXPECT_EQ(AppParam->ServerNames.Names(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2"})) << list;
    EXPECT_EQ(AppParam->ServerNames.Current(), "127.0.0.2") << list;
    const auto requests = ServiceRequests();
    ASSERT_EQ(requests.size(), 2u) << list;
    EXPECT_EQ(requests[1].address, "127.0.0.2");
    EXPECT_EQ(peer.CarriedOut("CONFIRM_REGISTRATION"), 1) << list;
  }
  TAppParam reread((dir / "quorvel").string());
  EXPECT_EQ(reread.ServerNames.Names().size(), 2u);
}

// A settings file whose list was emptied by hand: the built-in list is used, so there is always
// a server to ask and an error list to show.
TEST_F(ComTaskTest, AnEmptyServerListInTheSettingsFallsBackToTheBuiltInList) {
  AppParam->ServerNames.SetList("", false);
  AppParam->Save();
  TAppParam reread((dir / "quorvel").string());
  TServerNames builtIn;
  builtIn.SetList(TAppParam::DefaultServerList, false);
  EXPECT_EQ(reread.ServerNames.Names(), builtIn.Names());
  EXPECT_FALSE(reread.ServerNames.Current().empty());
}

TEST_F(ComTaskTest, AServerListWithoutTheEnvelopeIsNotApplied) {
  AppParam->ServerNames.SetList("127.0.0.1*;", false);
  peer.SetFault("127.0.0.1", TPeerFault::PlainServerList, "evil.invalid*;");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(CommunicationScreen->ResultCode, 2002);
  EXPECT_EQ(AppParam->ServerNames.AsText(), "127.0.0.1*;");
  EXPECT_EQ(ServiceRequests().size(), 1u);
}

// An answer that cannot be read is never followed by the same request: the server may already have
// acted on it. A reading reports 2002; a change (a confirmation, a send) has its outcome unknown.
TEST_F(ComTaskTest, AnUndecodableAnswerIsNeverFollowedByTheSameRequest) {
  const std::pair<int, int> commands[] = {{50415, 2002}, {50432, ResultOutcomeUnknown}};
  // A damaged body under the usual codings, a coding nobody knows, and an answer too long to keep.
  const std::pair<TPeerFault, const char*> answers[] = {
      {TPeerFault::Garbage, ""}, {TPeerFault::Garbage, "kv-cs, kv-zip-v9"}, {TPeerFault::Oversized, ""}};
  for (const auto& [statusId, result] : commands) {
    for (const auto& [fault, coding] : answers) {
      peer.ClearRequests();
      AppParam->ServerNames.SetCurrent("127.0.0.1");
      peer.SetFault("127.0.0.1", fault, coding);
      EXPECT_EQ(CommunicationScreen->Execute(statusId, false), 1) << statusId << coding;
      EXPECT_EQ(CommunicationScreen->ResultCode, result) << statusId << coding;
      EXPECT_EQ(ServiceRequests().size(), 1u) << statusId << coding;
    }
  }
}

TEST_F(ComTaskTest, TheMobilePaymentAndTheHistorySaveWaitLongerForData) {
  ResetTransactionSeams();
  const std::pair<int, int> cases[] = {{50456, 300000}, {50447, 600000}, {50455, 60000}, {50445, 60000},
                                       {50432, 60000}};
  for (const auto& [id, ms] : cases) EXPECT_EQ(IdleTimeoutFor(id), ms) << id;
}

// A request that cannot have reached a handler goes to the next server, whatever its command: no
// connection within the time, a refused connection, a status by which the server refused it.
TEST_F(ComTaskTest, ARequestThatNeverReachedAHandlerFailsOverToTheNextServer) {
  AppParam->ServerNames.SetList("127.0.0.1*;127.0.0.2;127.0.0.3;127.0.0.4;", false);
  TransactionSeams().connectTimeout = 300;
  const std::uint32_t stalled = winsock::inet_addr("127.0.0.1");
  SetConnectStallHook([stalled](const TSockAddrIn& target) { return target.Addr == stalled; });
  peer.SetFault("127.0.0.2", TPeerFault::Refuse);
  peer.SetFault("127.0.0.3", TPeerFault::Http503);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  SetConnectStallHook(nullptr);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0);
  const auto& errors = CommunicationScreen->CurrentTask->Errors;
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Server: 127.0.0.1 - Fehlercode: 1001");
  EXPECT_EQ(errors[1].rfind("Server: 127.0.0.2 - Fehlercode: 1999", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "Server: 127.0.0.3 - Fehlercode: 1999 (503/Service Unavailable)");
  EXPECT_EQ(peer.CarriedOut("CONFIRM_REGISTRATION"), 1);
}

// Once the whole request is out, a command that changes something is never sent to another
// server without an answer that says it was not taken: the service may have carried it out.
TEST_F(ComTaskTest, AChangeThatMayHaveBeenCarriedOutEndsWithItsOutcomeUnknown) {
  struct Case {
    TPeerFault fault;
    int carriedOut;  // at the peer
    const char* error;
  };
  TransactionSeams().idleTimeout = 700;
  const Case cases[] = {
      {TPeerFault::CutBody, 1, "Server: 127.0.0.1 - Fehlercode: 1999 ("},
      {TPeerFault::SilentAfterWork, 1, "Server: 127.0.0.1 - Fehlercode: 1002"},
      {TPeerFault::Silent, 0, "Server: 127.0.0.1 - Fehlercode: 1002"},
      {TPeerFault::CloseAtOnce, 0, "Server: 127.0.0.1 - Fehlercode: 1999 (0/"},
      {TPeerFault::Http500, 0, "Server: 127.0.0.1 - Fehlercode: 1999 (500/Internal Server Error)"},
  };
  for (const Case& c : cases) {
    peer.ClearRequests();
    AppParam->ServerNames.SetCurrent("127.0.0.1");
    peer.SetFault("127.0.0.1", c.fault);
    EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1) << c.error;
    EXPECT_EQ(CommunicationScreen->ResultCode, ResultOutcomeUnknown) << c.error;
    EXPECT_EQ(ServiceRequests().size(), 1u) << c.error;
    EXPECT_EQ(peer.CarriedOut("CONFIRM_REGISTRATION"), c.carriedOut) << c.error;
    const auto& errors = CommunicationScreen->CurrentTask->Errors;
    ASSERT_EQ(errors.size(), 1u) << c.error;
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
  }
  EXPECT_EQ(UnexpectedResultMessage(ResultOutcomeUnknown), MsgOutcomeUnknown);
  EXPECT_EQ(UnexpectedResultMessage(99), 10901);
  EXPECT_NE(LoadStr(MsgOutcomeUnknown).find("SMS-History"), std::string::npos);
}

// Which commands may go to the next server after a request that may have been carried out.
TEST_F(ComTaskTest, OnlyCommandsThatChangeNothingAreRepeatedElsewhere) {
  using namespace KvCommands;
  const std::pair<TKvCommand, bool> commands[] = {
      {UploadCustomer, false},      {DownloadCustomer, true},     {DownloadPayment, true},
      {ChangeCustomer, false},      {ValidateCity, true},         {SendConfCode, false},
      {SendPassword, false},        {ConfirmCellPhone, false},    {ConfirmRegistration, false},
      {GetLatestVersion, true},     {GetSMSPrices, true},         {GetSMSCredits, true},
      {GetSMSPaymentOptions, true}, {LoadCreditChanges, true},    {BuyCredits, false},
      {GetWelcomeCredits, false},   {Get0190Numbers, true},       {SendSMS, false},
      {SaveSMSAddressBook, false},  {LoadSMSAddressBook, true},   {LoadSMSHistory, true},
      {SaveSMSHistory, false},      {SetReminder, false},         {GetReminder, true},
      {TellAFriend, false},         {LoadContentCategories, true}, {LoadContentList, true},
      {LoadContentTop10, true},     {LoadContentData, true},
  };
  int readOnly = 0;
  for (const auto& [command, changesNothing] : commands) {
    EXPECT_EQ(ChangesNothing(command.Name), changesNothing) << command.Name;
    readOnly += changesNothing;
  }
  EXPECT_EQ(readOnly, static_cast<int>(std::size(ChangeNothing))) << "every row names a command of the table";
  EXPECT_FALSE(ChangesNothing("")) << "a request without a command";
  EXPECT_FALSE(ChangesNothing("NEW_COMMAND")) << "a command nobody classified";
}

TEST_F(ComTaskTest, LatestVersionOfASuccessfulAnswerIsNoted) {
  peer.SetLatestVersion("1.07.01");
  AppParam->bDontAskForUpdates = true;
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(AppParam->sLatestVersion, "1.07.01");
  EXPECT_FALSE(AppParam->bDontAskForUpdates);
}

TEST_F(ComTaskTest, OnlyTheProgramsOwnWorkFilesAreRemoved) {
  std::ofstream(collection->TempDir + "/IP_1234.tmp") << "x";
  std::ofstream(collection->TempDir + "/keep.tmp") << "x";
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_FALSE(std::filesystem::exists(collection->TempDir + "/IP_1234.tmp"));
  EXPECT_TRUE(std::filesystem::exists(collection->TempDir + "/keep.tmp"));
}
