#include "platform/mediaplayer.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

TEST(MediaPlayer, MissingFilesNeverOpenAndAClosedPlayerIsSilent) {
  TTestDir dir;
  std::unique_ptr<TMediaPlayer> player = CreateMediaPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(player->Open(dir / "fehlt.mp3"));
  player->Play();  // nothing open: nothing to play
  EXPECT_FALSE(player->Playing());

  // Not a sound at all: whether the backend refuses it at once or later, closing ends it.
  WriteTestFile(dir / "kaputt.mp3", "no sound");
  if (player->Open(dir / "kaputt.mp3")) player->Play();
  player->Stop();
  player->Close();
  EXPECT_FALSE(player->Playing());

  TSilentMediaPlayer silent;
  EXPECT_FALSE(silent.Open(dir / "kaputt.mp3"));
  EXPECT_FALSE(silent.Playing());
}

}  // namespace
