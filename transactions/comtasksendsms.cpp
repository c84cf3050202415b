/*
 * Builds SEND_SMS from the SMS module's state and writes the answer back into the customer, SMS
 * and content modules. FillRequest sends the receivers, the text, the sender and the options that
 * depend on Kind. For free messages it also prunes stale banners and lists the ones still held,
 * and it asks for daily specials when the top list lacks a current logo or ring tone entry.
 * HandleResponse reads the allowance on success and on ResultNotEnoughFreeSms and stores the
 * custom error text on ResultCustomError. It always ends with Report. ReadBanners appends the
 * answer's banners and saves the banner table.
 */
#include "transactions/comtasksendsms.h"

#include "data/datamodulecontent.h"
#include "data/datamodulecust.h"
#include "data/datamodulesms.h"
#include "platform/datetime.h"
#include "protocol/cstable.h"
#include "transactions/comtaskloadcontent.h"
#include "transactions/kvcommands.h"

namespace {

// A banner shown longer ago than this is dropped and no longer reported as held.
constexpr double kBannerKeepDays = 14.0;
// POS value that marks a daily special in CDSContentTop10, matched by HasCurrentDailySpecial.
constexpr int kDailySpecialPos = 1000;

// The kinds that send option_id and logo_type, plus their own logo data when OwnLogo is set.
bool IsPictureKind(const std::string& kind) { return kind == "logo" || kind == "pictmsg" || kind == "scrnsvr"; }

// Calls row(table) for every row of an answer table.
template <typename Row>
void ForEachRow(TCSTable& table, Row row) {
  table.First();
  for (int i = 0; i < table.RowCount(); ++i, table.Next()) row(table);
}

}  // namespace

std::string OwnLogoServerName(const std::string& optionName) {
  std::string name = optionName;
  const std::size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t ext = name.find(".nol");
  if (ext != std::string::npos) name.erase(ext, 4);
  return name;
}

// True only when the content module exists, its top table is open and a record of this TYPE at
// kDailySpecialPos is dated today or later; the scan stops at the first match.
bool HasCurrentDailySpecial(const std::string& type) {
  if (!DataModuleContent) return false;
  TClientDataSet& top = DataModuleContent->CDSContentTop10;
  if (!top.Active()) return false;
  const TDateTime today = DateOf(Now());
  // The scan moves the table's current record, so the bookmark restores the earlier place, but
  // only when it is still valid.
  const TBookmark where = top.GetBookmark();
  bool found = false;
  for (top.First(); !top.Eof() && !found; top.Next())
    found = top.FieldByName("TYPE")->AsString() == type && top.FieldByName("POS")->AsInteger() == kDailySpecialPos &&
            DateOf(top.FieldByName("DATE")->AsDateTime()) >= today;
  if (!where.IsEmpty() && top.BookmarkValid(where)) top.GotoBookmark(where);
  return found;
}

TComTaskSendSMS::TComTaskSendSMS(int taskId) : TComTaskKv(taskId, 0, 0, -1) {}

