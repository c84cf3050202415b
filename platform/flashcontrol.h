#pragma once
// The embedded Flash player that previews screensavers, as the program sees it. This desktop has
// no Flash player: CreateFlashControl answers none, and every page takes its path for a missing
// player (a notice instead of the preview; choosing and sending still work).
#include <memory>
#include <string>

class TFlashControl {
public:
  virtual ~TFlashControl() = default;
  virtual void Stop() = 0;
  virtual void SetMovie(const std::string& path) = 0;
  virtual void Play() = 0;
};

inline std::unique_ptr<TFlashControl> CreateFlashControl() { return nullptr; }
