#pragma once
// The media player as the program sees it: open a sound file, play, stop, close. The pages own
// one; where this desktop offers no sound output the silent player stands in and says so.
#include <memory>
#include <string>

class TMediaPlayer {
public:
  virtual ~TMediaPlayer() = default;
  // Opens the file for playing; false when this player cannot play it (then nothing is open).
  virtual bool Open(const std::string& path) = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
  virtual bool Playing() const = 0;
  // False where nothing can be heard: the listen links stay hidden.
  virtual bool HasSoundOutput() const { return true; }
};

// A player without sound output: every file "cannot be played", so the pages hide their listen
// links while choosing and sending still work.
class TSilentMediaPlayer : public TMediaPlayer {
public:
  bool Open(const std::string&) override { return false; }
  void Play() override {}
  void Stop() override {}
  void Close() override {}
  bool Playing() const override { return false; }
  bool HasSoundOutput() const override { return false; }
};

// The desktop's player: Qt Multimedia where the program was built with it and the desktop has a
// sound output; otherwise the silent player.
std::unique_ptr<TMediaPlayer> CreateMediaPlayer();
