/*
 * Keeps one installable factory for the update's progress window in a function-local static and
 * hands out its windows, or a silent one whose Cancelled is always false.
 */
#include "foundation/updateprogresswindow.h"

#include <utility>

namespace {

TUpdateProgressWindowFactory& Factory() {
  static TUpdateProgressWindowFactory factory;
  return factory;
}

class TNoUpdateProgressWindow : public TUpdateProgressWindow {
public:
  void ShowStatus(const std::string&) override {}
  void ResetStartTime() override {}
  void SetProgress(int, int) override {}
  // Never cancelled, so a download without a real window always runs to its end.
  bool Cancelled() const override { return false; }
  void ClearCancel() override {}
};

}  // namespace

TUpdateProgressWindowFactory SetUpdateProgressWindowFactory(TUpdateProgressWindowFactory factory) {
  // exchange installs the new factory and returns the old one in one step.
  return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<TUpdateProgressWindow> CreateUpdateProgressWindow() {
  if (Factory()) {
    if (auto window = Factory()()) return window;
  }
  return std::make_unique<TNoUpdateProgressWindow>();
}
