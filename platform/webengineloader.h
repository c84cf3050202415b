#pragma once
// The browser engine as a module of its own (quorvel-webengine.so), loaded on the message loop's
// turn after the first navigation, so that the engine's libraries cost the start nothing: the
// tray icon is up before they are read. Until then a browser is an empty area that keeps its
// navigation; once the module is in, each browser makes its engine view and hands it that
// navigation. A module that cannot be loaded fails every navigation as a failed load does (the
// navigate-error event, then document complete), so the pages fall back as for a page that
// cannot be loaded; the browser shows a German notice in place of the page.
#include <functional>
#include <string>

struct TWebEngineOptions {
  // The engine's folder; asked when the first view makes its engine (by then the program knows
  // its data folder).
  std::function<std::string()> StorageDir;
};

// The one function the module exports: installs the factory of engine views (SetWebBrowserFactory).
using TInstallWebEngineFunction = void (*)(const TWebEngineOptions* options);
constexpr char InstallWebEngineSymbol[] = "QuorvelInstallWebEngine";
// The module's file name, in the layout's module folder (TProgramLayout::ModuleDir).
constexpr char WebEngineModuleName[] = "quorvel-webengine.so";

// Before the application object is created. The engine's sandbox cannot run as root (the user
// namespaces it needs are not given to root's processes): only then is it switched off.
void PrepareWebEngine();

// Installs the factory of browsers that load the module (its full path, asked on the first
// load) and then show the engine.
void InstallWebEngineLoader(std::function<std::string()> modulePath, TWebEngineOptions options);

// The notice a browser shows where the module cannot be loaded (1252 bytes).
extern const char* const EngineMissingText;
