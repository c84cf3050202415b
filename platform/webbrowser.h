#pragma once
// The embedded web browser control as the pages see it: navigate, refresh, stop, the Offline
// and Visible properties and the status-text, navigate-error and document-complete events. The
// program installs the view over the web engine (platform/webengineview.h) as the factory; the
// view without an engine, an empty area that loads nothing, serves the tests that want none.
#include <functional>
#include <memory>
#include <string>

class QWidget;

// Refresh levels: a normal refresh, and one that fetches everything again.
constexpr int REFRESH_NORMAL = 0;
constexpr int REFRESH_COMPLETELY = 3;

class TWebBrowserView {
public:
  virtual ~TWebBrowserView() = default;

  // The control's window, a child of the parent it was created for.
  virtual QWidget* Widget() = 0;
  // False for the view without an engine (nothing is ever loaded).
  virtual bool HasEngine() const = 0;

  virtual void Navigate(const std::string& url) = 0;
  virtual void Refresh(int level) = 0;
  virtual void Stop() = 0;
  // Offline: nothing is fetched; the view shows the last copy of its address's page that loaded
  // well (or a page saying that it needs a connection).
  virtual bool Offline() const = 0;
  virtual void SetOffline(bool offline) = 0;
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // The address of the last navigation.
  virtual std::string LocationUrl() const = 0;
  // A page from a local file may load this one remote address (a script it names) and nothing
  // else from the network; empty: a local page loads nothing remote.
  virtual void SetLocalPageRemoteSource(const std::string& url) = 0;

  std::function<void(const std::string& text)> OnStatusTextChange;
  // A navigation failed (no connection, refused, an error answer of the server); the document
  // complete of the failed navigation follows.
  std::function<void(const std::string& url)> OnNavigateError;
  std::function<void(const std::string& url)> OnDocumentComplete;
};

// A view for the parent from the installed factory, else the one without an engine.
std::unique_ptr<TWebBrowserView> CreateWebBrowserView(QWidget* parent);

using TWebBrowserFactory = std::function<std::unique_ptr<TWebBrowserView>(QWidget* parent)>;
// Installs the factory (nullptr: the view without an engine); returns the one installed before.
TWebBrowserFactory SetWebBrowserFactory(TWebBrowserFactory factory);
