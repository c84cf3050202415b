// quorvel-peer: the local service peer as a program, for running the client against it.
//   quorvel-peer [--port N] [--address A]... [--account EMAIL:PASSWORD:CUSTOMER_ID[:CONF_CODE]]...
//                [--sign-up-code CODE] [--sign-up-credits N]
// --sign-up-code: the registration code every sign-up gets (by default one made from its number);
// the code of each sign-up is printed, since the mail the service would send reaches nobody here.
// --sign-up-credits: the credits a new account starts with; by default none, as at the service,
// where the welcome credits come first. An --account starts with 100 credits.
// The peer offers a small catalogue of logos, picture messages, ring tones and screensavers, and
// serves the start page, the help page and the news-ticker script of the built-in browser.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

#include "tools/peercontentcommands.h"
#include "tools/peerdemocatalogue.h"
#include "tools/peersmscommands.h"
#include "tools/peerstore.h"
#include "tools/peerwebpages.h"
#include "tools/servicepeer.h"

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }
}  // namespace

int main(int argc, char** argv) {
  TServicePeer::Options options;
  options.addresses.clear();
  options.port = 8080;
  std::vector<TPeerAccount> accounts;
  std::string signUpCode;
  int signUpCredits = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      options.port = std::atoi(argv[++i]);
    } else if (arg == "--address" && hasValue) {
      options.addresses.push_back(argv[++i]);
    } else if (arg == "--sign-up-code" && hasValue) {
      signUpCode = argv[++i];
    } else if (arg == "--sign-up-credits" && hasValue) {
      signUpCredits = std::atoi(argv[++i]);
    } else if (arg == "--account" && hasValue) {
      const std::string spec = argv[++i];
      TPeerAccount a;
      std::size_t p1 = spec.find(':'), p2 = spec.find(':', p1 + 1), p3 = spec.find(':', p2 + 1);
      if (p1 == std::string::npos || p2 == std::string::npos) {
        std::fprintf(stderr, "quorvel-peer: --account EMAIL:PASSWORD:CUSTOMER_ID[:CONF_CODE]\n");
        return 2;
      }
      a.email = spec.substr(0, p1);
      a.password = spec.substr(p1 + 1, p2 - p1 - 1);
      a.customerId = std::atoi(spec.substr(p2 + 1, p3 - p2 - 1).c_str());
      if (p3 != std::string::npos) a.confCode = spec.substr(p3 + 1);
      accounts.push_back(a);
    } else {
      std::fprintf(stderr,
                   "usage: quorvel-peer [--port N] [--address A]... "
                   "[--account EMAIL:PASSWORD:CUSTOMER_ID[:CONF_CODE]]... [--sign-up-code CODE] "
                   "[--sign-up-credits N]\n");
      return 2;
    }
  }
  if (options.addresses.empty()) options.addresses.push_back("127.0.0.1");
  TServicePeer peer(options);
  for (const auto& a : accounts) peer.Store().AddAccount(a);
  peer.Store().WithLock([signUpCredits](TPeerStore& store) {
    FillDemoCatalogue(PeerContentService(store));
    PeerSmsService(store).signUpCredits = signUpCredits * 10;
  });
  peer.Store().NextConfCode = signUpCode;
  // The start page, the help page and the news-ticker script of the service's web host.
  ServeWebPages(peer);
  // The service never gives two accounts one number. This peer forgets its accounts when it
  // ends, so a run's numbers start from the time it started: a profile signed up against an
  // earlier run keeps a number of its own on the computer (each profile's rows are found by it).
  peer.Store().NextCustomerId = static_cast<int>((std::time(nullptr) - 1'700'000'000) % 200'000'000) * 10 + 1;
  // Nobody receives the service's mail here: the registration code is shown where the peer runs.
  peer.Store().OnCodeMailed = [](const std::string& email, const std::string& code) {
    std::printf("quorvel-peer: registration code for %s: %s\n", email.c_str(), code.c_str());
    std::fflush(stdout);
  };
  // Nor does anybody receive its SMS: the welcome credit code is shown there too.
  peer.Store().OnWelcomeCodeSent = [](const std::string& phone, const std::string& code) {
    std::printf("quorvel-peer: welcome credit code for +%s: %s\n", phone.c_str(), code.c_str());
    std::fflush(stdout);
  };
  peer.Store().OnCellPhoneCodeSent = [](const std::string& phone, const std::string& code) {
    std::printf("quorvel-peer: cell phone confirmation code for %s: %s\n", phone.c_str(), code.c_str());
    std::fflush(stdout);
  };
  try {
    peer.Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvel-peer: %s\n", e.what());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("quorvel-peer listening on port %d\n", peer.Port());
  std::fflush(stdout);
  while (!gStop) pause();
  peer.Stop();
  return 0;
}
