#include <QApplication>

#include "platform/application.h"
#include "platform/qtmessagebox.h"
#include "platform/qtext.h"

int main(int argc, char* argv[]) {
  QApplication qtApp(argc, argv);
  TApplication application;
  TQtMessageBoxBackend boxes;
  SetMessageBoxBackend(&boxes);
  application.Title = "Quorvel";
  QApplication::setApplicationName(ToQString(application.Title));
  // The main window and everything it creates come with the start-up; until then the program
  // starts and ends here.
  SetMessageBoxBackend(nullptr);
  return 0;
}
