#pragma once
// What the credits page and its purchase dialogs compute, apart from their controls: the places of
// the payment methods the service accepts, the price list's freshness, the credits an amount buys
// with the volume discount, a row of the volume-discount table, and the friends' list of the
// recommendation.
#include <array>
#include <string>
#include <vector>

#include "platform/datetime.h"

// ---- Payment methods -----------------------------------------------------------------------------

// The methods in the page's order; each index is also the place in TPaymentLayout::Methods.
enum TPaymentMethod : int { pmPremium5 = 0, pmPremium20 = 1, pmPreWire = 2, pmCreditCard = 3, pmPaybox = 4 };
constexpr int PaymentMethodCount = 5;
// "<0190-5E>", "<0190-20E>", "<pre-wire>", "<cc2>", "<paybox>".
const char* PaymentTag(int method);

struct TPaymentLayout {
  struct Place {
    bool Enabled = false;
    int Top = 0;  // only for an enabled method; a disabled one keeps its place
  };
  std::array<Place, PaymentMethodCount> Methods;
  int NextButtonTop = 0;  // "Weiter..." below the last enabled method
  int Selected = -1;      // the first enabled method, -1 when none is
};

// The methods whose tag occurs anywhere in the accepted string, from y = 90 down, 18 apart (34
// after the paybox method, whose hint line lies below it).
TPaymentLayout LayoutPaymentMethods(const std::string& acceptedOptions);

// The price list is loaded again once it is more than a day old (0: never loaded).
bool PriceListDue(TDateTime now, TDateTime lastLoaded);

// ---- Credits for money ----------------------------------------------------------------------------

struct TDiscountRow {
  int Amount = 0;           // euros from which the row applies
  double Percentage = 0.0;  // extra credits
};

struct TCreditsForAmount {
  int Base = 0;             // tenths: 20 credits a euro
  double Percentage = 0.0;  // of the last discount row the amount reaches
  int Bonus = 0;            // tenths, truncated toward zero
  int Total = 0;            // tenths
};

// The rows in the service's order (ascending amounts); the walk stops at the first row above the
// amount.
TCreditsForAmount CreditsForAmount(int euros, const std::vector<TDiscountRow>& discounts);
// The volume-discount table the price list brought (DataModuleSMS), in its order.
std::vector<TDiscountRow> StoredDiscounts();

// The whole number in the amount field; -1 for a text that is no number or an amount below 5
// euros, never 0 for text that cannot be read.
int ReadPurchaseAmount(const std::string& text);
constexpr int MinimumPurchaseEuros = 5;

// One row of the volume-discount table as shown: "ab Betrag", "Credits-Zugabe", "Credits",
// "Preis pro SMS". Net prices take the VAT out of the amount and the price per SMS.
struct TMassDiscountLine {
  std::string Amount, Percentage, Credits, PricePerSms;
};
TMassDiscountLine MassDiscountLine(const TDiscountRow& row, int smsPriceTenths, double vatPercent, bool net);

// ---- Recommendation ---------------------------------------------------------------------------------

enum class TFriendListCheck { Ok, InvalidAddress, OutOfOrder };
// The rows in order: each filled row has a name and an address, and no empty row comes before a
// filled one; a row with both whose address is not valid is reported first. An all-empty list is
// out of order.
TFriendListCheck CheckFriendList(const std::array<std::string, 5>& names, const std::array<std::string, 5>& emails);
