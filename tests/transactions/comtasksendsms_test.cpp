/*
 * Tests the send-SMS transaction, run through the communication screen against a scripted peer. It
 * checks which parameters each message kind sends and in what order, how receivers, send date,
 * flags and banners go out, and how the answer fills in receivers, credits, the free-SMS
 * allowance, banners and the items of the day. Answer swaps the peer's SEND_SMS handler for one
 * filled by the test, and AddAllowance and AddTable build its pieces. Answers that fall short must
 * keep what was already read, and the balance's status id must not start any transaction.
 */
#include "transactions/comtasksendsms.h"

#include "foundation/kvexceptions.h"
#include "protocol/cstable.h"
#include "tests/support/testdialogs.h"
#include "tests/transactions/sendfixture.h"

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

class SendSmsTaskTest : public SendFixture {
protected:
  // Runs SEND_SMS through the screen; the screen's result code.
  int Run() {
    // Execute is expected to return 1 here; the result the tests compare is the screen's
    // ResultCode.
    EXPECT_EQ(CommunicationScreen->Execute(StatusSendSms, false), 1);
    return CommunicationScreen->ResultCode;
  }
  static std::vector<std::string> Names(const Params& params) {
    std::vector<std::string> names;
    for (const auto& p : params) names.push_back(p.first);
    return names;
  }
  static std::string Value(const Params& params, const std::string& name) {
    for (const auto& p : params)
      if (p.first == name) {
        TCSParam param(name);
        param.Value = p.second;
        return param.AsBytes();
      }
    return "<none>";
  }
  // An absent table comes back empty, so a missing table shows up as zero rows and no columns.
  static TCSTable Table(const Params& params, const std::string& name) {
    for (const auto& p : params)
      if (p.first == name) {
        TCSParam param(name);
        param.Value = p.second;
        return param.AsTable();
      }
    return TCSTable();
  }
  void AddBanner(int id, TDateTime lastCall) {
    TClientDataSet& b = sms->CDSBanner;
    b.Append();
    b.FieldByName("BANNER_ID")->SetAsInteger(id);
    b.FieldByName("LAST_CALL")->SetAsDateTime(lastCall);
    b.Post();
  }
  // POS 1000 is where loaded items of the day sit in the top list.
  void AddDailySpecial(const char* type, TDateTime date) {
    TClientDataSet& t = content->CDSContentTop10;
    t.Append();
    t.FieldByName("TYPE")->SetAsString(type);
    t.FieldByName("POS")->SetAsInteger(1000);
    t.FieldByName("DATE")->SetAsDateTime(date);
    t.Post();
  }
  // A SEND_SMS answer of the test's own: rslt and what fill adds.
  void Answer(const std::function<int(TCSDataString&)>& fill) {
    // The store and the request are ignored; the result is whatever the fill returns.
    peer.Store().SetHandler("SEND_SMS", [fill](TPeerStore&, const TCSDataString&, TCSDataString& a) { return fill(a); });
  }
  // The four free-SMS values of an answer; left is the number of free messages still open.
  static void AddAllowance(TCSDataString& a, int left) {
    a.AddParam(TCSParam("free_count", 9));
    a.AddParam(TCSParam("free_period", 2));
    a.AddParam(TCSParam("have_free", left));
    a.AddParam(TCSParam("max_length", 120));
  }
  static void AddTable(TCSDataString& a, const std::string& name, std::vector<std::string> columns,
                       std::vector<std::vector<std::string>> rows) {
    TCSTable t;
    t.SetColumnCount(static_cast<int>(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c) t.GetColumnName(static_cast<int>(c)) = columns[c];
    for (const auto& row : rows) {
      t.AddRow();
      for (std::size_t c = 0; c < row.size(); ++c) t.GetCell(static_cast<int>(c)).SetString(row[c]);
    }
    TCSParam p(name);
    p.SetTable(t);
    a.AddParam(p);
  }
};

TEST_F(SendSmsTaskTest, EachKindCarriesItsParametersInOrder) {
  struct Case {
    const char* kind;
    bool own;
    std::vector<std::string> tail;  // after "send_option"
  };
  const Case cases[] = {
      {"text", false, {}},
      {"sms", false, {}},
      {"ringt", false, {"option_id"}},
      {"scrnsvr", false, {"option_id", "logo_type"}},
      {"pictmsg", true, {"option_id", "logo_type", "own_logo_data", "public_logo", "own_logo_name"}},
      {"logo", true, {"option_id", "logo_type", "own_logo_data", "public_logo", "own_logo_name"}},
  };
  SetReceivers({{"Anna", "+491712222222"}});
  for (const Case& c : cases) {
    SetMessage(c.kind, "Hallo");
    sms->OptionId = 17;
    sms->OptionType = "NGG";
    sms->OwnLogo = c.own;
    sms->OptionName = "C:\\Bilder\\mein.nol";
    sms->LogoData.Clear();
    // Three bytes with a zero in the middle, so the logo data has to pass through as bytes.
    sms->LogoData.Write("\x01\x00\x02", 3);
    peer.ClearRequests();
    EXPECT_EQ(Run(), 0) << c.kind;
    const Params params = LastSendParams();
    std::vector<std::string> expected{"email_address", "password", "sms_text", "sms_sender", "receivers",
                                      "dont_split", "free", "send_option"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    expected.insert(expected.end(), {"need_dailyspecial", "my_version"});
    EXPECT_EQ(Names(params), expected) << c.kind;
    // A "text" goes out as "sms", and the task rewrites Kind to match.
    const std::string sent = std::string(c.kind) == "text" ? "sms" : c.kind;
    EXPECT_EQ(Value(params, "send_option"), sent);
    EXPECT_EQ(sms->Kind, sent) << "a text goes out, and stays, as sms";
    if (!c.tail.empty()) {
      EXPECT_EQ(Value(params, "option_id"), "17");
    }
    if (c.own) {
      // Only the bare file name goes out, without path or ".nol".
      EXPECT_EQ(Value(params, "own_logo_name"), "mein");
      EXPECT_EQ(Value(params, "own_logo_data"), std::string("\x01\x00\x02", 3));
      EXPECT_EQ(Value(params, "logo_type"), "NGG");
    }
  }
}

TEST_F(SendSmsTaskTest, ReceiversTableDateAndFlags) {
  // No receivers at all: the table still names its three columns.
  SetMessage("sms", "Hallo \xD8");
  sms->CDSSMSReceiver.EmptyDataSet();
  sms->SendNow = false;
  // Noon plus 1.25 days is one day and six hours later, sent as 2024-05-11 18:00:00.
  sms->SendDate = Noon + 1.25;
  sms->DontSplit = true;
  Run();
  Params params = LastSendParams();
  TCSTable empty = Table(params, "receivers");
  EXPECT_EQ(empty.RowCount(), 0);
  ASSERT_EQ(empty.ColumnCount(), 3);
  EXPECT_EQ(empty.GetColumnName(0), "receiver_id");
  EXPECT_EQ(empty.GetColumnName(1), "receiver_number");
  EXPECT_EQ(empty.GetColumnName(2), "receiver_name");
  EXPECT_EQ(Value(params, "send_date"), "2024-05-11 18:00:00");
  EXPECT_EQ(Value(params, "dont_split"), "1");
  EXPECT_EQ(Value(params, "free"), "0");
  EXPECT_EQ(Value(params, "sms_text"), "Hallo \xD8") << "the name placeholder goes out unchanged";

  SetReceivers({{"Anna", "+491712222222"}, {"0171 333", "+49171333333"}});
  Run();
  TCSTable rows = Table(LastSendParams(), "receivers");
  ASSERT_EQ(rows.RowCount(), 2);
  rows.First();
  rows.Next();
  // Receiver ids are numbered from 1 in list order, so the second row carries 2.
  EXPECT_EQ(rows.GetCellByName("receiver_id").AsInteger(), 2);
  EXPECT_EQ(rows.GetCellByName("receiver_number").AsString(), "+49171333333");
  EXPECT_EQ(rows.GetCellByName("receiver_name").AsString(), "0171 333");
}

TEST_F(SendSmsTaskTest, OwnLogoNameIsTheBareFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Programme\\Quorvel\\logos\\herz.nol", "herz"},
      {"/home/max/logos/herz.nol", "herz"},
      {"logos\\unter/herz.nol", "herz"},
      {"a.nol.nol", "a.nol"},
      {"HERZ.NOL", "HERZ.NOL"},
      {"ohne", "ohne"},
  };
  // Both path separators are cut off; only a lowercase ".nol" is stripped, and only once.
  for (const auto& [name, bare] : cases) EXPECT_EQ(OwnLogoServerName(name), bare) << name;
}

TEST_F(SendSmsTaskTest, FreeSmsListsBannersOfTheLastTwoWeeksAndDropsOlderOnes) {
  AddBanner(3, Noon - 1);
  AddBanner(7, Noon - 14.0 - 1.0 / 1440);  // shown a minute too long ago
  AddBanner(12, Noon - 14.0);              // exactly two weeks: still held
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "gratis", true);
  Run();
  // Held banners go out as "<id>" in dataset order; the banner older than two weeks is dropped
  // from the local set as well.
  EXPECT_EQ(Value(LastSendParams(), "banners"), "<3><12>");
  EXPECT_FALSE(sms->CDSBanner.Locate("BANNER_ID", Variant(7)));

