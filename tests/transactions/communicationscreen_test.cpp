/*
 * Tests the communication screen by running commands through Execute against the fixture's peer,
 * and checking its return value, ResultCode, the dialogs it asks and the status lines it shows.
 * The tests cover retries after result 11, cancelling, manual connections and dial-up lines. The
 * dial-up tests replace the modem's backend with FakeDialUp, a scripted fake, and point
 * ModemInstance at it for the duration of each test. StatusLines attaches itself to OnStatusLine
 * and records what the screen reports.
 */
#include "transactions/communicationscreen.h"

#include <QPushButton>
#include <QTimer>

#include "foundation/kvexceptions.h"
#include "foundation/messagetable.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/transactionfixture.h"

namespace {

class ScreenTest : public TransactionFixture {};

// A dial-up service that answers from a script.
class FakeDialUp : public TDialUpBackend {
public:
  // Script state and counters: connected answers EnumConnections, dialWorks decides Dial's
  // outcome, and dials and hangUps let tests count calls.
  bool connected = false;
  bool dialWorks = true;
  int dials = 0, hangUps = 0;
  bool Load() override { return true; }
  // Offers a single entry whose name matches the sSelectedModem that DialUpTest sets, so the
  // screen finds the configured entry.
  uint32_t EnumEntries(size_t, std::vector<std::string>& names) override {
    names = {"T-Online"};
    return 0;
  }
  // Reports one open connection while connected is true, so a test can simulate a line that was
  // already up before the screen ran.
  uint32_t EnumConnections(size_t, size_t& count) override {
    count = connected ? 1 : 0;
    return 0;
  }
  // A failed dial leaves connected false and returns a nonzero code, while the handle is still
  // filled in.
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
  // Dropping the connection here is what makes the next Execute dial again (dials goes from 1 to 2
  // in the hang-up test).
  uint32_t HangUp(THRasConn) override {
    ++hangUps;
    connected = false;
    return 0;
  }
};

// The status lines of a run in the order the screen showed them.
class StatusLines {
public:
  // Consecutive repeats of a line are stored once, so each phase appears a single time however
  // often the screen refreshes it.
  explicit StatusLines(TCommunicationScreen& screen) : screen_(screen) {
    screen_.OnStatusLine = [this](const std::string& line) {
      if (seen.empty() || seen.back() != line) seen.push_back(line);
    };
  }
  // The hook captures this, so it must be cleared before the recorder goes away while the screen
  // lives on.
  ~StatusLines() { screen_.OnStatusLine = nullptr; }
  std::vector<std::string> seen;

private:
  TCommunicationScreen& screen_;
};

class DialUpTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    auto backend = std::make_unique<FakeDialUp>();
    fake = backend.get();
    // The modem owns the backend; fake is a plain pointer that stays valid only as long as modem
    // exists.
    modem = std::make_unique<TModem>(std::move(backend));
    ModemInstance = modem.get();
    // Connect type 2 takes the dial-up path that these tests expect: dialling, asking and hanging
    // up.
    AppParam->iConnectType = 2;
    AppParam->sSelectedModem = "T-Online";
  }
  void TearDown() override {
    // ModemInstance must not keep pointing at the modem once the fixture destroys it.
    ModemInstance = nullptr;
    ScreenTest::TearDown();
  }
  FakeDialUp* fake = nullptr;
  std::unique_ptr<TModem> modem;
};

}  // namespace

TEST_F(ScreenTest, IdsWithoutATransactionRaise19001AndTheScreenCloses) {
  // Each id gets a fresh hook and list, so a single 19001 is expected per id, with Execute
  // returning 2.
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

TEST_F(ScreenTest, Result11RunsTheReLogOnDialogAndRepeatsExceptForSignUpAndMemberLogOn) {
  int calls = 0;
  peer.Store().SetHandler("CONFIRM_REGISTRATION", [&](TPeerStore&, const TCSDataString&, TCSDataString&) {
    // The first confirmation answers 11 and every later one answers 0, so accepting the re-log-on
    // dialog once leads to exactly two calls.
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

  // The member log-on's caller handles its own 11.
  dialogs = 0;
  peer.Store().SetHandler("GET_CUSTOMER", [](TPeerStore&, const TCSDataString&, TCSDataString&) { return 11; });
  EXPECT_EQ(CommunicationScreen->Execute(50412, false), 1);
  EXPECT_EQ(CommunicationScreen->ResultCode, 11);
  EXPECT_EQ(dialogs, 0);

  calls = 0;
  // Cancelling the re-log-on dialog ends the run with 2 instead of repeating it.
  TransactionDialogs().InvalidLogin = [] { return mrCancel; };
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
}

TEST_F(ScreenTest, StatusLinesOfALanConnection) {
  AppParam->iConnectType = 1;
  StatusLines lines(*CommunicationScreen);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(lines.seen, (std::vector<std::string>{"Bereite Client/Server Kommunikation vor...",
                                                  "\xDC" "berpr\xFC" "fe Registrierungscode...", "Fertig."}));
}

TEST_F(ScreenTest, CancelAskedNoKeepsTheTransactionRunning) {
  // A trickling answer keeps the request open long enough for the click 30 ms later to land while
  // it is still running.
  peer.SetFault("127.0.0.1", TPeerFault::Trickle, "5");
  TestDialogs().Expect(IDNO, "abbrechen");
  QTimer::singleShot(30, CommunicationScreen, [] { CommunicationScreen->BtnCancel->click(); });
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0);
  EXPECT_EQ(peer.CarriedOut("CONFIRM_REGISTRATION"), 1);
}

TEST_F(ScreenTest, CancelDuringARequestSendsNothingFurther) {
  TransactionSeams().idleTimeout = 700;
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) peer.SetFault(a, TPeerFault::Silent);
  TestDialogs().Expect(IDYES, "abbrechen");
  // The confirmation may have been carried out: the user is told so.
  TestDialogs().Expect(IDOK, LoadStr(MsgOutcomeUnknown));
  // Cancel once the request has reached the server.
  QTimer poll;
  // Polls every 5 ms and clicks Cancel only once the peer has logged the request and the screen is
  // showing.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ServiceRequests().empty() || !CommunicationScreen->isVisible()) return;
    poll.stop();
    CommunicationScreen->BtnCancel->click();
  });
  poll.start(5);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_EQ(CommunicationScreen->ResultCode, 0) << "cleared at the start of the run";
  EXPECT_TRUE(CommunicationScreen->CancelledAfterSending) << "the confirmation had been sent whole";
  // Long after the idle time-out nothing else went out and nothing was asked.
  RunUntil([] { return false; }, 1500);
  EXPECT_EQ(ServiceRequests().size(), 1u);
}

