#include "foundation/datacollectionreseller.h"

#include "platform/registry.h"

TDataCollectionReseller* DataCollectionReseller = nullptr;

namespace {

// Configuration of this installation: the provider's host and the program's merchant number.
constexpr char PaymentPageHost[] = "https://www.paybox.invalid";
constexpr char MerchantNumber[] = "4900000000001";

void ReadResellerIdBelow(HKEY root, int32_t& resellerId) {
  TRegistry registry;
  registry.RootKey = root;
  if (!registry.OpenKey("\\Software\\Quorvel", false)) return;
  try {
    resellerId = registry.ReadInteger("iResellerId");
  } catch (const ERegistryException&) {
    // Missing or not an integer: the id stays.
  }
  registry.CloseKey();
}

}  // namespace

TDataCollectionReseller::TDataCollectionReseller()
    : PaymentPageUrl(std::string(PaymentPageHost) + "/microsite/index.php?merchantPayboxNo=" +
                     MerchantNumber) {}

void TDataCollectionReseller::ReadResellerId() {
  ReadResellerIdBelow(HKEY_LOCAL_MACHINE, ResellerId);
  if (ResellerId == 0) ReadResellerIdBelow(HKEY_CURRENT_USER, ResellerId);
  PartnerEdition = ResellerId == PartnerResellerId;
  EMailFeatures = !PartnerEdition;
}
