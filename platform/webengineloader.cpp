#include "platform/webengineloader.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "platform/application.h"
#include "platform/debugoutput.h"
#include "platform/qtext.h"
#include "platform/webbrowser.h"

const char* const EngineMissingText =
    "Diese Seite kann nicht angezeigt werden: Der Web-Browser des Programms (quorvel-webengine.so) "
    "l\xE4sst sich nicht laden. Bitte installieren Sie das Programm neu.";

namespace {

struct TLoader {
  std::function<std::string()> ModulePath;
  TWebEngineOptions Options;
  bool Tried = false;
  TWebBrowserFactory Engine;  // empty: the module is not in (yet, or could not be loaded)
};

TLoader& Loader() {
  static TLoader loader;
  return loader;
}

// Loads the module once; its factory of engine views, or an empty one.
const TWebBrowserFactory& EngineFactory() {
  TLoader& loader = Loader();
  if (loader.Tried) return loader.Engine;
  loader.Tried = true;
  const std::string path = loader.ModulePath ? loader.ModulePath() : std::string();
  // Every symbol bound now: a module that does not fit this program fails here, not in a page.
  QLibrary library(ToQString(path));
  library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  const auto install = reinterpret_cast<TInstallWebEngineFunction>(library.resolve(InstallWebEngineSymbol));
  if (!install) {
    OutputDebugString("browser engine not loaded: " + FromQString(library.errorString()));
    return loader.Engine;
  }
  // The module stays loaded until the process ends (its views and profiles live as long). Its
  // factory makes the browsers from now on as well.
  OutputDebugString("browser engine loaded: " + path);
  install(&loader.Options);
  loader.Engine = SetWebBrowserFactory(nullptr);
  SetWebBrowserFactory(loader.Engine);
  return loader.Engine;
}

// A browser until the module is in: keeps its state and navigation for the engine view it makes
// on the turn after the first navigation.
class TLoadingBrowserView : public TWebBrowserView {
public:
  explicit TLoadingBrowserView(QWidget* parent) : container_(new QWidget(parent)) {
    auto* layout = new QVBoxLayout(container_);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  ~TLoadingBrowserView() override {
    engine_.reset();
    delete container_.data();
  }

  QWidget* Widget() override { return container_; }
  bool HasEngine() const override { return engine_ || !Loader().Tried || Loader().Engine; }

  void Navigate(const std::string& url) override {
    url_ = url;
    if (engine_) return engine_->Navigate(url);
    pending_ = true;
    Schedule();
  }
  void Refresh(int level) override {
    if (engine_) return engine_->Refresh(level);
    // Without the module a refresh fails as the navigation did.
    if (Loader().Tried && !url_.empty()) {
      pending_ = true;
      Schedule();
    }
  }
  void Stop() override {
    pending_ = false;
    if (engine_) engine_->Stop();
  }
  bool Offline() const override { return offline_; }
  void SetOffline(bool offline) override {
    offline_ = offline;
    if (engine_) engine_->SetOffline(offline);
  }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override {
    visible_ = visible;
    container_->setVisible(visible);
  }
  std::string LocationUrl() const override { return url_; }
  void SetLocalPageRemoteSource(const std::string& url) override {
    remoteSource_ = url;
    if (engine_) engine_->SetLocalPageRemoteSource(url);
  }

private:
  void Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, container_, [this] { SafeDispatch([this] { Turn(); }); });
  }

  void Turn() {
    scheduled_ = false;
    if (!pending_) return;
    const TWebBrowserFactory& factory = EngineFactory();
    if (!factory) return FailPending();
    engine_ = factory(container_);
    QWidget* widget = engine_->Widget();
    // The engine view keeps its last good copy by the name the page gave this browser.
    widget->setObjectName(container_->objectName());
    container_->layout()->addWidget(widget);
    engine_->OnStatusTextChange = [this](const std::string& text) {
      if (OnStatusTextChange) OnStatusTextChange(text);
    };
    engine_->OnNavigateError = [this](const std::string& url) {
      if (OnNavigateError) OnNavigateError(url);
    };
    engine_->OnDocumentComplete = [this](const std::string& url) {
      if (OnDocumentComplete) OnDocumentComplete(url);
    };
    engine_->SetOffline(offline_);
    engine_->SetLocalPageRemoteSource(remoteSource_);
    pending_ = false;
    engine_->Navigate(url_);
  }

  void FailPending() {
    pending_ = false;
    if (!notice_) {
      notice_ = new QLabel(ToQString(EngineMissingText), container_);
      notice_->setWordWrap(true);
      notice_->setAlignment(Qt::AlignCenter);
      notice_->setMargin(24);
      container_->layout()->addWidget(notice_);
    }
    QPointer<QWidget> alive = container_;
    if (OnNavigateError) OnNavigateError(url_);
    if (alive && OnDocumentComplete) OnDocumentComplete(url_);
  }

  QPointer<QWidget> container_;
  QLabel* notice_ = nullptr;
  std::unique_ptr<TWebBrowserView> engine_;
  std::string url_;
  std::string remoteSource_;
  bool offline_ = false;
  bool visible_ = true;
  bool pending_ = false;
  bool scheduled_ = false;
};

}  // namespace

void PrepareWebEngine() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The engine's views draw with OpenGL, whose compiled shaders Qt would keep in the desktop's
  // cache folder (~/.cache/qtshadercache-*): the program keeps nothing outside its own folders.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

void InstallWebEngineLoader(std::function<std::string()> modulePath, TWebEngineOptions options) {
  TLoader& loader = Loader();
  loader = TLoader();
  loader.ModulePath = std::move(modulePath);
  loader.Options = std::move(options);
  SetWebBrowserFactory([](QWidget* parent) { return std::make_unique<TLoadingBrowserView>(parent); });
}
