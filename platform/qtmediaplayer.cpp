#include "platform/qtmediaplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

struct TQtMediaPlayer::TImpl {
  QMediaPlayer player;
  QAudioOutput output;
  bool open = false;
};

TQtMediaPlayer::TQtMediaPlayer() : impl_(std::make_unique<TImpl>()) { impl_->player.setAudioOutput(&impl_->output); }

TQtMediaPlayer::~TQtMediaPlayer() = default;

bool TQtMediaPlayer::Open(const std::string& path) {
  Close();
  // Paths hold the file system's own bytes.
  const QString file = QString::fromLocal8Bit(path.c_str());
  if (!QFileInfo(file).isFile() || QMediaDevices::audioOutputs().isEmpty() || !impl_->player.isAvailable())
    return false;
  impl_->player.setSource(QUrl::fromLocalFile(file));
  impl_->open = impl_->player.error() == QMediaPlayer::NoError;
  if (!impl_->open) impl_->player.setSource(QUrl());
  return impl_->open;
}

void TQtMediaPlayer::Play() {
  if (impl_->open) impl_->player.play();
}

void TQtMediaPlayer::Stop() { impl_->player.stop(); }

void TQtMediaPlayer::Close() {
  impl_->player.stop();
  impl_->player.setSource(QUrl());
  impl_->open = false;
}

bool TQtMediaPlayer::Playing() const { return impl_->player.playbackState() == QMediaPlayer::PlayingState; }

std::unique_ptr<TMediaPlayer> CreateMediaPlayer() { return std::make_unique<TQtMediaPlayer>(); }
