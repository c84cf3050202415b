#pragma once
// The send fixture with the content catalogue: the content module downloads through the
// communication screen from the local service peer, whose catalogue a test fills; a player that
// records what it was asked to do stands in for the desktop's.
#include <QBuffer>
#include <QLabel>
#include <QImage>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "platform/mediaplayer.h"
#include "protocol/csparam.h"
#include "platform/qtext.h"
#include "tests/support/monobitmap.h"
#include "tests/transactions/sendfixture.h"
#include "tools/peercontentcommands.h"
#include "transactions/contentserveractions.h"
#include "ui/messaging/frhome.h"
#include "ui/messaging/frsendlogo.h"
#include "ui/messaging/frsendringtone.h"

class TRecordingPlayer : public TMediaPlayer {
public:
  std::vector<std::string> Opened;
  int Plays = 0, Stops = 0;
  bool IsOpen = false, IsPlaying = false;
  bool Open(const std::string& path) override {
    Opened.push_back(path);
    IsOpen = true;
    return true;
  }
  void Play() override { IsPlaying = IsOpen; Plays += IsOpen; }
  void Stop() override {
    IsPlaying = false;
    ++Stops;
  }
  void Close() override {
    IsPlaying = false;
    IsOpen = false;
  }
  bool Playing() const override { return IsPlaying; }
  bool HasSoundOutput() const override { return Sound; }
  bool Sound = true;
};

class ContentFixture : public SendFixture {
protected:
  void SetUp() override {
    SendFixture::SetUp();
    InstallContentServerActions();
  }

  static std::string Bitmap(int width, int height) { return MonoBitmap(width, height); }

  void WithCatalogue(const std::function<void(TPeerContentService&)>& change) {
    peer.Store().WithLock([&](TPeerStore& store) { change(PeerContentService(store)); });
  }
  // Two logo categories with two and one logos, a top list of two logos, a ring-tone category
  // "Charts" with two ring tones, a "Top 100" category, a ring-tone top list of three and the
  // items of the day.
  void FillCatalogue() {
    const std::string logo = Bitmap(72, 14);
    WithCatalogue([&](TPeerContentService& s) {
      s.categories = {{1, "LOGO", "Tiere", Bitmap(16, 16)}, {2, "LOGO", "Autos", ""},
                      {3, "RINGT", "Charts", ""},          {4, "RINGT", "Top 100", ""},
                      {5, "PICTMSG", "Liebe", ""},        {6, "SCRNSVR", "Natur", ""}};
      s.items = {{9, "LOGO", "Hund", "", 1, 2, "2024-05-01 08:00:00", logo},
                 {10, "LOGO", "Katze", "", 1, 1, "2024-05-02 08:00:00", logo},
                 {20, "LOGO", "Golf", "", 2, 1, "2024-05-03 08:00:00", Bitmap(78, 21)},
                 {30, "RINGT", "Zebra", "Abba", 3, 2, "2024-05-04 08:00:00", "ID3-30"},
                 {31, "RINGT", "Apfel", "Zoe", 3, 1, "2024-05-04 08:00:00", "ID3-31"},
                 {40, "RINGT", "Dritter", "C", 4, 3, "2024-05-04 08:00:00", "ID3-40"},
                 {41, "RINGT", "Erster", "B", 4, 1, "2024-05-04 08:00:00", "ID3-41"},
                 {42, "RINGT", "Zweiter", "A", 4, 2, "2024-05-04 08:00:00", "ID3-42"},
                 {50, "PICTMSG", "Herz", "", 5, 1, "2024-05-04 08:00:00", Bitmap(72, 28)},
                 {60, "SCRNSVR", "Wald", "", 6, 1, "2024-05-04 08:00:00", "FWS-60"}};
      s.topList = {{10, "LOGO", "Katze", "", 1, "2024-05-02 08:00:00"},
                   {9, "LOGO", "Hund", "", 2, "2024-05-01 08:00:00"},
                   {50, "PICTMSG", "Herz", "", 1, "2024-05-04 08:00:00"},
                   {60, "SCRNSVR", "Wald", "", 1, "2024-05-04 08:00:00"},
                   {31, "RINGT", "Apfel", "Zoe", 1, "2024-05-04 08:00:00"},
                   {30, "RINGT", "Zebra", "Abba", 2, "2024-05-04 08:00:00"},
                   {40, "RINGT", "Dritter", "", 3, "2024-05-04 08:00:00"},
                   {9, "LOGO_D", "Hund", "", 1000, "2024-05-01 08:00:00"},
                   {30, "RINGT_D", "Zebra", "Abba", 1000, "2024-05-04 08:00:00"}};
    });
  }

  // The commands that reached the peer, in order.
  std::vector<std::string> Commands() const {
    std::vector<std::string> names;
    for (const TPeerRequest& r : ServiceRequests()) names.push_back(r.command);
    return names;
  }
  int Count(const std::string& command) const {
    int n = 0;
    for (const TPeerRequest& r : ServiceRequests()) n += r.command == command;
    return n;
  }
  static std::vector<std::string> Column(const QTreeWidget& view, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < view.topLevelItemCount(); ++i) texts.push_back(FromQString(view.topLevelItem(i)->text(column)));
    return texts;
  }
  static QTreeWidgetItem* Row(const QTreeWidget& view, const std::string& caption) {
    for (int i = 0; i < view.topLevelItemCount(); ++i)
      if (FromQString(view.topLevelItem(i)->text(0)) == caption) return view.topLevelItem(i);
    return nullptr;
  }
};

// A send page's fixture: the catalogue filled and a contact to send to.
class SendContentPageTest : public ContentFixture {
protected:
  void SetUp() override {
    ContentFixture::SetUp();
    FillCatalogue();
    AddContact("Anna", "+491712222222");
  }
  // The value of a parameter of the last SEND_SMS.
  std::string SendParam(const std::string& name) const {
    for (const auto& [n, v] : LastSendParams())
      if (n == name) {
        TCSParam p(n);
        p.Value = v;
        return p.AsString();
      }
    return "<none>";
  }
  static std::string Text(const QLabel* label) { return FromQString(label->text()); }
};

// The home page with the logo and ring-tone pages it sends into, the catalogue filled: recording
// players stand in for the desktop's, and the pages shown are recorded.
class HomeAndSendPagesTest : public ContentFixture {
protected:
  void SetUp() override {
    ContentFixture::SetUp();
    FillCatalogue();
    home.MPlayerHome.reset(player = new TRecordingPlayer);
    home.ShowPage = [this](int page) { pages.push_back(page); };
    ringtonePage.MPlayer.reset(ringtonePlayer = new TRecordingPlayer);
    FrameSendLogo = &logoPage;
    FrameSendRingtone = &ringtonePage;
    FrameHome = &home;
  }
  void TearDown() override {
    FrameHome = nullptr;
    FrameSendRingtone = nullptr;
    FrameSendLogo = nullptr;
    ContentFixture::TearDown();
  }

  TFrameHome home;
  TFrameSendLogo logoPage;
  TFrameSendRingtone ringtonePage;
  TRecordingPlayer* player = nullptr;
  TRecordingPlayer* ringtonePlayer = nullptr;
  std::vector<int> pages;
};
