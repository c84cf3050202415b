#pragma once
// The globals a transaction needs, owned for one test, and the local service peer on three
// loopback addresses that share one port (the service's servers differ by address).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "data/datamodulecust.h"
#include "foundation/appparam.h"
#include "foundation/datacollection.h"
#include "foundation/datacollectionencryption.h"
#include "foundation/msgbox.h"
#include "platform/application.h"
#include "tests/support/rununtil.h"
#include "tools/servicepeer.h"
#include "transactions/communicationscreen.h"
#include "transactions/transactiondialogs.h"
#include "transactions/transactionseams.h"

class TransactionFixture : public testing::Test {
protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qv_tx_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    collection = std::make_unique<TDataCollection>(dir.string());
    DataCollection = collection.get();
    encryption = std::make_unique<TDataCollectionEncryption>();
    DataCollectionEncryption = encryption.get();
    appParam = std::make_unique<TAppParam>((dir / "quorvel").string());
    AppParam = appParam.get();
    msgBox = std::make_unique<TMsgBox>(1, 3, 2, 4);
    MsgBox = msgBox.get();
    cust = std::make_unique<TDataModuleCust>(collection->DataDir);
    DataModuleCust = cust.get();

    peer.Store().AddAccount(TPeerAccount{4711, "max@example.de", "geheim", "ABC12-DEF34-GHI56-JKL78-MNO90", false});
    peer.Start();
    AppParam->iHttpPort = peer.Port();
    AppParam->ServerNames.SetList("127.0.0.1*;127.0.0.2;127.0.0.3;", false);

    ResetTransactionSeams();
    TTransactionSeams& seams = TransactionSeams();
    seams.connectTimeout = 2000;
    // Long enough for a busy machine: a command that changes something ends with its outcome
    // unknown when the idle time runs out. Tests of silence set a shorter one.
    seams.idleTimeout = 3000;
    seams.retryInterval = 20;
    seams.noticeUrl = "http://127.0.0.4:" + std::to_string(peer.Port()) + TServicePeer::NoticePath;

    screen = std::make_unique<TCommunicationScreen>();
    CommunicationScreen = screen.get();
    DataModuleCust->CurrentCustomerId = 4711;
    DataModuleCust->ConfirmationCode = "ABC12-DEF34-GHI56-JKL78-MNO90";
  }

  void TearDown() override {
    screen.reset();
    peer.Stop();
    TransactionDialogs() = TTransactionDialogs{};
    ResetTransactionSeams();
    DataModuleCust = nullptr;
    cust.reset();
    MsgBox = nullptr;
    AppParam = nullptr;
    appParam.reset();
    DataCollectionEncryption = nullptr;
    DataCollection = nullptr;
    std::filesystem::remove_all(dir);
  }

  std::vector<TPeerRequest> ServiceRequests() const {
    std::vector<TPeerRequest> service;
    for (auto& r : peer.Requests())
      if (r.path == TServicePeer::ServicePath) service.push_back(r);
    return service;
  }

  std::filesystem::path dir;
  std::unique_ptr<TDataCollection> collection;
  std::unique_ptr<TDataCollectionEncryption> encryption;
  std::unique_ptr<TAppParam> appParam;
  std::unique_ptr<TMsgBox> msgBox;
  std::unique_ptr<TDataModuleCust> cust;
  std::unique_ptr<TCommunicationScreen> screen;
  // 127.0.0.4 stands for the service's web server, which serves the notice.
  mutable TServicePeer peer{TServicePeer::Options{{"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"}, 0}};
};
