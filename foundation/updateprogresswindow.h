#pragma once
// The progress window of the update download as the code below the user interface sees it. The
// user interface installs the real window (TFormUpdateProgress); without one, progress goes
// nowhere and a download cannot be cancelled. Used on the user-interface thread only, except
// Cancelled, which the update reads from its own thread.
#include <functional>
#include <memory>
#include <string>

class TUpdateProgressWindow {
public:
  // Closes the window.
  virtual ~TUpdateProgressWindow() = default;
  // The action text; the bar goes back to 0 and the byte, time and rate texts are emptied.
  virtual void ShowStatus(const std::string& action) = 0;
  // The download starts now (the base of the time left and the rate).
  virtual void ResetStartTime() = 0;
  virtual void SetProgress(int total, int received) = 0;
  // The user asked to cancel.
  virtual bool Cancelled() const = 0;
  virtual void ClearCancel() = 0;
};

using TUpdateProgressWindowFactory = std::function<std::unique_ptr<TUpdateProgressWindow>()>;

// Installs the factory (nullptr: none); returns the one installed before.
TUpdateProgressWindowFactory SetUpdateProgressWindowFactory(TUpdateProgressWindowFactory factory);
// A new window from the installed factory, or one that shows nothing and is never cancelled.
std::unique_ptr<TUpdateProgressWindow> CreateUpdateProgressWindow();
