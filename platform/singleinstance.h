#pragma once
// One running copy of the program per user. The first copy holds a lock file in the user's
// runtime directory ($XDG_RUNTIME_DIR, else the temporary directory) and listens on a local socket
// beside it; a later copy finds the lock taken, tells the first one through the socket that it
// started (OnActivate), and ends. A lock left behind by a copy that died is taken over.
#include <functional>
#include <memory>
#include <string>

class TSingleInstance {
public:
  // directory: where lock and socket live; empty: the user's runtime directory.
  explicit TSingleInstance(const std::string& directory = {});
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this copy is now the only one. False when another copy holds the lock; that copy
  // has then been told (when it still answers).
  bool Acquire();
  bool Acquired() const;

  // Runs on the UI thread of the first copy when a later copy started.
  std::function<void()> OnActivate;

  // The user's runtime directory, without a trailing "/".
  static std::string RuntimeDirectory();

private:
  std::unique_ptr<class TSingleInstanceImpl> impl_;
};