  SetMessage("sms", "bezahlt", false);
  Run();
  // A paid send sends no banners parameter at all.
  EXPECT_EQ(Value(LastSendParams(), "banners"), "<none>");
}

TEST_F(SendSmsTaskTest, FreeAnswerBringsTheBannerToShowAndNewBanners) {
  WithPeerSms([](TPeerSmsService& s) {
    // The new banner's picture holds a zero byte, so it must be stored as bytes.
    s.banners = {{3, "Alt", "BM-3", "bmp", "", 1000}, {9, "Neu", std::string("BM\0-9", 5), "bmp", "http://x", 3000}};
  });
  AddBanner(3, Noon - 1);
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "gratis", true);
  EXPECT_EQ(Run(), 0);
  // The banner already held is the one picked to show.
  EXPECT_EQ(sms->BannerToShow, 3);
  TClientDataSet& b = sms->CDSBanner;
  ASSERT_TRUE(b.Locate("BANNER_ID", Variant(9)));
  EXPECT_EQ(b.FieldByName("BANNER_NAME")->AsString(), "Neu");
  EXPECT_EQ(b.FieldByName("LINK")->AsString(), "http://x");
  EXPECT_EQ(b.FieldByName("WAIT_TIME")->AsInteger(), 3000);
  // A new banner's LAST_CALL is the time of the send.
  EXPECT_EQ(b.FieldByName("LAST_CALL")->AsDateTime(), Noon);
  TMemoryStream picture;
  b.FieldByName("BANNER")->SaveToStream(picture);
  EXPECT_EQ(std::string(picture.Bytes().begin(), picture.Bytes().end()), std::string("BM\0-9", 5));
  EXPECT_EQ(b.RecordCount(), 2) << "the held banner is not sent again";
  // Saved: a new module reads the new banner from the file.
  TDataModuleSMS again(collection->DataDir, nullptr);
  again.LoadAll();
  EXPECT_TRUE(again.CDSBanner.Locate("BANNER_ID", Variant(9)));
}

