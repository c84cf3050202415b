#include "platform/webengineview.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/application.h"
#include "platform/atomicfile.h"
#include "platform/qtext.h"
#include "platform/startutil.h"
#include "platform/webbrowser.h"

const char* const NeedsConnectionText =
    "Diese Seite wird aus dem Internet geladen und braucht dazu eine Verbindung. Sobald Ihr Computer "
    "wieder online ist, erscheint sie hier.";

namespace {

// The engine's code for a navigation that a newer one (or a stop) replaced: no failure.
constexpr int AbortedLoad = -3;

TWebEngineOptions& Options() {
  static TWebEngineOptions options;
  return options;
}

QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// A profile that keeps its storage in the folder from the moment it is made. Qt (before 6.8) takes
// no path up front: a named profile starts in the application's data location
// ($XDG_DATA_HOME/<application>/QtWebEngine/<name>) and writes its settings there at once, and
// moving it on writes them there once more. So the data location is the engine's folder while the
// profile is made, and the profile keeps the path it started with. The storage of earlier
// versions ("storage" in the folder) moves there.
QWebEngineProfile* StoredProfile(const std::string& dir) {
  const QString name = QStringLiteral("quorvel");
  const bool dataHomeSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
  const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(PathText(dir)));
  const QString storage =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/QtWebEngine/") + name;
  const std::filesystem::path storagePath(QFile::encodeName(storage).toStdString());
  std::error_code error;
  if (!std::filesystem::exists(storagePath, error) && std::filesystem::is_directory(dir + "/storage", error)) {
    std::filesystem::create_directories(storagePath.parent_path(), error);
    std::filesystem::rename(dir + "/storage", storagePath, error);
  }
  auto* profile = new QWebEngineProfile(name, qApp);
  profile->setPersistentStoragePath(storage);
  if (dataHomeSet) {
    qputenv("XDG_DATA_HOME", dataHome);
  } else {
    qunsetenv("XDG_DATA_HOME");
  }
  return profile;
}

// One profile per storage folder, alive until the application ends (the pages go before it).
// Without a folder the profile keeps nothing on disk.
QWebEngineProfile* ProfileFor(const std::string& dir) {
  static std::map<std::string, QWebEngineProfile*> profiles;
  QWebEngineProfile*& profile = profiles[dir];
  if (!profile && dir.empty()) {
    profile = new QWebEngineProfile(qApp);
    profile->setSpellCheckEnabled(false);
  } else if (!profile) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    profile = StoredProfile(std::filesystem::absolute(dir, error).string());
    profile->setCachePath(PathText(dir + "/cache"));
    profile->setDownloadPath(PathText(dir + "/downloads"));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setSpellCheckEnabled(false);
  }
  return profile;
}

// An address, or the path of a local file.
QUrl AddressUrl(const std::string& address) {
  const QString text = ToQString(address);
  return text.startsWith('/') ? QUrl::fromLocalFile(PathText(address)) : QUrl(text);
}

bool IsLocalScheme(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == "file" || scheme == "data" || scheme == "about" || scheme == "blob" || scheme == "qrc";
}

// The addresses a page may hand to the user's browser or mail program; a page's other addresses
// (files, data, other schemes) are never passed on to the desktop.
bool OpensOutside(const QUrl& url) {
  const QString scheme = url.scheme();
  return scheme == "http" || scheme == "https" || scheme == "mailto";
}

bool SameSite(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

// What a page may fetch: nothing remote while offline; from a local page only the one allowed
// address.
class TRequestGuard : public QWebEngineUrlRequestInterceptor {
public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    if (IsLocalScheme(url)) return;
    if (Offline) {
      info.block(true);
      return;
    }
    const bool fromLocalPage = info.firstPartyUrl().isLocalFile() || info.initiator().scheme() == "file";
    if (fromLocalPage && (RemoteSource.isEmpty() || url != QUrl(RemoteSource))) info.block(true);
  }
  std::atomic<bool> Offline{false};
  QString RemoteSource;
};

