// Fixed-size forms shown offscreen: each is fixed at the size of its content, so that the window
// manager draws no resize strip under it, every control lies whole in the client area, and a form
// of placed controls keeps below them the margin it keeps above them (no strip cut off, none left
// empty). Laid-out forms of each kind and the forms of placed controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <functional>
#include <memory>

#include "platform/form.h"
#include "ui/account/formaskforaddrbooksaving.h"
#include "ui/account/formconfirmregistration.h"
#include "ui/account/formcontactproperties.h"
#include "ui/account/formeditemailaccount.h"
#include "ui/account/formentercreditcode.h"
#include "ui/account/formnewversion.h"
#include "ui/account/formupdateprogress.h"
#include "ui/account/formuserlogin.h"
#include "ui/main/formprogress.h"
#include "ui/main/formwelcome.h"
#include "ui/messaging/formnewevent.h"
#include "ui/messaging/formsenderrors.h"

namespace {

template <class Form>
std::unique_ptr<TForm> Make() {
  return std::make_unique<Form>();
}

struct FormCase {
  const char* name;
  std::function<std::unique_ptr<TForm>()> make;
};

const FormCase kForms[] = {
    {"mail account", Make<TFormEditEMailAccount>},
    {"registration code", Make<TFormConfirmRegistration>},
    {"contact", Make<TFormContactProperties>},
    {"credit code", Make<TFormEnterCreditCode>},
    {"address book backup question", Make<TFormAskForAddrBookSaving>},
    {"send errors", Make<TFormSendErrors>},
    {"reminder event", Make<TFormNewEvent>},
    {"log-in", Make<TFormUserLogin>},
    {"new version", Make<TFormNewVersion>},
    {"update progress", Make<TFormUpdateProgress>},
    {"progress", Make<TFormProgress>},
    {"welcome guide", Make<TFormWelcome>},
};

TEST(FixedFormSizeTest, EachFormHoldsItsWholeContentAndNoMore) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TForm> form = c.make();
    form->show();
    QApplication::processEvents();
    const QRect client = form->rect();
    EXPECT_EQ(form->minimumSize(), form->size()) << "fixed";
    EXPECT_EQ(form->maximumSize(), form->size()) << "fixed";
    int top = client.height(), bottom = 0;
    for (const QWidget* w : form->findChildren<QWidget*>()) {
      if (w->isWindow() || !w->isVisibleTo(form.get())) continue;
      const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
      EXPECT_TRUE(client.contains(r)) << w->metaObject()->className() << " at " << r.x() << "," << r.y() << " "
                                      << r.width() << "x" << r.height() << " in " << client.width() << "x"
                                      << client.height();
      if (w->parentWidget() != form.get()) continue;
      top = std::min(top, r.top());
      bottom = std::max(bottom, r.bottom() + 1);
    }
    if (const QLayout* layout = form->layout()) {
      EXPECT_GE(form->height(), layout->totalMinimumSize().height());
      EXPECT_GE(form->width(), layout->totalMinimumSize().width());
    } else {
      EXPECT_EQ(client.height() - bottom, top) << "the margin below the content is the one above it";
    }
    form->hide();
  }
}

}  // namespace
