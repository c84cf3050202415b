/*
 * Builds the account page and runs its actions. The constructor lays out titled boxes in a left
 * column and texts and buttons to their right, then applies the default branding through
 * UpdateCaptions, which the main window calls again with its own branding. Every read of the
 * account goes through Customer(), which yields the customer record or null. Each dialog button
 * disables the tray menu's profile items around its modal dialog and afterwards refreshes the
 * credits display, the sender panel or the confirm button as that dialog needs. Only the remember
 * box writes to the record itself.
 */
#include "ui/account/frmyaccount.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>

#include "data/datamodulecust.h"
#include "foundation/messagetable.h"
#include "foundation/msgbox.h"
#include "foundation/savefailure.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "platform/tablefilewrite.h"
#include "ui/account/accountformutil.h"
#include "ui/account/formconfirmcellphone.h"
#include "ui/account/formyaaddressbook.h"
#include "ui/account/formyachangeemail.h"
#include "ui/account/formyachangename.h"
#include "ui/account/formyapaymentinfomanager.h"
#include "ui/main/formimages2.h"
#include "ui/main/formquorvel.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skinwidgets.h"

TFrameMyAccount* FrameMyAccount = nullptr;

namespace {

constexpr int MsgRememberPasswordHelp = 31001;
constexpr int MsgRememberUnlockCodeHelp = 31002;
constexpr int MsgConfirmChangedCellPhone = 31102;
constexpr int MsgChangeEmailText = 51151;
constexpr int MsgRememberUnlockCodeQuestion = 51152;
constexpr int MsgEmailBoxTitle = 51153;
constexpr int MsgUnlockCodeBoxTitle = 51154;
constexpr int MsgRememberPassword = 52461;
constexpr int MsgRememberUnlockCode = 52462;

// The page's columns: the titled boxes at the left, texts and buttons to their right.
constexpr int BoxLeft = 8;
constexpr int BoxWidth = 140;
constexpr int ContentLeft = 156;
constexpr int SecondButtonLeft = 368;
constexpr int ButtonWidth = 200;
constexpr int ButtonHeight = 25;
constexpr int TextWidth = 460;

constexpr char RefreshAccountText[] =
    "Der <PN> l\xE4" "dt Ihre Kontodaten, Ihr Adressbuch und Ihre Erinnerungen neu vom Server.";

// Null when the data module is missing, its customer dataset is closed or it holds no row, so
// callers test one pointer before any FieldByName.
TClientDataSet* Customer() {
  if (!DataModuleCust || !DataModuleCust->CDSCustomer.Active() || DataModuleCust->CDSCustomer.IsEmpty())
    return nullptr;
  return &DataModuleCust->CDSCustomer;
}

void EnableUserMenuItems(bool enabled) {
  if (FormQuorvel) FormQuorvel->EnableUserMenuItems(enabled);
}

// While a dialog of the page is open the profile items of the tray menu stay disabled: a log-off
// or a change of profile in the middle would leave the dialog writing into another profile.
void UpdateSenderPanel() {
  if (StartupDialogs().UpdateSenderPanel) StartupDialogs().UpdateSenderPanel();
}

// Labels wrap and hang from their top-left corner; the text is given as 1252 bytes and converted
// by ToQString.
QLabel* Text(QWidget* parent, const char* cp1252, int left, int top, int width, int height) {
  auto* label = new TLabel(ToQString(cp1252), parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(left, top, width, height);
  return label;
}

}  // namespace

TFrameMyAccount::TFrameMyAccount(QWidget* parent) : QWidget(parent) {
  setObjectName("FrameMyAccount");
  setAutoFillBackground(true);
  ShapeBackLayer1 = new TShape(this);
  // The back layer frames the box column with a 4-pixel margin: x 4, width 148, and 300 high so it
  // reaches the last box's bottom (234 + 66).
  ShapeBackLayer1->setGeometry(BoxLeft - 4, 4, BoxWidth + 8, 300);

  // The title is inset 6 pixels in the box, 128 wide and 16 high, and is handed back through the
  // reference so each box fills its own member.
  const auto box = [this](int top, int height, const char* title, QLabel*& label) {
    auto* shape = new TShape(this);
    shape->setGeometry(BoxLeft, top, BoxWidth, height);
    label = Text(this, title, BoxLeft + 6, top + 4, BoxWidth - 12, 16);
    return shape;
  };
  ShapeLeftBox1 = box(8, 78, "Allgemeine Daten:", LLeftBox1);
  ShapeLeftBox2 = box(92, 52, "E-Mail / Passwort", LLeftBox2);
  ShapeLeftBox3 = box(150, 78, "Adressen /", LLeftBox3);
  LLeftBox3b = Text(this, "Zahlungsdaten:", BoxLeft + 6, 150 + 20, BoxWidth - 12, 16);
  ShapeLeftBox4 = box(234, 66, "Kontodaten", LLeftBox4);
  LLeftBox4b = Text(this, "aktualisieren:", BoxLeft + 6, 234 + 20, BoxWidth - 12, 16);

  const auto button = [this](const char* caption, int left, int top, void (TFrameMyAccount::*click)()) {
    auto* b = new TGlimButton2(this);
    b->SetCaption(caption);
    if (FormImages2) FormImages2->SetButtonImages(b, 21);
    b->setGeometry(left, top, ButtonWidth, ButtonHeight);
    // The click calls the member function through its pointer on this frame, so each button
    // reaches its own handler.
    b->OnGlimClick = [this, click](TGlimButton2*) { (this->*click)(); };
    return b;
  };
  Label1 = Text(this, "\xC4ndern Sie hier Ihren Namen, Ihre Telefonnummern und Ihren Geburtstag.", ContentLeft, 10,
                TextWidth, 16);
  Label3 = Text(this, "Nur eine best\xE4tigte Handynummer kann Absender Ihrer SMS sein.", ContentLeft, 28, TextWidth,
                16);
  BtnChangeName = button("Allgemeine Daten \xE4ndern", ContentLeft, 52, &TFrameMyAccount::BtnChangeNameClick);
  BtnConfirmCellPhone =
      button("Handynummer best\xE4tigen", SecondButtonLeft, 52, &TFrameMyAccount::BtnConfirmCellPhoneClick);

  // Left empty here because UpdateCaptions writes the edition's text.
  LChangeEmailText = Text(this, "", ContentLeft, 92, TextWidth, 16);
  BtnChangeEmail = button("E-Mail / Passwort \xE4ndern", ContentLeft, 109, &TFrameMyAccount::BtnChangeEmailClick);
  CBRememberPassword = new QCheckBox(this);
  IRememberPassword = new TClickLabel(ToQString("?"), this);
  IRememberPassword->OnClick = [this](TClickLabel*) { IRememberPasswordClick(); };
  // Bound to clicked, which only a user's click emits, so the setChecked in
  // UpdateConfirmCellPhoneButton does not save the record again.
  OnSignal(CBRememberPassword, &QCheckBox::clicked, this, [this] { CBRememberPasswordClick(); });

  Label6 = Text(this,
                "Verwalten Sie hier die Postadressen Ihres Kontos, Ihre Rechnungsadresse und Ihre Zahlungsdaten "
                "(Kreditkarte oder Bankeinzug).",
                ContentLeft, 152, TextWidth, 32);
  BtnChangeAddresses = button("Adresse(n) \xE4ndern", ContentLeft, 192, &TFrameMyAccount::BtnChangeAddressesClick);
  BtnChangePaymentInfo =
      button("Zahlungsdaten \xE4ndern", SecondButtonLeft, 192, &TFrameMyAccount::BtnChangePaymentInfoClick);

  LRefreshAccountInfo = Text(this, RefreshAccountText, ContentLeft, 236, TextWidth, 32);
  BtnLoadAccountData =
      button("Kontodaten aktualisieren", ContentLeft, 270, &TFrameMyAccount::BtnLoadAccountDataClick);
  // The normal edition's texts and places until the branding is applied.
  TResellerCI defaults;
  UpdateCaptions(defaults);
}

void TFrameMyAccount::UpdateConfirmCellPhoneButton() {
  TClientDataSet* customer = Customer();
  // With no customer record the box is unchecked.
  CBRememberPassword->setChecked(customer && customer->FieldByName("REMEMBER_PASSWORD")->AsBoolean());
  ShowConfirmButtonByRule();
}

void TFrameMyAccount::ShowConfirmButtonByRule() {
  TClientDataSet* customer = Customer();
  BtnConfirmCellPhone->setVisible(customer && !customer->FieldByName("CELL_PHONE")->AsString().empty() &&
                                  !customer->FieldByName("CELL_PHONE_CONFIRMED")->AsBoolean());
}

void TFrameMyAccount::UpdateCaptions(const TResellerCI& ci) {
  // The confirm button takes the branding's look but, unlike the other five buttons below, keeps
  // its own caption colour.
  for (TGlimButton2* b : {BtnChangeName, BtnConfirmCellPhone, BtnChangeEmail, BtnChangeAddresses, BtnChangePaymentInfo,
                          BtnLoadAccountData})
    ci.ApplyButton(b);
  SetPanelColor(this, ci.BG_COLOR_MAIN);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  const QImage help = PictureFromBytes(ci.QUESTION_MARK);
  // A null picture keeps the label's current content ("?" or an earlier picture); adjustSize fits
  // the label either way.
  if (!help.isNull()) IRememberPassword->setPixmap(QPixmap::fromImage(help));
  IRememberPassword->adjustSize();
  for (TGlimButton2* b : {BtnChangeName, BtnChangeEmail, BtnChangeAddresses, BtnChangePaymentInfo, BtnLoadAccountData})
    b->SetCaptionColor(ci.CL_MAIN_BTN_TEXT);
  ci.ApplyPanelColors(ShapeLeftBox1, LLeftBox1, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox2, LLeftBox2, nullptr);
  ci.ApplyPanelColors(ShapeLeftBox3, LLeftBox3, LLeftBox3b);
  ci.ApplyPanelColors(ShapeLeftBox4, LLeftBox4, LLeftBox4b);
  ci.ApplyBackLayerColors(ShapeBackLayer1, true);

  // The partner edition has no e-mail change: the box asks about the unlock code, the box takes
  // the hidden button's place at 156,109 with width 158, and the help mark goes to 318. The normal
  // edition puts the box beside the button at 368,111 at its natural width and the help mark at
  // 490.
  if (PartnerEdition()) {
    LChangeEmailText->setText(ToQString(LoadStr(MsgRememberUnlockCodeQuestion)));
    BtnChangeEmail->hide();
    CBRememberPassword->setText(ToQString(LoadStr(MsgRememberUnlockCode)));
    CBRememberPassword->setGeometry(156, 109, 158, CBRememberPassword->sizeHint().height());
    IRememberPassword->move(318, IRememberPassword->y());
    LLeftBox2->setText(ToQString(LoadStr(MsgUnlockCodeBoxTitle)));
  } else {
    LChangeEmailText->setText(ToQString(LoadStr(MsgChangeEmailText)));
    BtnChangeEmail->show();
    CBRememberPassword->setText(ToQString(LoadStr(MsgRememberPassword)));
    CBRememberPassword->setGeometry(368, 111, CBRememberPassword->sizeHint().width(), CBRememberPassword->sizeHint().height());
    IRememberPassword->move(490, IRememberPassword->y());
    LLeftBox2->setText(ToQString(LoadStr(MsgEmailBoxTitle)));
  }
  // Whichever branch ran, the help mark is lined up with the box's top.
  IRememberPassword->move(IRememberPassword->x(), CBRememberPassword->y());
  // The text goes back to the <PN> template before the name replacement, so each branding replaces
  // the placeholder rather than an earlier branding's result.
  LRefreshAccountInfo->setText(ToQString(RefreshAccountText));
  ci.ReplaceProgramNameInControl(LRefreshAccountInfo);
}

void TFrameMyAccount::BtnChangeNameClick() {
  EnableUserMenuItems(false);
  TFormYAChangeName dialog;
  const int result = dialog.ShowModal();
  TClientDataSet* customer = Customer();
  // The confirmation runs only after OK, a changed cell number and a record that still holds a
  // non-empty number; a cleared number needs no confirmation.
  if (result == mrOk && dialog.CellPhoneChanged && customer && !customer->FieldByName("CELL_PHONE")->AsString().empty()) {
    MsgBox->Info(MsgConfirmChangedCellPhone);
    TFormConfirmCellPhone::Run();
    if (FormQuorvel) FormQuorvel->UpdateCreditsDisplay();
  }
  EnableUserMenuItems(true);
  UpdateSenderPanel();
  // Re-evaluated even after a cancel, since the dialog may have saved before closing.
  ShowConfirmButtonByRule();
}

void TFrameMyAccount::BtnConfirmCellPhoneClick() {
  EnableUserMenuItems(false);
  TFormConfirmCellPhone::Run();
  EnableUserMenuItems(true);
  // The code SMS costs credits.
  if (FormQuorvel) FormQuorvel->UpdateCreditsDisplay();
  UpdateSenderPanel();
  ShowConfirmButtonByRule();
}

void TFrameMyAccount::BtnChangeEmailClick() {
  EnableUserMenuItems(false);
  TFormYAChangeEmail dialog;
  dialog.ShowModal();
  // Set from the module's current e-mail whatever the dialog returned, so the log-off item shows
  // the address in use.
  if (FormQuorvel) FormQuorvel->SetLogOffCaption(DataModuleCust->CurrentEmail);
  EnableUserMenuItems(true);
}

void TFrameMyAccount::BtnChangeAddressesClick() {
  EnableUserMenuItems(false);
  TFormYAAddressBook dialog;
  dialog.ShowModal();
  EnableUserMenuItems(true);
}

void TFrameMyAccount::BtnChangePaymentInfoClick() {
  EnableUserMenuItems(false);
  TFormYAPaymentInfoManager dialog;
  dialog.ShowModal();
  EnableUserMenuItems(true);
}

void TFrameMyAccount::BtnLoadAccountDataClick() {
  EnableUserMenuItems(false);
  // Menu items come back before RefreshFrames, so every page is rebuilt from the reloaded data.
  DataModuleCust->LoadAccountFromServer();
  EnableUserMenuItems(true);
  if (FormQuorvel) FormQuorvel->RefreshFrames();
}

// Without a record nothing is saved and the box keeps the state the click gave it.
void TFrameMyAccount::CBRememberPasswordClick() {
  TClientDataSet* customer = Customer();
  if (!customer) return;
  customer->Edit();
  customer->FieldByName("REMEMBER_PASSWORD")->SetAsBoolean(CBRememberPassword->isChecked());
  customer->Post();
  try {
    DataModuleCust->SaveCustomer();
  } catch (const EDBClientWrite&) {
    // Only a write failure is reported, naming the setting by the box's caption; the record keeps
    // the new value in memory, and other exceptions pass on.
    MsgBox->ErrorText(SaveFailureText(std::current_exception(), "die Einstellung \"" + FromQString(CBRememberPassword->text()) + "\""));
  }
}

void TFrameMyAccount::IRememberPasswordClick() {
  // The help follows the same edition choice as the box's text.
  MsgBox->Info(PartnerEdition() ? MsgRememberUnlockCodeHelp : MsgRememberPasswordHelp);
}