void TComTaskSendSMS::FillRequest(TCSDataString& request) {
  TDataModuleSMS& sms = *DataModuleSMS;
  SetCommand(request, KvCommands::SendSMS.Name, KvCommands::SendSMS.Version);
  AddLoginParams(request);

  TCSTable receivers;
  receivers.SetColumnCount(3);
  receivers.GetColumnName(0) = "receiver_id";
  receivers.GetColumnName(1) = "receiver_number";
  receivers.GetColumnName(2) = "receiver_name";
  // An inactive receiver table sends the column names with no rows.
  TClientDataSet& rows = sms.CDSSMSReceiver;
  if (rows.Active()) {
    for (rows.First(); !rows.Eof(); rows.Next()) {
      receivers.AddRow();
      receivers.GetCell(0).SetInteger(rows.FieldByName("RECEIVER_ID")->AsInteger());
      receivers.GetCell(1).SetString(rows.FieldByName("RECEIVER_NUMBER")->AsString());
      receivers.GetCell(2).SetString(rows.FieldByName("RECEIVER_NAME")->AsString());
    }
  }

  request.AddParam(TCSParam("sms_text", std::string_view(sms.Text)));
  request.AddParam(TCSParam("sms_sender", std::string_view(sms.Sender)));
  request.AddParam(TCSParam("receivers", receivers));
  // send_date goes only when SendNow is false; with SendNow set the parameter is left out.
  if (!sms.SendNow) request.AddParam(TCSParam("send_date", sms.SendDate));
  request.AddParam(TCSParam("dont_split", sms.DontSplit ? 1 : 0));
  request.AddParam(TCSParam("free", sms.Free ? 1 : 0));

  // Kind is rewritten in the module itself, so a later request built from the same state already
  // sends "sms".
  if (sms.Kind == "text") sms.Kind = "sms";
  request.AddParam(TCSParam("send_option", std::string_view(sms.Kind)));
  // Ring tones send only their option id; picture kinds add logo_type, and own logos add their
  // data, the public flag and the server name.
  if (sms.Kind == "ringt") request.AddParam(TCSParam("option_id", sms.OptionId));
  if (IsPictureKind(sms.Kind)) {
    request.AddParam(TCSParam("option_id", sms.OptionId));
    request.AddParam(TCSParam("logo_type", std::string_view(sms.OptionType)));
    if (sms.OwnLogo) {
      request.AddParam(TCSParam("own_logo_data", sms.LogoData));
      request.AddParam(TCSParam("public_logo", sms.PublicLogo ? 1 : 0));
      request.AddParam(TCSParam("own_logo_name", std::string_view(OwnLogoServerName(sms.OptionName))));
    }
  }

  if (sms.Free) {
    // Banners shown within the last two weeks are held; older ones are dropped here (the file
    // follows at the next save of the banner table).
    std::string held;
    TClientDataSet& banners = sms.CDSBanner;
    const TDateTime now = Now();
    banners.First();
    // Delete makes the next record current, hence continue without Next; a banner last shown 15
    // days ago is deleted, and one shown 13 days ago is listed.
    while (!banners.Eof()) {
      if (banners.FieldByName("LAST_CALL")->AsDateTime() + kBannerKeepDays < now) {
        banners.Delete();
        continue;
      }
      held += "<" + banners.FieldByName("BANNER_ID")->AsString() + ">";
      banners.Next();
    }
    // Banners 3 and 7 give "<3><7>"; when none remain the parameter is an empty string.
    request.AddParam(TCSParam("banners", std::string_view(held)));
  }

  // Asked for when either of the two types lacks a current entry.
  if (!HasCurrentDailySpecial("LOGO_D") || !HasCurrentDailySpecial("RINGT_D"))
    request.AddParam(TCSParam("need_dailyspecial", true));
}