TEST_F(SendSmsTaskTest, AnswerFillsReceiversCreditsAndAllowance) {
  WithPeerSms([](TPeerSmsService& s) { s.refusedNumbers["+491714444444"] = {8, "Nummer gesperrt"}; });
  SetReceivers({{"Anna", "+491712222222"}, {"Bert", "+491714444444"}, {"Carl", "+7123456789"}});
  SetMessage("sms", std::string(200, 'x'));  // two parts
  EXPECT_EQ(Run(), 0);
  TClientDataSet& r = sms->CDSSMSReceiver;
  r.First();
  // -1 marks a receiver the message went to; two parts give two queue ids, joined by a comma with
  // no trailing comma.
  EXPECT_EQ(r.FieldByName("ERROR_CODE")->AsInteger(), -1);
  EXPECT_EQ(r.FieldByName("QUEUE_IDS")->AsString(), "5001,5002");
  r.Next();
  EXPECT_EQ(r.FieldByName("ERROR_CODE")->AsInteger(), 8);
  EXPECT_EQ(r.FieldByName("ERROR_MSG")->AsString(), "Nummer gesperrt");
  r.Next();
  EXPECT_EQ(r.FieldByName("ERROR_CODE")->AsInteger(), 81);
  // Two parts cost two part prices, taken from the starting 1000.
  EXPECT_EQ(Customer("CREDITS"), 1000 - 2 * PeerSmsPartPrice);
  EXPECT_EQ(Customer("FREE_SMS_LEFT"), TPeerSmsAccount{}.freeLeft);
  EXPECT_EQ(Customer("FREE_SMS_MAX_LENGTH"), 130);
  EXPECT_EQ(DataModuleCust->CDSCustomer.FieldByName("FREE_SMS_LAST_SENT_DATE")->AsDateTime(), Noon);
  // The customer file holds the new balance.
  TDataModuleCust again(collection->DataDir);
  again.LoadCustomer();
  EXPECT_EQ(again.CDSCustomer.FieldByName("CREDITS")->AsInteger(), 1000 - 2 * PeerSmsPartPrice);
}

