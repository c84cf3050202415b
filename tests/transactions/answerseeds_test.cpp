// Every command run against the local service peer, its answer captured as it came off the wire,
// then fed again to a fresh transaction in a fresh world (as the answer fuzz target does): the
// replay reads the same result, and so does the tag text coded again by the labels. With
// QV_WRITE_ANSWER_SEEDS=<folder> the captures are written there as the fuzz target's seeds
// (tests/transactions/fuzz/corpus/service_answer).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/datamodulecontent.h"
#include "foundation/appparam.h"
#include "platform/application.h"
#include "tests/support/tempdir.h"
#include "tests/transactions/fuzz/answerworld.h"
#include "tools/peercontentcommands.h"
#include "tools/peerdemocatalogue.h"
#include "tools/peersmscommands.h"
#include "tools/servicepeer.h"
#include "transactions/comtask.h"
#include "transactions/comtaskfactory.h"
#include "transactions/comtasksendsms.h"
#include "transactions/transactionseams.h"

namespace {

// In an order in which each command finds what it reads: the content before its items and
// files, the backups before their downloads, a send before the history and the credit changes.
const int kStatusIds[] = {50432, 50411, 50412, 50414, 50415, 50416, 50418, 50421, 50422, 50423, 50424, 50425,
                          50426, 50427, 50431, 50433, 50434, 50437, 50438, 50442, 50443, 50461, 50462,
                          50451, 50452, 50453, 50457, 50458, 50455, 50456, StatusSendSms, 50447, 50445,
                          50454, StatusLoadContentCategories, StatusLoadContentList,
                          StatusLoadContentTop10, StatusLoadContentData};

constexpr int kLoadAddressBook = 50443;

struct TCapture {
  int statusId = 0;
  std::string command;
  std::string body;
  std::string contentEncoding;
  int result = -1;
};

TCapture RunLive(int statusId) {
  TCapture capture;
  capture.statusId = statusId;
  std::unique_ptr<TComTask> task = CreateComTask(statusId);
  bool finished = false;
  task->OnFinished = [&](int, int result, int) {
    capture.result = result;
    finished = true;
  };
  auto original = task->Http.OnDone;
  task->Http.OnDone = [&, original](TMemoryStream& body, const std::string& type, const std::string& coding) {
    capture.body.assign(body.Bytes().begin(), body.Bytes().end());
    capture.contentEncoding = coding;
    original(body, type, coding);
  };
  task->Execute();
  capture.command = task->CommandName;
  QElapsedTimer clock;
  clock.start();
  while (!finished && clock.elapsed() < 10000) Application->ProcessMessages();
  return capture;
}

std::string SeedName(const TCapture& capture) {
  std::string name = std::to_string(capture.statusId) + "_";
  for (char c : capture.command) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

void WriteSeed(const std::string& path, const TAnswerCase& answer) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << FormatAnswerCase(answer);
}

// The address book's answer with the birthday that the live run gave in other shapes: the day
// alone reads, a day the calendar lacks, an hour past the day or a German date makes the whole
// answer unreadable. Each is a seed of its own, so that the fuzzing starts at the birthday reading.
void FeedOtherBirthdays(const TTestDir& dir, const TAnswerCase& plain, const std::string& name, const char* seedFolder) {
  const std::string given = "1990-05-17 00:00:00";
  const std::size_t at = plain.Body.find(given);
  ASSERT_NE(at, std::string::npos) << "the address book's answer holds no birthday";
  const struct {
    const char* what;
    const char* wire;
    int result;
  } cases[] = {{"day", "1990-05-17", 0},
               {"no_such_day", "1990-02-30 00:00:00", 2002},
               {"hour_24", "1990-05-17 24:00:00", 2002},
               {"german_date", "17.05.1990", 2002}};
  for (const auto& c : cases) {
    TAnswerCase answer = plain;
    answer.Body.replace(at, given.size(), c.wire);
    {
      TAnswerWorld world(dir / (name + "_" + c.what));
      world.Prepare(answer.StatusId);
      EXPECT_EQ(world.Feed(answer), c.result) << c.wire;
    }
    if (seedFolder) WriteSeed(std::string(seedFolder) + "/" + name + "_birthday_" + c.what + ".plain", answer);
  }
}

TEST(AnswerSeeds, EveryCommandsAnswerReadsTheSameWhenFedAgain) {
  TTestDir dir;
  TServicePeer peer;
  peer.Store().AddAccount(TPeerAccount{4711, "max@example.de", "geheim", "ABC12-DEF34-GHI56-JKL78-MNO90", true});
  peer.Store().WithLock([](TPeerStore& store) {
    FillDemoCatalogue(PeerContentService(store));
    PeerSmsService(store).banners.push_back({7, "Sommer", "BM banner bytes", "bmp", "https://example.de/", 3000});
    store.UpdateInstructions = {{"LOAD_INSTALLER", "http://127.0.0.1/setup.exe"}};
  });
  peer.SetLatestVersion("9.99.99");
  peer.Start();
  ResetTransactionSeams();
  TransactionSeams().connectTimeout = 3000;
  TransactionSeams().idleTimeout = 5000;

  std::vector<TCapture> captures;
  {
    TAnswerWorld live(dir / "live");
    AppParam->iHttpPort = peer.Port();
    AppParam->ServerNames.SetList("127.0.0.1*;", false);
    AppParam->bEncodeBase64 = true;
    for (int statusId : kStatusIds) {
      live.Prepare(statusId);
      captures.push_back(RunLive(statusId));
      EXPECT_FALSE(captures.back().body.empty()) << statusId << " got no answer";
      EXPECT_NE(captures.back().result, 2002) << statusId << " answer not readable";
    }
  }
  peer.Stop();
  ResetTransactionSeams();

  const char* seedFolder = std::getenv("QV_WRITE_ANSWER_SEEDS");
  int round = 0;
  for (const TCapture& capture : captures) {
    SCOPED_TRACE(SeedName(capture));
    const TAnswerCase wire{capture.statusId, false, capture.contentEncoding, capture.body};
    TAnswerCase plain{capture.statusId, true, capture.contentEncoding, {}};
    {
      TAnswerWorld replay(dir / ("replay" + std::to_string(++round)));
      replay.Prepare(capture.statusId);
      EXPECT_EQ(replay.Feed(wire), capture.result);
      bool enveloped = false;
      plain.Body = UndoAnswerCodings(capture.body, capture.contentEncoding, replay.Crypt(), enveloped);
      EXPECT_TRUE(enveloped);
    }
    {
      TAnswerWorld recoded(dir / ("recoded" + std::to_string(round)));
      recoded.Prepare(capture.statusId);
      TAnswerCase parsed;
      ASSERT_TRUE(ParseAnswerCase(FormatAnswerCase(plain), parsed));
      EXPECT_EQ(recoded.Feed(parsed), capture.result);
    }
    if (seedFolder) {
      WriteSeed(std::string(seedFolder) + "/" + SeedName(capture) + ".wire", wire);
      WriteSeed(std::string(seedFolder) + "/" + SeedName(capture) + ".plain", plain);
    }
    if (capture.statusId == kLoadAddressBook) FeedOtherBirthdays(dir, plain, SeedName(capture), seedFolder);
  }
}

}  // namespace
