#pragma once
// What the main window's source files share (creation and start-up, log-on and log-off, the tray
// menu); nothing outside the main window includes it.
#include <QIcon>
#include <string>

namespace MainWindowParts {

// format with its first "%s" replaced by value.
std::string FormatWith(const std::string& format, const std::string& value);
// The program's picture until the branding brings its own: a blue tile, orange for new mail.
QIcon ProgramPicture(bool newMail);

}  // namespace MainWindowParts
