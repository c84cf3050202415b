#pragma once
// A dialog of the toolkit's (message box, input query, file, font, colour or print dialog) that
// belongs to the window the user works in: placed in its show event, once the toolkit's own show
// event has given it its final size (windowplacement.h).
#include <QShowEvent>

#include "platform/windowplacement.h"

template <class Dialog>
class TOwnedDialog : public Dialog {
public:
  using Dialog::Dialog;

protected:
  void showEvent(QShowEvent* event) override {
    Dialog::showEvent(event);
    if (!event->spontaneous()) ShowOverWorkingWindow(*this);
  }
};
