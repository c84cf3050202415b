#pragma once
// The save dialog: where a page writes a file it was asked to save. The program asks the user with
// Qt's file dialog; tests install a chooser that names the file instead (SetSaveChooser), so no
// test ever shows the dialog.
#include <functional>
#include <string>

struct TSaveDialogOptions {
  std::string Title;       // 1252
  std::string Filter;      // Qt's form: "Textdateien (*.txt)"
  std::string DefaultExt;  // without the dot; added to a chosen name that has none
  std::string FileName;    // proposed before, chosen after (local file name)
};

// Fills in FileName; false when the user cancelled.
using TSaveChooser = std::function<bool(TSaveDialogOptions& options)>;
// Installs the chooser (nullptr: Qt's dialog) and returns the one installed before.
TSaveChooser SetSaveChooser(TSaveChooser chooser);
// A chooser that answers with the path without asking.
TSaveChooser SaveToFile(const std::string& path);

// The dialog (or the installed chooser); false when cancelled.
bool ExecuteSaveDialog(TSaveDialogOptions& options);
