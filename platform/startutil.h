#pragma once
// Opening a web page in the user's browser and starting a program. This desktop has no browser
// conversation to drive: a page goes to the desktop's opener (xdg-open), which hands it to the
// user's chosen browser. Neither ever goes through a shell: the address or path is passed as one
// argument, so its characters are never read as shell syntax.
//
// Tests put their own opener and starter in place (SetUrlOpener, SetProgramStarter), so that no
// test opens a real browser.
#include <functional>
#include <string>

// Opens the address; never raises. A page that cannot be opened (no opener, or the opener gave
// up on it, which may be learnt only later) goes to the handler of SetUrlNotOpenedHandler.
void OpenUrl(const std::string& url);
// Starts the executable (a path; no search of PATH for a name with "/") as a separate process in
// the caller's environment and directory, without waiting for it. True when it was started.
bool RunProgram(const std::string& path);

// The program of the command that opens files of the extension (without dot) in the classes root
// of the registry, without quotes and arguments; "" when there is none. Keys are only opened.
std::string GetAssocCommand(const std::string& extension);

// The desktop's own ways. DesktopOpenUrl refuses an empty address and one that begins with "-"
// (the opener would read it as one of its options); true when the opener was started. An opener
// that ends with a failure (no browser on this desktop) is reported to the not-opened handler
// when it ends, on the thread of the caller's event loop.
bool DesktopOpenUrl(const std::string& url);
bool DesktopStartProgram(const std::string& path);

// True when the page (the program) was handed over.
using TUrlOpener = std::function<bool(const std::string& url)>;
using TProgramStarter = std::function<bool(const std::string& path)>;
// Each installs its function (nullptr: the desktop's own) and returns the one installed before.
TUrlOpener SetUrlOpener(TUrlOpener opener);
TProgramStarter SetProgramStarter(TProgramStarter starter);

// Told the address of a page that could not be opened (the program shows it to the user, who can
// then open it by hand). Returns the handler installed before; none: only a debug line.
using TUrlNotOpened = std::function<void(const std::string& url)>;
TUrlNotOpened SetUrlNotOpenedHandler(TUrlNotOpened handler);
