#pragma once
// The "Mein Konto" page: the logged-on profile's service account. Each button opens a dialog
// (personal data, cell-phone confirmation, e-mail and password, postal addresses, payment
// methods) while the tray menu's profile items are disabled, or reloads the account from the
// service; the page itself changes only whether the password is remembered.
#include <array>
#include <string>

#include <QWidget>

class QCheckBox;
class QLabel;
class TClickLabel;
class TGlimButton2;
class TResellerCI;
class TShape;

class TFrameMyAccount : public QWidget {
  Q_OBJECT
public:
  explicit TFrameMyAccount(QWidget* parent = nullptr);

  TGlimButton2* BtnChangeName;         // "Allgemeine Daten ändern"
  TGlimButton2* BtnConfirmCellPhone;   // "Handynummer bestätigen"
  TGlimButton2* BtnChangeEmail;        // "E-Mail / Passwort ändern"
  TGlimButton2* BtnChangeAddresses;    // "Adresse(n) ändern"
  TGlimButton2* BtnChangePaymentInfo;  // "Zahlungsdaten ändern"
  TGlimButton2* BtnLoadAccountData;    // "Kontodaten aktualisieren"
  QCheckBox* CBRememberPassword;
  TClickLabel* IRememberPassword;
  TShape* ShapeBackLayer1;
  TShape *ShapeLeftBox1, *ShapeLeftBox2, *ShapeLeftBox3, *ShapeLeftBox4;
  QLabel *LLeftBox1, *LLeftBox2, *LLeftBox3, *LLeftBox3b, *LLeftBox4, *LLeftBox4b;
  QLabel *Label1, *Label6, *Label3, *LChangeEmailText, *LRefreshAccountInfo;

  // The remember box from the customer record; the confirm button shown exactly while a cell
  // number is stored and not confirmed.
  void UpdateConfirmCellPhoneButton();
  // The branding, and the texts and places of the edition (partner or normal).
  void UpdateCaptions(const TResellerCI& ci);

  void BtnChangeNameClick();
  void BtnConfirmCellPhoneClick();
  void BtnChangeEmailClick();
  void BtnChangeAddressesClick();
  void BtnChangePaymentInfoClick();
  void BtnLoadAccountDataClick();
  void CBRememberPasswordClick();
  void IRememberPasswordClick();

private:
  void ShowConfirmButtonByRule();
};

extern TFrameMyAccount* FrameMyAccount;
