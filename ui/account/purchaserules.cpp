/*
 * Computes the credits page's rules without its controls. It lays out the accepted payment methods
 * from their tags, adds the volume-discount bonus to an amount's base credits, formats one row of
 * the discount table, reads the purchase amount and checks the recommendation's friends list.
 * StoredDiscounts reads the data module's discount table in its stored order, and CreditsForAmount
 * and MassDiscountLine consume such rows. Credits are counted in tenths throughout.
 */
#include "ui/account/purchaserules.h"

#include <cmath>

#include "data/datamodulesms.h"
#include "foundation/util.h"
#include "platform/numberformat.h"

namespace {

constexpr int FirstMethodTop = 90;
constexpr int MethodSpacing = 18;
// The paybox method has its hint and sign-up link on a second line.
constexpr int PayboxSpacing = 34;
// Base credits are counted in tenths, so 200 tenths make the header's 20 credits per euro.
constexpr int TenthsPerEuro = 200;

// Indexed by TPaymentMethod. Each tag is searched for as a substring of the accepted-options
// string, exactly as written here.
constexpr const char* kTags[PaymentMethodCount] = {"<0190-5E>", "<0190-20E>", "<pre-wire>", "<cc2>", "<paybox>"};

}  // namespace

// An index outside 0..4 gives an empty string instead of reading past the array.
const char* PaymentTag(int method) { return method >= 0 && method < PaymentMethodCount ? kTags[method] : ""; }

TPaymentLayout LayoutPaymentMethods(const std::string& acceptedOptions) {
  TPaymentLayout layout;
  int y = FirstMethodTop;
  for (int m = 0; m < PaymentMethodCount; ++m) {
    TPaymentLayout::Place& place = layout.Methods[m];
    // A tag that occurs anywhere in the string enables its method; the order of the tags in the
    // string does not matter.
    place.Enabled = acceptedOptions.find(kTags[m]) != std::string::npos;
    // A disabled method takes no vertical room, so the methods after it move up.
    if (!place.Enabled) continue;
    place.Top = y;
    // Example: with all five enabled, the tops are 90, 108, 126, 144 and 162. The paybox method
    // then adds 34, which gives NextButtonTop 196.
    y += m == pmPaybox ? PayboxSpacing : MethodSpacing;
    if (layout.Selected < 0) layout.Selected = m;
  }
  // When no method is enabled, the button stays at 90 and Selected stays -1.
  layout.NextButtonTop = y;
  return layout;
}

// The 1.0 is the header's one day. A lastLoaded of 0 lies far in the past, so a list that was
// never loaded is always due.
bool PriceListDue(TDateTime now, TDateTime lastLoaded) { return now > lastLoaded + 1.0; }

TCreditsForAmount CreditsForAmount(int euros, const std::vector<TDiscountRow>& discounts) {
  TCreditsForAmount c;
  c.Base = euros * TenthsPerEuro;
  for (const TDiscountRow& row : discounts) {
    // The break relies on the rows ascending by amount. Each row at or below the amount overwrites
    // Percentage, so the last row reached wins; with no rows, the percentage stays 0.
    if (row.Amount > euros) break;
    c.Percentage = row.Percentage;
  }
  // Example: 50 euros with a row at 50 euros and 10 percent. Base is 10000, Bonus is 10000 * 10 *
  // 0.01 = 1000 and Total is 11000. Any fraction of a tenth is truncated.
  c.Bonus = static_cast<int>(std::trunc(c.Base * c.Percentage * 0.01));
  c.Total = c.Base + c.Bonus;
  return c;
}

std::vector<TDiscountRow> StoredDiscounts() {
  std::vector<TDiscountRow> rows;
  // With no data module or a closed table, the result is an empty list, which CreditsForAmount
  // treats as no discount.
  if (!DataModuleSMS || !DataModuleSMS->CDSDiscounts.Active()) return rows;
  TClientDataSet& d = DataModuleSMS->CDSDiscounts;
  // This loop moves the dataset's cursor across all of its rows.
  for (d.First(); !d.Eof(); d.Next())
    rows.push_back({d.FieldByName("AMOUNT")->AsInteger(), d.FieldByName("PERCENTAGE")->AsFloat()});
  return rows;
}

int ReadPurchaseAmount(const std::string& text) {
  int euros = 0;
  // A failed parse and an amount under the minimum both give -1, so callers need only one check.
  if (!TryStrToInt(text, euros) || euros < MinimumPurchaseEuros) return -1;
  return euros;
}

TMassDiscountLine MassDiscountLine(const TDiscountRow& row, int smsPriceTenths, double vatPercent, bool net) {
  // This is the row's credits in tenths: Amount * 2.0 * (100 + Percentage) equals Amount * 200 *
  // (1 + Percentage / 100). Example: 100 euros at 10 percent gives 22000.
  const int credits = static_cast<int>(std::trunc(row.Amount * 2.0 * (100.0 + row.Percentage)));
  double amount = row.Amount;
  // A row that buys nothing has no price per SMS (0 / 0).
  const bool priced = credits != 0;
  // Euros per tenth, multiplied by the SMS price in tenths, gives euros per SMS. Example: 100 /
  // 22000 * 10 is about 0.0455.
  double price = priced ? amount / credits * smsPriceTenths : 0.0;
  if (net) {
    // Dividing by 1 + VAT / 100 removes the VAT. With 16 percent, 116.00 becomes 100.00; the price
    // per SMS is divided the same way.
    amount /= 1.0 + vatPercent * 0.01;
    price /= 1.0 + vatPercent * 0.01;
  }
  TMassDiscountLine line;
  line.Amount = FormatFixed(amount, 2) + " \x80";
  line.Percentage = std::to_string(std::lround(row.Percentage)) + " %";
  // Integer division drops the tenths, so 22000 tenths show as 2200 credits.
  line.Credits = std::to_string(credits / 10);
  line.PricePerSms = priced ? FormatFixed(price, 4) + " \x80" : "---";
  return line;
}

TFriendListCheck CheckFriendList(const std::array<std::string, 5>& names, const std::array<std::string, 5>& emails) {
  bool outOfOrder = false;
  bool sawEmpty = false;
  bool anyFilled = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool name = !names[i].empty(), email = !emails[i].empty();
    // A row that has only a name or only an address breaks the order.
    if (name != email) outOfOrder = true;
    if (name || email) {
      // A filled row after an empty one leaves a gap, which also counts as out of order.
      if (sawEmpty) outOfOrder = true;
      anyFilled = true;
    } else {
      sawEmpty = true;
    }
    // An invalid address returns at once, even when an earlier or later row is out of order.
    if (name && email && !IsValidEmailAddress(emails[i])) return TFriendListCheck::InvalidAddress;
  }
  // A list with no filled row is reported as OutOfOrder as well.
  return outOfOrder || !anyFilled ? TFriendListCheck::OutOfOrder : TFriendListCheck::Ok;
}
