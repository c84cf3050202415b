#pragma once
// The browser control over Qt WebEngine. Each view makes its engine on the message loop's turn
// after its first navigation, so that building the windows and showing the tray icon never wait
// for the engine. The engine's profile, cache and storage live in a folder of the program's data
// folder, never in a shared default profile; without that folder the engine keeps nothing on disk
// (a profile off the record, and no copies of pages).
//
// What the control's users rely on:
// - A failed navigation (no connection, refused, an error answer of the server) raises the
//   navigate-error event and then document complete; the engine's own error page is never shown.
// - The page at the view's address (its last navigation) is kept, each time it loads well, as
//   the view's last good copy (by the view's object name, in the storage folder); a page that a
//   link, a form or the history led to from there is never kept. Offline nothing is fetched: a
//   navigation or refresh shows that copy, else a local page as it is, else a short German page
//   saying that the page needs a connection.
// - A link that leaves the host of the view's address opens in the user's own browser
//   (OpenUrl); links within the host stay in the view. Only http, https and mailto addresses
//   are handed on (others are ignored), and a script opens no windows.
// - A page from a local file loads nothing from the network but the one address the view allows
//   (SetLocalPageRemoteSource).
//
// The program loads this as a module once its tray icon is up (platform/webengineloader.h); the
// tests that want the engine link it and install it directly.
#include "platform/webengineloader.h"

// Installs the factory of engine views (SetWebBrowserFactory).
void InstallWebEngineBrowser(TWebEngineOptions options);

// The text of the page shown offline where no copy was kept yet (1252 bytes).
extern const char* const NeedsConnectionText;