TEST_F(SendSmsTaskTest, AnswerWithoutErrorCodesLeavesEveryReceiverDeliveredAndSkipsUnknownIds) {
  Answer([](TCSDataString& a) {
    AddAllowance(a, 4);
    a.AddParam(TCSParam("remaining_credits", 55));
    AddTable(a, "sms_queue_ids", {"receiver_id", "queue_ids"}, {{"9", "77"}, {"2", "78"}});
    return 0;
  });
  SetReceivers({{"Anna", "+491712222222"}, {"Bert", "+491713333333"}});
  SetMessage("sms", "Hallo");
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> codes, ids;
  TClientDataSet& r = sms->CDSSMSReceiver;
  for (r.First(); !r.Eof(); r.Next()) {
    codes.push_back(r.FieldByName("ERROR_CODE")->AsString());
    ids.push_back(r.FieldByName("QUEUE_IDS")->AsString());
  }
  // Without an error table every receiver stays at -1.
  EXPECT_EQ(codes, (std::vector<std::string>{"-1", "-1"}));
  // Receiver id 9 matches no row and is skipped; id 2 gets its queue id "78".
  EXPECT_EQ(ids, (std::vector<std::string>{"", "78"}));
  EXPECT_EQ(Customer("CREDITS"), 55);
  EXPECT_EQ(Customer("FREE_SMS_PER_PERIOD"), 9);
}

TEST_F(SendSmsTaskTest, Result87UpdatesOnlyTheFreeSmsValues) {
  WithPeerSms([](TPeerSmsService& s) { s.Account(4711).freeLeft = 1; });
  SetReceivers({{"Anna", "+491712222222"}, {"Bert", "+491713333333"}});
  SetMessage("sms", "gratis", true);
  // With result 87 only the free-SMS values are taken over; credits, queue ids and the banner stay
  // as they were.
  EXPECT_EQ(Run(), 87);
  EXPECT_EQ(Customer("FREE_SMS_LEFT"), 1);
  EXPECT_EQ(Customer("CREDITS"), 1000);
  sms->CDSSMSReceiver.First();
  EXPECT_EQ(sms->CDSSMSReceiver.FieldByName("QUEUE_IDS")->AsString(), "");
  EXPECT_EQ(sms->BannerToShow, -1);
}

