#pragma once
// Qt's application object as the program and its tests create it. Every event Qt delivers (input,
// timers, sockets, posted events, and the event filters and handlers they reach) is delivered as
// SafeDispatch would: an exception a handler lets out goes to the exception hook at that event and
// never reaches Qt's event loop, whatever the nesting of modal loops. It is the net under the
// handlers; signals are connected with OnSignal (platform/safeconnect.h), which catches at the
// handler itself, before the exception could pass Qt's own code.
#include <QApplication>

class TQtApplication : public QApplication {
public:
  TQtApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