// A page that sends links leaving the view's host to the user's browser, and tells the view when
// it leaves the page the view loaded for one of its own (a link, a form, the history).
class TEnginePage : public QWebEnginePage {
public:
  TEnginePage(QWebEngineProfile* profile, QObject* parent, std::function<QUrl()> home, std::function<void()> followed)
      : QWebEnginePage(profile, parent), home_(std::move(home)), followed_(std::move(followed)) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (type == NavigationTypeLinkClicked && isMainFrame && !SameSite(url, home_())) {
      if (OpensOutside(url)) OpenUrl(FromQString(url.toString()));
      return false;
    }
    // The engine would hand an address of any other scheme to the desktop's handler for it.
    const bool accepted = url.scheme() == "http" || url.scheme() == "https" || IsLocalScheme(url);
    // A load the view started arrives as typed; a server's redirect and a reload go on with
    // whichever page they continue.
    if (accepted && isMainFrame && type != NavigationTypeTyped && type != NavigationTypeRedirect &&
        type != NavigationTypeReload)
      followed_();
    return accepted;
  }
  // A link that asks for a window of its own opens in the user's browser (scripts open none).
  QWebEnginePage* createWindow(WebWindowType) override {
    auto* catcher = new TLinkCatcher(profile(), this);
    return catcher;
  }

private:
  class TLinkCatcher : public QWebEnginePage {
  public:
    TLinkCatcher(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
      if (OpensOutside(url)) OpenUrl(FromQString(url.toString()));
      deleteLater();
      return false;
    }
  };
  std::function<QUrl()> home_;
  std::function<void()> followed_;
};

QString NeedsConnectionPage() {
  return QStringLiteral(
             "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>Keine Verbindung</title>"
             "<style>body{font-family:Tahoma,Verdana,sans-serif;font-size:13px;color:#222;background:#fff;margin:24px}"
             "h1{font-size:16px;color:#1d6fa5}</style></head><body><h1>Keine Verbindung zum Internet</h1><p>") +
         ToQString(NeedsConnectionText).toHtmlEscaped() + QStringLiteral("</p></body></html>");
}

class TWebEngineBrowserView : public TWebBrowserView {
public:
  explicit TWebEngineBrowserView(QWidget* parent) : container_(new QWidget(parent)) {
    auto* layout = new QVBoxLayout(container_);
    layout->setContentsMargins(0, 0, 0, 0);
    guard_ = new TRequestGuard(container_);
  }
  ~TWebEngineBrowserView() override {
    // The view takes its page with it; nothing the page still reports reaches this object.
    if (page_) QObject::disconnect(page_, nullptr, container_, nullptr);
    delete container_.data();
  }

  QWidget* Widget() override { return container_; }
  bool HasEngine() const override { return true; }

  void Navigate(const std::string& url) override {
    url_ = url;
    pending_ = true;
    if (!page_) return ScheduleEngine();
    Load();
  }
  void Refresh(int level) override {
    if (!page_) return;
    if (offline_) return ShowCopy();
    if (showingCopy_ || page_->url().isEmpty()) return Load();
    page_->triggerAction(level == REFRESH_COMPLETELY ? QWebEnginePage::ReloadAndBypassCache : QWebEnginePage::Reload);
  }
  void Stop() override {
    pending_ = false;
    if (page_) page_->triggerAction(QWebEnginePage::Stop);
  }
  bool Offline() const override { return offline_; }
  void SetOffline(bool offline) override {
    offline_ = offline;
    guard_->Offline = offline;
  }
  bool Visible() const override { return visible_; }
  void SetVisible(bool visible) override {
    visible_ = visible;
    container_->setVisible(visible);
  }
  std::string LocationUrl() const override { return url_; }
  void SetLocalPageRemoteSource(const std::string& url) override {
    guard_->RemoteSource = ToQString(url);
    if (page_) page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !url.empty());
  }

