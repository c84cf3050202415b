#include "platform/qtapplication.h"

#include <exception>

#include "platform/application.h"

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQtApplication::notify(QObject* receiver, QEvent* event) {
  // Caught here, not by wrapping every event in SafeDispatch: this runs for every event and
  // stays free of allocations until something goes wrong.
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    SafeDispatch([&] { std::rethrow_exception(error); });
    return true;
  }
}
