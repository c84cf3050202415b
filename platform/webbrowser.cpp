#include "platform/webbrowser.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/label.h"
#include "platform/qtext.h"

const char* const NoBrowserNotice[3] = {
    "Die Startseite und die Hilfe k\xF6nnen nicht angezeigt werden.",
    "Dazu wird ein eingebetteter Web-Browser ben\xF6tigt,",
    "der auf diesem Computer nicht vorhanden ist.",
};

namespace {

TWebBrowserFactory& Factory() {
  static TWebBrowserFactory factory;
  return factory;
}

class TNoEngineBrowserView : public TWebBrowserView {
public:
  explicit TNoEngineBrowserView(QWidget* parent) : widget_(new QWidget(parent)) {
    widget_->setObjectName("NoBrowserView");
    auto* layout = new QVBoxLayout(widget_);
    layout->addStretch();
    for (const char* line : NoBrowserNotice) {
      auto* label = new TLabel(ToQString(line), widget_);
      label->setAlignment(Qt::AlignHCenter);
      layout->addWidget(label);
    }
    layout->addStretch();
  }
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

private:
  QPointer<QWidget> widget_;
  std::string url_;
  bool offline_ = false;
  bool visible_ = true;
};

}  // namespace

std::unique_ptr<TWebBrowserView> CreateWebBrowserView(QWidget* parent) {
  if (Factory()) return Factory()(parent);
  return std::make_unique<TNoEngineBrowserView>(parent);
}

TWebBrowserFactory SetWebBrowserFactory(TWebBrowserFactory factory) {
  TWebBrowserFactory old = std::move(Factory());
  Factory() = std::move(factory);
  return old;
}