private:
  void ScheduleEngine() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, container_, [this] { SafeDispatch([this] { MakeEngine(); }); });
  }

  void MakeEngine() {
    if (page_) return;
    const std::string dir = Options().StorageDir ? Options().StorageDir() : std::string();
    storage_ = dir;
    auto* view = new QWebEngineView(container_);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    page_ = new TEnginePage(ProfileFor(storage_), view, [this] { return AddressUrl(url_); },
                            [this] { ownPage_ = false; });
    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !guard_->RemoteSource.isEmpty());
    page_->setUrlRequestInterceptor(guard_);
    view->setPage(page_);
    container_->layout()->addWidget(view);
    QObject::connect(page_, &QWebEnginePage::loadingChanged, container_,
                     [this](const QWebEngineLoadingInfo& info) { SafeDispatch([&] { LoadingChanged(info); }); });
    QObject::connect(page_, &QWebEnginePage::linkHovered, container_, [this](const QString& link) {
      if (OnStatusTextChange) SafeDispatch([&] { OnStatusTextChange(FromQString(link)); });
    });
    if (pending_) Load();
  }

  void Load() {
    pending_ = false;
    if (offline_) return ShowCopy();
    showingCopy_ = false;
    ownPage_ = true;
    page_->load(AddressUrl(url_));
  }

  // Empty where the view has no storage folder: it keeps no copies then.
  std::string CopyPath() const {
    if (storage_.empty()) return {};
    std::string name = FromQString(container_->objectName());
    if (name.empty()) name = "browser";
    return storage_ + "/pages/" + name + ".html";
  }

  // The last good copy: its address on the first line, then the page.
  void ShowCopy() {
    showingCopy_ = true;
    const std::string copy = CopyPath();
    std::string bytes;
    if (!copy.empty() && ReadWholeFile(copy, bytes)) {
      const auto newline = bytes.find('\n');
      if (newline != std::string::npos) {
        const QUrl base(QString::fromUtf8(bytes.data(), static_cast<int>(newline)));
        page_->setHtml(QString::fromUtf8(bytes.data() + newline + 1, static_cast<int>(bytes.size() - newline - 1)), base);
        return;
      }
    }
    // A local page needs no connection of its own (what it would fetch stays blocked).
    const QUrl address = AddressUrl(url_);
    if (address.isLocalFile()) return page_->load(address);
    page_->setHtml(NeedsConnectionPage());
  }

  void KeepCopy() {
    const QUrl address = page_->url();
    const std::string path = CopyPath();
    if (path.empty()) return;
    QPointer<QWidget> alive = container_;
    page_->toHtml([alive, address, path](const QString& html) {
      if (!alive || html.isEmpty()) return;
      std::error_code error;
      std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
      WriteFileAtomically(path, (address.toString() + "\n" + html).toStdString(), 0600);
    });
  }

  void LoadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus ||
        info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
      return;
    const bool failed = info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
    if (failed && info.errorCode() == AbortedLoad && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain)
      return;
    if (showingCopy_) {
      if (OnDocumentComplete) OnDocumentComplete(url_);
      return;
    }
    if (failed) {
      if (OnNavigateError) OnNavigateError(url_);
    } else if (ownPage_) {
      // Only the page at the view's own address is its copy: offline, a page reached by a link
      // would stand in for it.
      KeepCopy();
    }
    if (OnDocumentComplete) OnDocumentComplete(url_);
  }

  QPointer<QWidget> container_;
  TRequestGuard* guard_ = nullptr;
  QPointer<TEnginePage> page_;
  std::string storage_;
  std::string url_;
  bool offline_ = false;
  bool visible_ = true;
  bool pending_ = false;
  bool scheduled_ = false;
  bool showingCopy_ = false;
  bool ownPage_ = false;  // the page shown is the one the view loaded, not one a link led to
};

}  // namespace

void InstallWebEngineBrowser(TWebEngineOptions options) {
  Options() = std::move(options);
  SetWebBrowserFactory([](QWidget* parent) { return std::make_unique<TWebEngineBrowserView>(parent); });
}
