#pragma once
// Which reseller edition this installation is, read from the registry.
#include <cstdint>
#include <string>

// The partner edition's reseller id.
constexpr int32_t PartnerResellerId = 341;

class TDataCollectionReseller {
public:
  // The maker's own edition until ReadResellerId.
  TDataCollectionReseller();

  // "iResellerId" of the key "\Software\Quorvel", from the machine root and, while still 0,
  // from the current user's; a missing key or value of another type leaves the id as it was.
  void ReadResellerId();

  int32_t ResellerId = 0;
  bool PartnerEdition = false;
  // Whether the e-mail data module, the mail notifier and the e-mail pages exist.
  bool EMailFeatures = true;
  // The mobile-payment provider's page on which the program's merchant account is opened.
  std::string PaymentPageUrl;
};

extern TDataCollectionReseller* DataCollectionReseller;
