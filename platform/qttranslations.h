#pragma once
// The program speaks German; Qt's own dialogs (the file chooser, the print dialog, the standard
// buttons) take their texts from Qt's German translation where the desktop has it installed.
class QCoreApplication;

// Loads Qt's German texts into the application; false where they are not installed (Qt's
// dialogs then stay English, everything of the program's own is German anyway).
bool InstallQtTranslations(QCoreApplication& application);
