#include <QApplication>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/programlayout.h"
#include "platform/qtapplication.h"
#include "platform/qtext.h"
#include "platform/qtmessagebox.h"
#include "platform/qttranslations.h"
#ifndef QV_WITHOUT_WEB_ENGINE
#include "foundation/datacollection.h"
#include "platform/webengineloader.h"
#endif
#include "ui/account/accountpages.h"
#include "ui/main/formquorvel.h"
#include "ui/messaging/messagingpages.h"

int main(int argc, char* argv[]) {
#ifndef QV_WITHOUT_WEB_ENGINE
  PrepareWebEngine();
#endif
  TQtApplication qtApp(argc, argv);
  // The program lives in the tray: hiding its last window must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallQtTranslations(qtApp);
  TApplication application;
  TQtMessageBoxBackend boxes;
  SetMessageBoxBackend(&boxes);
  application.Title = "Quorvel";
  QApplication::setApplicationName(ToQString(application.Title));
  // The menu entry (app/desktop/quorvel.desktop) whose icon the desktop shows for the windows.
  QGuiApplication::setDesktopFileName("quorvel");

  const std::string programFile = argc > 0 ? RunningProgramFile(argv[0]) : RunningProgramFile();
#ifndef QV_WITHOUT_WEB_ENGINE
  // The start page, the help and the news ticker; the engine's module is loaded once the tray
  // icon is up, and keeps its profile in the program's data folder.
  InstallWebEngineLoader(
      [programFile] { return ProgramLayoutFor(programFile).ModuleDir + "/" + WebEngineModuleName; },
      {[] { return DataCollection ? DataCollection->DataDir + "/webengine" : std::string(); }});
#endif
  InstallMessagingPages();
  InstallAccountPages();
  TStartEnvironment environment;
  for (int i = 0; i < argc; ++i) environment.Arguments.emplace_back(argv[i]);
  environment.ProgramFileName = programFile;
  {
    TQuorvelProgram program(environment);
    try {
      application.Run();
    } catch (...) {
      // The framework's own display of what escaped the loop; the program still ends normally.
      application.OnException = nullptr;
      application.HandleException(std::current_exception());
    }
  }
  SetMessageBoxBackend(nullptr);
  return 0;
}