TEST_F(ScreenTest, CancelBetweenServersSendsNothingFurther) {
  peer.SetFault("127.0.0.1", TPeerFault::Http404);
  // The 400 ms retry interval leaves a gap after the 404 from the first server, in which the
  // cancel arrives before the next server is asked.
  TransactionSeams().retryInterval = 400;
  TestDialogs().Expect(IDYES, "abbrechen");
  // Cancel while the next server waits for its turn.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!CommunicationScreen->CurrentTask || CommunicationScreen->CurrentTask->Errors.empty()) return;
    poll.stop();
    CommunicationScreen->BtnCancel->click();
  });
  poll.start(5);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_FALSE(CommunicationScreen->CancelledAfterSending) << "the one request sent was refused";
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(ServiceRequests().size(), 1u);
  // A disabled retry timer shows that no later server was scheduled after the cancel.
  EXPECT_FALSE(CommunicationScreen->CurrentTask->RetryTimer.Enabled());
}

TEST_F(ScreenTest, ManualConnectionAsksFirstWhenOffline) {
  // Connect type 3 is the manual connection: the screen asks first while DataCollection is
  // offline, and answering No sends nothing.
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
  // With hang-up requested, the line the screen dialled is dropped once the run ends.
  AppParam->bConnectModemHangUp = true;
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(fake->dials, 1);
  EXPECT_EQ(fake->hangUps, 1);
  EXPECT_TRUE(DataCollection->Online);  // the transaction itself completed
  // Keeping online skips the hang-up; the earlier hang-up left the line down, so this run dials
  // again.
  EXPECT_EQ(CommunicationScreen->Execute(50432, true), 1);  // keep online
  EXPECT_EQ(fake->dials, 2);
  EXPECT_EQ(fake->hangUps, 1);
}

TEST_F(DialUpTest, AConnectionThatWasAlreadyUpIsUsedWithoutDialling) {
  fake->connected = true;
  AppParam->bConnectModemAsk = true;  // no question either: the computer is online
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(fake->dials, 0);
  EXPECT_EQ(fake->hangUps, 0);

  // Asked to hang up after a transaction that need not stay online.
  fake->connected = true;
  AppParam->bConnectModemHangUp = true;
  StatusLines lines(*CommunicationScreen);
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
  EXPECT_EQ(fake->dials, 0);
  EXPECT_EQ(fake->hangUps, 0);  // a line the program did not dial has no handle of its own
  EXPECT_EQ(lines.seen, (std::vector<std::string>{"Bereite Client/Server Kommunikation vor...",
                                                  "\xDC" "berpr\xFC" "fe Registrierungscode...",
                                                  "DF\xDC-Verbindung wird geschlossen...", "Fertig."}));
}

TEST_F(DialUpTest, NotConnectedDialsOrAsksFirst) {
  {
    StatusLines lines(*CommunicationScreen);
    EXPECT_EQ(CommunicationScreen->Execute(50432, false), 1);
    EXPECT_EQ(fake->dials, 1);
    ASSERT_FALSE(lines.seen.empty());
    EXPECT_EQ(lines.seen.front(), "Stelle DF\xDC-Verbindung her...");
  }
  fake->connected = false;
  AppParam->bConnectModemAsk = true;
  // Answering No to the dial question ends with 2 and no new dial.
  TestDialogs().Expect(IDNO, "(\"T-Online\")");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_EQ(fake->dials, 1);
  // The dial is attempted and fails; the run ends with 2 and the test expects Online to be false
  // afterwards.
  fake->dialWorks = false;
  TestDialogs().Expect(IDYES, "DF\xDC");
  EXPECT_EQ(CommunicationScreen->Execute(50432, false), 2);
  EXPECT_EQ(fake->dials, 2);
  EXPECT_FALSE(DataCollection->Online);
}
