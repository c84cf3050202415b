#pragma once
// The progress window as the code below the user interface sees it. The user interface installs
// the real window (TFormProgress); without one, progress goes nowhere. Calling order: Start,
// SetPosition as the work proceeds, Finish.
#include <functional>
#include <memory>
#include <string>

class TProgressWindow {
public:
  virtual ~TProgressWindow() = default;
  // Shows the window with the caption and a bar of 0..maximum.
  virtual void Start(const std::string& caption, int maximum) = 0;
  virtual void SetPosition(int position) = 0;
  // Closes the window.
  virtual void Finish() = 0;
};

using TProgressWindowFactory = std::function<std::unique_ptr<TProgressWindow>()>;

// Installs the factory (nullptr: none); returns the one installed before.
TProgressWindowFactory SetProgressWindowFactory(TProgressWindowFactory factory);
// A new window from the installed factory, or one that shows nothing.
std::unique_ptr<TProgressWindow> CreateProgressWindow();
