/*
 * Turns exceptions from writes that failed into German reports for the user. FileNotWritten finds
 * the file an exception names, SaveFailureText and the wrappers build the text around it, and
 * Report sends each text to the trace and, when one is installed, to the message box. The wrappers
 * catch only the settings-file or registry exception; any other exception passes through them to
 * the caller.
 */
#include "foundation/savefailure.h"

#include <string_view>

#include "foundation/appparam.h"
#include "foundation/msgbox.h"
#include "foundation/trace.h"
#include "platform/inifile.h"
#include "platform/productname.h"
#include "platform/registry.h"
#include "platform/tablefilewrite.h"

// Rethrowing is how the exception's type is told apart; a null pointer throws nothing and gives an
// empty name.
std::string FileNotWritten(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const EIniFileException& e) {
    // Its message is the fixed text and the file name.
    constexpr std::string_view prefix = "Unable to write to ";
    // The fixed lead is cut only when the message starts with it, so "Unable to write to x.ini"
    // gives "x.ini" and any other message comes back whole.
    return e.Message.rfind(prefix, 0) == 0 ? e.Message.substr(prefix.size()) : e.Message;
  } catch (const EDBClientWrite& e) {
    return e.FileName;
  } catch (...) {
  }
  return {};
}

std::string FileNotWrittenText(const std::string& fileName) {
  return "Die Datei \"" + fileName + "\" kann nicht geschrieben werden (schreibgesch\xFCtzt oder kein Zugriff).";
}

std::string SaveFailureText(std::exception_ptr error, const std::string& what) {
  const std::string file = FileNotWritten(error);
  // No name means no report. Past this check the pointer is not null, so the rethrow below always
  // throws.
  if (file.empty()) return {};
  bool settings = false;
  try {
    std::rethrow_exception(error);
  } catch (const EIniFileException&) {
    settings = true;
  } catch (...) {
  }
  // A caller's what wins; otherwise the kind of exception picks between the settings and the
  // changed data.
  const std::string subject = !what.empty() ? what : settings ? "die Einstellungen" : "die ge\xE4nderten Daten";
  return "Nicht gespeichert: " + subject + ".\n\n" + FileNotWrittenText(file) + "\n\n" +
         (settings ? "Die Einstellungen gelten, bis der Quorvel beendet wird, und werden beim n\xE4" "chsten Speichern "
                     "in die Datei geschrieben."
                   : "Die \xC4nderung gilt, bis der Quorvel beendet wird, und wird beim n\xE4" "chsten Speichern dieser "
                     "Daten in die Datei geschrieben.");
}

namespace {

void Report(const std::string& text) {
  Trace(text);
  // Without a message box the report reaches only the trace.
  if (MsgBox) MsgBox->ErrorText(text);
}

}  // namespace

bool SaveSettingsOrReport(const std::string& what) {
  try {
    AppParam->Save();
    return true;
  } catch (const EIniFileException&) {
    // current_exception is valid only inside the catch block, so the text is built here.
    Report(SaveFailureText(std::current_exception(), what));
  }
  return false;
}

bool SaveSettingsOrTakeBack(const std::string& notDone, const std::function<void()>& takeBack) {
  try {
    AppParam->Save();
    return true;
  } catch (const EIniFileException&) {
    // The name is read while the caught exception is current; takeBack then runs before the
    // report, so memory and screen are restored before the message appears.
    const std::string file = FileNotWritten(std::current_exception());
    takeBack();
    Report(notDone + "\n\n" + FileNotWrittenText(file));
  }
  return false;
}

bool SetAutostartOrReport(bool on) {
  try {
    AppParam->SetAutostart(on);
    return true;
  } catch (const ERegistryException& e) {
    Trace(std::string("auto-start entry: ") + e.what());
    // The file named in the report comes from the product's entry path, not from the exception,
    // whose text goes only to the trace.
    const std::string file = AutostartEntryFile(ProductName);
    Report(on ? "Der Quorvel wird nicht automatisch gestartet.\n\n" + FileNotWrittenText(file)
              : "Der Quorvel wird weiterhin automatisch gestartet.\n\nDie Datei \"" + file +
                    "\" kann nicht gel\xF6scht werden (schreibgesch\xFCtzt oder kein Zugriff).");
  }
  return false;
}
