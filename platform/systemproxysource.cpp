/*
 * Answers proxy questions for TDesktopProxySource: environment variables come straight from the
 * process, and GNOME settings come from running "gsettings get" under a time limit.
 */
#include "platform/systemproxysource.h"

#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>

namespace {
// gsettings answers from the settings database at once; a hanging tool must not hold the window.
constexpr int GSettingsTimeoutMs = 2000;
}  // namespace

std::string TSystemProxySource::Environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // An unset variable and an empty one both give "".
  return value ? std::string(value) : std::string();
}

std::string TSystemProxySource::GSettings(const std::string& schema, const std::string& key) {
  const QString program = QStandardPaths::findExecutable("gsettings");
  if (program.isEmpty()) return {};
  QProcess process;
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start(program, {"get", QString::fromStdString(schema), QString::fromStdString(key)});
  // On timeout the tool is killed and waited for again. Every failure, including a non-zero exit
  // for an unknown schema or key, yields "".
  if (!process.waitForFinished(GSettingsTimeoutMs)) {
    process.kill();
    process.waitForFinished(GSettingsTimeoutMs);
    return {};
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
  // The printed value is returned as the tool prints it, trimmed of surrounding whitespace such as
  // the newline.
  return process.readAllStandardOutput().trimmed().toStdString();
}
