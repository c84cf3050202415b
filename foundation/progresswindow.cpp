/*
 * Keeps one installable factory in a function-local static and hands out its windows, or a window
 * that does nothing when no factory is installed.
 */
#include "foundation/progresswindow.h"

namespace {

TProgressWindowFactory& Factory() {
  static TProgressWindowFactory factory;
  return factory;
}

class TNoProgressWindow : public TProgressWindow {
public:
  void Start(const std::string&, int) override {}
  void SetPosition(int) override {}
  void Finish() override {}
};

}  // namespace

TProgressWindowFactory SetProgressWindowFactory(TProgressWindowFactory factory) {
  TProgressWindowFactory previous = std::move(Factory());
  Factory() = std::move(factory);
  return previous;
}

std::unique_ptr<TProgressWindow> CreateProgressWindow() {
  if (Factory()) {
    // A factory that returns null also falls back to the silent window.
    if (auto window = Factory()()) return window;
  }
  return std::make_unique<TNoProgressWindow>();
}
