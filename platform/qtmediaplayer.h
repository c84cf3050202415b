#pragma once
// The media player on Qt Multimedia.
#include <memory>

#include "platform/mediaplayer.h"

class TQtMediaPlayer : public TMediaPlayer {
public:
  TQtMediaPlayer();
  ~TQtMediaPlayer() override;
  // False when the file is missing, the desktop has no sound output, or the backend refuses the
  // file at once; a file the backend rejects later simply stays silent.
  bool Open(const std::string& path) override;
  void Play() override;
  void Stop() override;
  void Close() override;
  bool Playing() const override;
  bool HasSoundOutput() const override;

private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};
