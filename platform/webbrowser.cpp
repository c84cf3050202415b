/*
 * Keeps one process-wide factory of browser views; with none installed, views are empty widgets
 * that remember their address, offline and visible state but load nothing. Each
 * CreateWebBrowserView asks the factory anew, so a newly installed factory affects only views made
 * afterwards. SetWebBrowserFactory swaps factories and returns the old one, so installing nullptr
 * and putting the result back reads the current factory.
 */
#include "platform/webbrowser.h"

#include <QPointer>
#include <QWidget>

namespace {

TWebBrowserFactory& Factory() {
  static TWebBrowserFactory factory;
  return factory;
}

// An empty area that remembers what it was told and loads nothing.
class TNoEngineBrowserView : public TWebBrowserView {
public:
  explicit TNoEngineBrowserView(QWidget* parent) : widget_(new QWidget(parent)) {}
  // The QPointer is null if the parent already deleted the widget, and deleting null does nothing.
  ~TNoEngineBrowserView() override { delete widget_.data(); }

  QWidget* Widget() override { return widget_; }
  bool HasEngine() const override { return false; }
  void Navigate(const std::string& url) override { url_ = url; }
  void Refresh(int) override {}
  void Stop() override {}
  bool Offline() const override { return offline_; }
  void SetOffline(bool offline) override { offline_ = offline; }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override {
    visible_ = visible;
    widget_->setVisible(visible);
  }
  std::string LocationUrl() const override { return url_; }
  void SetLocalPageRemoteSource(const std::string&) override {}

private:
  QPointer<QWidget> widget_;
  std::string url_;
  bool offline_ = false;
  bool visible_ = true;
};

}  // namespace

std::unique_ptr<TWebBrowserView> CreateWebBrowserView(QWidget* parent) {
  // An empty std::function tests false, so an installed nullptr lands on the fallback below.
  if (Factory()) return Factory()(parent);
  return std::make_unique<TNoEngineBrowserView>(parent);
}

TWebBrowserFactory SetWebBrowserFactory(TWebBrowserFactory factory) {
  TWebBrowserFactory old = std::move(Factory());
  Factory() = std::move(factory);
  return old;
}
