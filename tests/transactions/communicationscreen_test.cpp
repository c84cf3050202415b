#include "transactions/communicationscreen.h"

#include <QPushButton>
#include <QTimer>

#include "foundation/kvexceptions.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/transactionfixture.h"

namespace {

class ScreenTest : public TransactionFixture {};

// A dial-up service that answers from a script.
class FakeDialUp : public TDialUpBackend {
public:
  bool connected = false;
  bool dialWorks = true;
  int dials = 0, hangUps = 0;
  bool Load() override { return true; }
  uint32_t EnumEntries(size_t, std::vector<std::string>& names) override {
    names = {"T-Online"};
    return 0;
  }
  uint32_t EnumConnections(size_t, size_t& count) override {
    count = connected ? 1 : 0;
    return 0;
  }
  uint32_t Dial(const std::string&, const std::string&, const std::string&, THRasConn& handle) override {
    ++dials;
    connected = dialWorks;
    handle = 7;
    return dialWorks ? 0 : 678;
  }
  uint32_t GetErrorString(uint32_t, std::string& text) override {
    text = "keine Antwort";
    return 0;
  }
  uint32_t HangUp(THRasConn) override {
    ++hangUps;
    connected = false;
    return 0;
  }
};

class DialUpTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    auto backend = std::make_unique<FakeDialUp>();
    fake = backend.get();
    modem = std::make_unique<TModem>(std::move(backend));
    ModemInstance = modem.get();
    AppParam->iConnectType = 2;
    AppParam->sSelectedModem = "T-Online";
  }
  void TearDown() override {
    ModemInstance = nullptr;
    ScreenTest::TearDown();
  }
  FakeDialUp* fake = nullptr;
  std::unique_ptr<TModem> modem;
};

}  // namespace

TEST_F(ScreenTest, IdsWithoutATransactionRaise19001AndTheScreenCloses) {
  for (int id : {50436, 50459, 50410, 50475}) {
    std::vector<int> codes;
    Application->OnException = [&](std::exception_ptr e) {
      try {
        std::rethrow_exception(e);
      } catch (const EKvError& error) {
        codes.push_back(error.Code);
      }
    };
    EXPECT_EQ(CommunicationScreen->Execute(id, false), 2) << id;
    EXPECT_EQ(codes, std::vector<int>{19001}) << id;
  }
}

TEST_F(ScreenTest, Result11RunsTheReLogOnDialogAndRepeats) {
  int calls = 0;
  peer.Store().SetHandler("CONFIRM_REGISTRATION", [&](TPeerStore&, const TCSDataString&, TCSDataString&) {
    return ++calls == 1 ? 11 : 0;
  });
  int dialogs = 0;
  TransactionDialogs().InvalidLogin = [&] {
    ++dialogs;
    return mrOk;
  };
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(calls, 2);

  calls = 0;
  TransactionDialogs().InvalidLogin = [] { return mrCancel; };
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
}

TEST_F(ScreenTest, CancelAskedNoKeepsTheTransactionRunning) {
  peer.SetFault("127.0.0.1", TPeerFault::Trickle, "5");
  TestDialogs().Expect(IDNO, "abbrechen");
  QTimer::singleShot(30, CommunicationScreen, [] { CommunicationScreen->BtnCancel->click(); });
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0);
}

TEST_F(ScreenTest, CancelDuringARequestSendsNothingFurther) {
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Silent);
  TestDialogs().Expect(IDYES, "abbrechen");
  QTimer::singleShot(100, CommunicationScreen, [] { CommunicationScreen->BtnCancel->click(); });
  const int before = CommunicationScreen->ResultCode;
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_EQ(CommunicationScreen->ResultCode, before);
  // Long after the idle time-out nothing else went out and nothing was asked.
  RunUntil([] { return false; }, 1500);
  EXPECT_EQ(ServiceRequests().size(), 1u);
}

TEST_F(ScreenTest, ManualConnectionAsksFirstWhenOffline) {
  AppParam->iConnectType = 3;
  DataCollection->Online = false;
  TestDialogs().Expect(IDNO, "manuell");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_TRUE(ServiceRequests().empty());
  TestDialogs().Expect(IDYES, "manuell");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_TRUE(DataCollection->Online);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);  // online now: no question
}

TEST_F(DialUpTest, AConnectionItDialledIsHungUpAfterwardsWhenAsked) {
  AppParam->bConnectModemHangUp = true;
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(fake->dials, 1);
  EXPECT_EQ(fake->hangUps, 1);
  EXPECT_TRUE(DataCollection->Online);  // the transaction itself completed
  EXPECT_EQ(CommunicationScreen->Execute(50432, true), 1);  // keep online
  EXPECT_EQ(fake->dials, 2);
  EXPECT_EQ(fake->hangUps, 1);
}

TEST_F(DialUpTest, AConnectionThatWasAlreadyUpIsUsedWithoutDialling) {
  fake->connected = true;
  AppParam->bConnectModemAsk = true;  // no question either: the computer is online
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(fake->dials, 0);
}

TEST_F(DialUpTest, NotConnectedDialsOrAsksFirst) {
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(fake->dials, 1);
  fake->connected = false;
  AppParam->bConnectModemAsk = true;
  TestDialogs().Expect(IDNO, "(\"T-Online\")");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_EQ(fake->dials, 1);
  fake->dialWorks = false;
  TestDialogs().Expect(IDYES, "DF\xDC");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_EQ(fake->dials, 2);
  EXPECT_FALSE(DataCollection->Online);
}
