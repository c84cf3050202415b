#include "platform/mediaplayer.h"

// Built when the program is built without Qt Multimedia.
std::unique_ptr<TMediaPlayer> CreateMediaPlayer() { return std::make_unique<TSilentMediaPlayer>(); }
