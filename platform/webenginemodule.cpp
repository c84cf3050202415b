// The entry of the browser engine's module (quorvel-webengine.so), which the program loads once
// its tray icon is up (platform/webengineloader.h). Everything else the module calls of the
// program's own code is bound to the program's copy, so there is one factory, one application.
#include "platform/webengineloader.h"
#include "platform/webengineview.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) void QuorvelInstallWebEngine(const TWebEngineOptions* options) {
  InstallWebEngineBrowser(*options);
}

static_assert(std::is_same_v<decltype(&QuorvelInstallWebEngine), TInstallWebEngineFunction>);
