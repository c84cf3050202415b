#pragma once
// The application object: the one message loop of the program, ProcessMessages and the exception
// hook through which every exception caught at a dispatch point (posted message, timer, socket or
// UI event) is reported.
#include <exception>
#include <functional>
#include <string>

class TApplication {
public:
  TApplication();
  ~TApplication();

  std::string Title;

  // Handles the events that are waiting, then returns.
  void ProcessMessages();
  // Runs the message loop until Terminate.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The hook of the main window. Without one, the exception's text is shown in an error box.
  std::function<void(std::exception_ptr)> OnException;
  void HandleException(std::exception_ptr error);

private:
  bool terminated_ = false;
};

// The program's one application object; set while a TApplication lives.
extern TApplication* Application;

// Calls the function; any exception goes to Application->HandleException instead of further up.
// Every place where the event loop calls into the program goes through this.
void SafeDispatch(const std::function<void()>& call);

// The text an exception shows (its message, or a generic one for non-program exceptions).
std::string ExceptionText(std::exception_ptr error);
