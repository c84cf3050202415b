#pragma once
// How a save that did not reach its file is told to the user: in German, naming the file and what
// was not saved. Both the settings file and the table files are replaced whole or not at all, so
// after such a failure the file holds what it held before and memory holds the change.
#include <exception>
#include <functional>
#include <string>

// The file an exception says could not be written (the settings file or a table file); empty
// for any other exception.
std::string FileNotWritten(std::exception_ptr error);
// "Die Datei ... kann nicht geschrieben werden ...": the sentence every report below uses.
std::string FileNotWrittenText(const std::string& fileName);
// The whole report for an exception FileNotWritten knows; empty for any other. what names what
// was not saved; empty: said from the kind of file.
std::string SaveFailureText(std::exception_ptr error, const std::string& what = "");
// Saves the settings. A file that cannot be written is reported with what; the settings stay
// in memory (in effect for this run) and reach the file with the next Save. False then.
bool SaveSettingsOrReport(const std::string& what);
// Saves the settings for a change that is whole only with them in the file: when the file cannot
// be written, takeBack restores memory and screen, and the report is notDone followed by the
// file's sentence. False then.
bool SaveSettingsOrTakeBack(const std::string& notDone, const std::function<void()>& takeBack);
// Switches the start at log-on (TAppParam::SetAutostart). An entry that cannot be written or
// removed is reported, naming the file; bAutostart keeps telling the entry's state. False then.
bool SetAutostartOrReport(bool on);
