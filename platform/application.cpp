/*
 * Keeps the global Application pointer on the living application object and routes exceptions
 * caught at dispatch points to it. SafeDispatch runs a call and passes anything it throws to
 * HandleException. HandleException tries the OnException hook first, then a message box backend,
 * then standard error. ExceptionText turns any exception_ptr into its text.
 */
#include "platform/application.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <cstdio>

#include "platform/exception.h"
#include "platform/messageboxbackend.h"

TApplication* Application = nullptr;

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
  // The pointer is cleared only if it still names this object, so destroying an older application
  // object leaves a newer one registered.
  if (Application == this) Application = nullptr;
}

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Run() {
  // A Terminate that came before Run keeps the loop from starting.
  if (terminated_) return;
  QCoreApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

void TApplication::HandleException(std::exception_ptr error) {
  try {
    if (OnException) {
      OnException(error);
      return;
    }
    const std::string text = ExceptionText(error);
    if (TMessageBoxBackend* boxes = MessageBoxBackend())
      boxes->MessageBox(text, Title, MB_OK | MB_ICONERROR);
    else
      std::fprintf(stderr, "%s\n", text.c_str());
  } catch (...) {
    // The hook itself failed: nothing may reach the event loop.
    std::fprintf(stderr, "exception in the exception hook\n");
  }
}

void SafeDispatch(const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    if (Application)
      Application->HandleException(std::current_exception());
    else
      std::fprintf(stderr, "%s\n", ExceptionText(std::current_exception()).c_str());
  }
}

std::string ExceptionText(std::exception_ptr error) {
  try {
    // A null pointer skips the rethrow and gets the generic text, as does an exception not derived
    // from std::exception.
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "Unbekannte Ausnahme";
}
