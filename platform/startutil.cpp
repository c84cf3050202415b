#include "platform/startutil.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>

#include "platform/application.h"
#include "platform/debugoutput.h"
#include "platform/qtext.h"
#include "platform/registry.h"

namespace {

TUrlOpener& UrlOpener() {
  static TUrlOpener opener;
  return opener;
}

TProgramStarter& ProgramStarter() {
  static TProgramStarter starter;
  return starter;
}

TUrlNotOpened& UrlNotOpened() {
  static TUrlNotOpened handler;
  return handler;
}

void ReportNotOpened(const std::string& url) {
  OutputDebugString("OpenUrl: the desktop did not open " + url);
  if (const TUrlNotOpened handler = UrlNotOpened()) SafeDispatch([&] { handler(url); });
}

// The default value of the key below the classes root, "" when the key cannot be opened.
bool ReadClassesDefault(const std::string& key, std::string& value) {
  TRegistry registry;
  registry.RootKey = HKEY_CLASSES_ROOT;
  if (!registry.OpenKey(key, false)) return false;
  try {
    value = registry.ReadString("");
  } catch (const ERegistryException&) {
    value.clear();  // a default value that is no string names no program
  }
  registry.CloseKey();
  return true;
}

// The program path of an open command: what stands before the first "%", without the quotes
// around a quoted path and without anything after it.
std::string ProgramOfCommand(std::string command) {
  command = command.substr(0, command.find('%'));
  if (!command.empty() && command.front() == '"') command.erase(0, 1);
  command = command.substr(0, command.find('"'));
  while (!command.empty() && static_cast<unsigned char>(command.back()) <= ' ') command.pop_back();
  return command;
}

}  // namespace

std::string GetAssocCommand(const std::string& extension) {
  std::string command;
  if (!ReadClassesDefault("." + extension + "\\shell\\open\\command", command)) {
    std::string fileType;
    if (ReadClassesDefault("." + extension, fileType) && !fileType.empty())
      ReadClassesDefault(fileType + "\\shell\\open\\command", command);
  }
  return ProgramOfCommand(command);
}

bool DesktopOpenUrl(const std::string& url) {
  if (url.empty() || url.front() == '-') return false;
  // Not detached: the opener's exit status is the only word that no browser took the page. The
  // process object is never freed while the opener runs (freeing it would end the opener, and
  // with it a browser the opener waits for); it goes once the opener has ended.
  auto* opener = new QProcess();
  opener->setProgram(QStringLiteral("xdg-open"));
  opener->setArguments(QStringList{ToQString(url)});
  opener->setStandardOutputFile(QProcess::nullDevice());
  opener->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(opener, &QProcess::finished, opener, [opener, url](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) ReportNotOpened(url);
    opener->deleteLater();
  });
  opener->start();
  if (!opener->waitForStarted()) {
    delete opener;
    return false;
  }
  return true;
}

bool DesktopStartProgram(const std::string& path) {
  if (path.empty()) return false;
  // A path holds the file system's own bytes.
  return QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(path)), QStringList{});
}

void OpenUrl(const std::string& url) {
  bool opened = false;
  try {
    const TUrlOpener& opener = UrlOpener();
    opened = opener ? opener(url) : DesktopOpenUrl(url);
  } catch (...) {
    // Whatever went wrong, the caller goes on; the user learns that the page did not open.
  }
  if (!opened) ReportNotOpened(url);
}

bool RunProgram(const std::string& path) {
  const TProgramStarter& starter = ProgramStarter();
  return starter ? starter(path) : DesktopStartProgram(path);
}

TUrlOpener SetUrlOpener(TUrlOpener opener) { return std::exchange(UrlOpener(), std::move(opener)); }

TProgramStarter SetProgramStarter(TProgramStarter starter) {
  return std::exchange(ProgramStarter(), std::move(starter));
}

TUrlNotOpened SetUrlNotOpenedHandler(TUrlNotOpened handler) {
  return std::exchange(UrlNotOpened(), std::move(handler));
}
