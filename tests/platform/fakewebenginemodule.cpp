// A stand-in for the browser engine's module: its views note on their window what they were
// told (properties the test reads back) and complete every navigation at once.
#include <QVariant>
#include <QWidget>
#include <memory>

#include "platform/webbrowser.h"
#include "platform/webengineloader.h"

namespace {

class TNotingView : public TWebBrowserView {
public:
  explicit TNotingView(QWidget* parent) : widget_(new QWidget(parent)) {}
  QWidget* Widget() override { return widget_; }
  bool HasEngine() const override { return true; }
  void Navigate(const std::string& url) override {
    widget_->setProperty("navigated", QString::fromStdString(url));
    if (OnDocumentComplete) OnDocumentComplete(url);
  }
  void Refresh(int) override {}
  void Stop() override {}
  bool Offline() const override { return widget_->property("offline").toBool(); }
  void SetOffline(bool offline) override { widget_->setProperty("offline", offline); }
  bool Visible() const override { return true; }
  void SetVisible(bool) override {}
  std::string LocationUrl() const override { return widget_->property("navigated").toString().toStdString(); }
  void SetLocalPageRemoteSource(const std::string& url) override {
    widget_->setProperty("remote", QString::fromStdString(url));
  }

private:
  QWidget* widget_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void QuorvelInstallWebEngine(const TWebEngineOptions* options) {
  const std::string storage = options->StorageDir ? options->StorageDir() : std::string();
  SetWebBrowserFactory([storage](QWidget* parent) {
    auto view = std::make_unique<TNotingView>(parent);
    view->Widget()->setProperty("storage", QString::fromStdString(storage));
    return view;
  });
}