void TComTaskSendSMS::HandleResponse(TCSDataString& answer) {
  TDataModuleSMS& sms = *DataModuleSMS;
  const int result = answer.GetParam("rslt").AsInteger();
  // Passes the four answer values to SetFreeSmsAllowance as per-period count, period, remaining
  // count and maximum length; success and ResultNotEnoughFreeSms both use it.
  auto readAllowance = [&] {
    const int left = answer.GetParam("have_free").AsInteger();
    const int maxLength = answer.GetParam("max_length").AsInteger();
    const int period = answer.GetParam("free_period").AsInteger();
    const int perPeriod = answer.GetParam("free_count").AsInteger();
    DataModuleCust->SetFreeSmsAllowance(perPeriod, period, left, maxLength);
  };

  if (result == 0) {
    readAllowance();

    TClientDataSet& customer = DataModuleCust->CDSCustomer;
    const int credits = answer.GetParam("remaining_credits").AsInteger();
    customer.Edit();
    customer.FieldByName("CREDITS")->SetAsInteger(credits);
    customer.Post();
    DataModuleCust->SaveCustomer();

    TClientDataSet& receivers = sms.CDSSMSReceiver;
    TCSTable queueIds = answer.GetParam("sms_queue_ids").AsTable();
    // Rows are matched by RECEIVER_ID: an id the table lacks is skipped, and a receiver the answer
    // omits keeps its old QUEUE_IDS.
    ForEachRow(queueIds, [&](TCSTable& row) {
      const int id = row.GetCellByName("receiver_id").AsInteger();
      const std::string ids = row.GetCellByName("queue_ids").AsString();
      if (!receivers.Locate("RECEIVER_ID", Variant(id))) return;
      receivers.Edit();
      receivers.FieldByName("QUEUE_IDS")->SetAsString(ids);
      receivers.Post();
    });

    // error_codes is optional; its rows set ERROR_CODE and ERROR_MSG by receiver id in the same
    // way.
    if (answer.HasParam("error_codes")) {
      TCSTable errors = answer.GetParam("error_codes").AsTable();
      ForEachRow(errors, [&](TCSTable& row) {
        const int id = row.GetCellByName("receiver_id").AsInteger();
        const int code = row.GetCellByName("error_code").AsInteger();
        const std::string message = row.GetCellByName("error_msg").AsString();
        if (!receivers.Locate("RECEIVER_ID", Variant(id))) return;
        receivers.Edit();
        receivers.FieldByName("ERROR_CODE")->SetAsInteger(code);
        receivers.FieldByName("ERROR_MSG")->SetAsString(message);
        receivers.Post();
      });
    }

    // Banners are read only for a free message, the same case in which the request listed the held
    // ones.
    if (sms.Free) ReadBanners(answer);

    // ReadTop10Table gets true here, where the top-list load passes false; content is saved only
    // when daily_special came and the content module exists.
    if (answer.HasParam("daily_special") && DataModuleContent) {
      TCSTable daily = answer.GetParam("daily_special").AsTable();
      ReadTop10Table(daily, true);
      DataModuleContent->SaveContent();
    }

    CheckLatestVersion(answer);
  } else if (result == ResultNotEnoughFreeSms) {
    readAllowance();
  } else if (result == ResultCustomError) {
    sms.CustomErrorText = answer.GetParam("custom_error").AsString();
  }
  Report(result);
}

void TComTaskSendSMS::ReadBanners(TCSDataString& answer) {
  TDataModuleSMS& sms = *DataModuleSMS;
  // BannerToShow is set even when the answer brings no banners table.
  sms.BannerToShow = answer.GetParam("banner_to_show").AsInteger();
  if (!answer.HasParam("banners")) return;
  TCSTable table = answer.GetParam("banners").AsTable();
  TClientDataSet& banners = sms.CDSBanner;
  const TDateTime now = Now();
  ForEachRow(table, [&](TCSTable& row) {
    // The whole row first: a row without one of the columns appends nothing.
    const int id = row.GetCellByName("banner_id").AsInteger();
    const std::string name = row.GetCellByName("banner_name").AsString();
    TMemoryStream picture = row.GetCellByName("banner").AsStream();
    const std::string fileType = row.GetCellByName("file_type").AsString();
    const std::string link = row.GetCellByName("link").AsString();
    const int waitTime = row.GetCellByName("wait_time").AsInteger();
    // Each new banner gets LAST_CALL now, so the two-week pruning in FillRequest counts from this
    // answer.
    banners.Append();
    banners.FieldByName("BANNER_ID")->SetAsInteger(id);
    banners.FieldByName("BANNER_NAME")->SetAsString(name);
    banners.FieldByName("BANNER")->LoadFromStream(picture);
    banners.FieldByName("FILE_TYPE")->SetAsString(fileType);
    banners.FieldByName("LINK")->SetAsString(link);
    banners.FieldByName("WAIT_TIME")->SetAsInteger(waitTime);
    banners.FieldByName("LAST_CALL")->SetAsDateTime(now);
    banners.Post();
  });
  // Saved even when the answer's table had no rows.
  sms.SaveBanner();
}
