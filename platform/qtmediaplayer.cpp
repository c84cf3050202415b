#include "platform/qtmediaplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

// The backend is made on the first file opened on a desktop with a sound output: Qt's GStreamer
// backend crashes while being constructed where GStreamer's base plug-ins are missing (a
// headless machine, a server), and a page that never plays a ring tone should not pay for it.
struct TQtMediaPlayer::TImpl {
  std::unique_ptr<QMediaPlayer> player;
  std::unique_ptr<QAudioOutput> output;
  bool open = false;
};

TQtMediaPlayer::TQtMediaPlayer() : impl_(std::make_unique<TImpl>()) {}

TQtMediaPlayer::~TQtMediaPlayer() = default;

bool TQtMediaPlayer::Open(const std::string& path) {
  Close();
  // Paths hold the file system's own bytes.
  const QString file = QString::fromLocal8Bit(path.c_str());
  if (!QFileInfo(file).isFile() || QMediaDevices::audioOutputs().isEmpty()) return false;
  if (!impl_->player) {
    impl_->player = std::make_unique<QMediaPlayer>();
    impl_->output = std::make_unique<QAudioOutput>();
    impl_->player->setAudioOutput(impl_->output.get());
  }
  if (!impl_->player->isAvailable()) return false;
  impl_->player->setSource(QUrl::fromLocalFile(file));
  impl_->open = impl_->player->error() == QMediaPlayer::NoError;
  if (!impl_->open) impl_->player->setSource(QUrl());
  return impl_->open;
}

void TQtMediaPlayer::Play() {
  if (impl_->open) impl_->player->play();
}

void TQtMediaPlayer::Stop() {
  if (impl_->player) impl_->player->stop();
}

void TQtMediaPlayer::Close() {
  if (impl_->player) {
    impl_->player->stop();
    impl_->player->setSource(QUrl());
  }
  impl_->open = false;
}

bool TQtMediaPlayer::Playing() const {
  return impl_->player && impl_->player->playbackState() == QMediaPlayer::PlayingState;
}

bool TQtMediaPlayer::HasSoundOutput() const { return !QMediaDevices::audioOutputs().isEmpty(); }

std::unique_ptr<TMediaPlayer> CreateMediaPlayer() { return std::make_unique<TQtMediaPlayer>(); }