// An answer that falls short keeps what was read. One that said "sent" leaves the send's outcome
// unknown (it went out, and may be paid); one that refused it is an answer error.
TEST_F(SendSmsTaskTest, MissingAnswerPartsKeepWhatWasRead) {
  struct Case {
    const char* what;
    std::function<int(TCSDataString&)> fill;
    int credits;  // after the run
    int result;
  };
  const Case cases[] = {
      {"no credits", [](TCSDataString& a) { AddAllowance(a, 3); return 0; }, 1000, ResultOutcomeUnknown},
      {"no queue ids",
       [](TCSDataString& a) {
         AddAllowance(a, 3);
         a.AddParam(TCSParam("remaining_credits", 77));
         return 0;
       },
       77, ResultOutcomeUnknown},
      {"queue ids without their column",
       [](TCSDataString& a) {
         AddAllowance(a, 3);
         a.AddParam(TCSParam("remaining_credits", 66));
         AddTable(a, "sms_queue_ids", {"receiver_id"}, {{"1"}});
         return 0;
       },
       66, ResultOutcomeUnknown},
      {"87 without allowance", [](TCSDataString&) { return 87; }, 66, 2002},
      {"8 without its text", [](TCSDataString&) { return 8; }, 66, 2002},
  };
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "Hallo");
  for (const Case& c : cases) {
    Answer(c.fill);
    EXPECT_EQ(Run(), c.result) << c.what;
    EXPECT_EQ(Customer("CREDITS"), c.credits) << c.what;
    // Whatever the answer lacked, the customer record is never left open for editing.
    EXPECT_EQ(DataModuleCust->CDSCustomer.State(), dsBrowse) << c.what;
  }
  // The allowance of 3 read in the earlier cases is kept.
  EXPECT_EQ(Customer("FREE_SMS_LEFT"), 3);
}

TEST_F(SendSmsTaskTest, Result8KeepsTheServiceText) {
  Answer([](TCSDataString& a) {
    a.AddParam(TCSParam("custom_error", "Heute nicht."));
    return 8;
  });
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "Hallo");
  EXPECT_EQ(Run(), 8);
  EXPECT_EQ(sms->CustomErrorText, "Heute nicht.");
}

TEST_F(SendSmsTaskTest, ItemsOfTheDayAreAskedForUntilCurrentOnesAreHeld) {
  WithPeerSms([](TPeerSmsService& s) {
    s.dailySpecials = {{17, "LOGO_D", "Herz", "", "2024-05-01 10:00:00"}, {23, "RINGT_D", "Lied", "Band", "2024-05-02 10:00:00"}};
  });
  // The rest of the top list stays; the old item of the day goes.
  TClientDataSet& top = content->CDSContentTop10;
  top.Append();
  top.FieldByName("TYPE")->SetAsString("LOGO");
  top.FieldByName("POS")->SetAsInteger(1);
  top.Post();
  AddDailySpecial("LOGO_D", Noon - 1);
  SetReceivers({{"Anna", "+491712222222"}});
  SetMessage("sms", "Hallo");
  EXPECT_EQ(Run(), 0);
  // The held item of the day is from the day before, so new ones are asked for.
  EXPECT_EQ(Value(LastSendParams(), "need_dailyspecial"), "1");
  EXPECT_EQ(top.Filtered(), false) << "the top list is not left narrowed to the items of the day";
  std::vector<std::string> rows;
  for (top.First(); !top.Eof(); top.Next())
    rows.push_back(top.FieldByName("TYPE")->AsString() + "/" + top.FieldByName("POS")->AsString() + "/" +
                   top.FieldByName("ID")->AsString());
  // The old item of the day is replaced by both new ones, and the other top-list entry stays.
  EXPECT_EQ(rows, (std::vector<std::string>{"LOGO/1/", "LOGO_D/1000/17", "RINGT_D/1000/23"}));

  peer.ClearRequests();
  Run();
  // Now the items held are current, so the parameter is left out.
  EXPECT_EQ(Value(LastSendParams(), "need_dailyspecial"), "<none>");
  // Saved with the content files.
  TDataModuleContent again(collection->DataDir, collection->TempDir, collection->ProgramDir, nullptr);
  again.LoadContent();
  EXPECT_EQ(again.CDSContentTop10.RecordCount(), 3);
}

TEST_F(SendSmsTaskTest, TheStatusIdOfTheBalanceHasNoTransaction) {
  std::vector<int> codes;
  Application->OnException = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const EKvError& error) {
      codes.push_back(error.Code);
    }
  };
  SetReceivers({{"Anna", "+491712222222"}});
  // This status id has no transaction: Execute returns 2, the error reaches OnException with code
  // 19001, and no SEND_SMS request is made.
  EXPECT_EQ(CommunicationScreen->Execute(50444, false), 2);
  EXPECT_EQ(codes, std::vector<int>{19001});
  EXPECT_EQ(SendRequests(), 0);
}

}  // namespace
