#pragma once
// The open and save dialogs: a filter of "description|patterns" pairs separated by "|" (as the
// Windows common dialogs take it), a 1-based filter index, and the chosen path. The program asks
// the user with Qt's file dialog; tests install a chooser that answers instead, so no test ever
// shows the dialog.
#include <functional>
#include <string>

class QWidget;

struct TFileDialog {
  bool Save = false;
  std::string Title;
  std::string Filter;
  int FilterIndex = 1;     // in: the entry shown first; out: the one chosen
  std::string DefaultExt;  // without the dot; added to a chosen name that has none
  std::string FileName;    // in: the name proposed (may be empty); out: the chosen path (1252 text)
};

// Fills FileName and FilterIndex; false when the user cancelled.
using TFileChooser = std::function<bool(TFileDialog& dialog)>;
// Installs the chooser (nullptr: Qt's dialog) and returns the one installed before.
TFileChooser SetFileChooser(TFileChooser chooser);
// A chooser that answers with the path without asking.
TFileChooser ChooseFile(const std::string& path);

// The dialog (or the installed chooser); false when cancelled.
bool ExecuteFileDialog(TFileDialog& dialog, QWidget* parent = nullptr);
