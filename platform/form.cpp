#include "platform/form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLayout>
#include <QShowEvent>
#include <algorithm>

#include "platform/contentsize.h"
#include "platform/titlewidth.h"
#include "platform/windowplacement.h"

namespace {

struct HookState {
  std::map<std::string, std::deque<TModalHooks::Answer>> answers;
  bool strict = false;
};

HookState& Hooks() {
  static HookState state;
  return state;
}

}  // namespace

std::function<void(const std::string& what)> TModalHooks::OnUnexpected;

void TModalHooks::Expect(const std::string& className, Answer answer) {
  Hooks().answers[className].push_back(std::move(answer));
}

void TModalHooks::SetStrict(bool strict) { Hooks().strict = strict; }
bool TModalHooks::Strict() { return Hooks().strict; }

std::vector<std::string> TModalHooks::Pending() {
  std::vector<std::string> pending;
  for (const auto& [name, queue] : Hooks().answers)
    for (std::size_t i = 0; i < queue.size(); ++i) pending.push_back(name);
  return pending;
}

void TModalHooks::Reset() { Hooks().answers.clear(); }

bool TModalHooks::TakeAnswer(const std::string& className, Answer& answer) {
  auto it = Hooks().answers.find(className);
  if (it == Hooks().answers.end() || it->second.empty()) return false;
  answer = std::move(it->second.front());
  it->second.pop_front();
  return true;
}

TForm::TForm(const std::string& className, QWidget* parent) : QDialog(parent), className_(className) {}

TForm::~TForm() {
  if (loop_) loop_->quit();
}

int TForm::ShowModal() {
  modalResult_ = mrNone;
  TModalHooks::Answer answer;
  if (TModalHooks::TakeAnswer(className_, answer)) {
    inModal_ = true;
    if (OnShow) OnShow();
    int result = answer(*this);
    if (result == mrNone) result = modalResult_;
    if (result == mrNone) result = mrCancel;
    inModal_ = false;
    modalResult_ = result;
    if (OnHide) OnHide();
    return result;
  }
  if (TModalHooks::Strict() && !RunsWithoutAnswer) {
    if (TModalHooks::OnUnexpected) TModalHooks::OnUnexpected("unexpected modal form " + className_);
    modalResult_ = mrCancel;
    return mrCancel;
  }
  QEventLoop loop;
  loop_ = &loop;
  inModal_ = true;
  setModal(true);
  KeepTitleWhole(*this);
  ensurePolished();
  if (layout()) layout()->activate();
  FitSize();
  // Placed in the show event, once OnShow has set the content and the size follows it.
  show();
  if (modalResult_ == mrNone) loop.exec();
  loop_ = nullptr;
  inModal_ = false;
  hide();
  // The loop ends only through an allowed close; a result nobody set is never handed out.
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  return modalResult_;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (!inModal_ || result == mrNone) return;
  const unsigned closesBefore = closes_;
  if (!CloseQuery()) {
    // While the close query asked its question, a nested SetModalResult may have closed the form:
    // its result stands, the loop has already been told to end.
    if (closes_ == closesBefore) modalResult_ = mrNone;
    return;
  }
  ++closes_;
  if (loop_) loop_->quit();
  // Closed is closed: what the handler does next (a save, a box) no longer stands over this form.
  if (isVisible()) hide();
}

void TForm::Close() {
  if (inModal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (CloseQuery()) hide();
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(canClose);
  return canClose;
}

bool TForm::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  // A part shown or hidden, a longer text, another page: the fixed size follows the content.
  if (event->type() == QEvent::LayoutRequest && isVisible()) FitSize();
  return handled;
}

void TForm::showEvent(QShowEvent* event) {
  // A position the program gave the form stands; the toolkit's own guess (QDialog's show event)
  // is replaced below.
  const bool movedByProgram = testAttribute(Qt::WA_Moved) && !placed_;
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  if (OnShow) OnShow();
  FitSize();
  if (movedByProgram) return;
  placed_ = true;
  ShowOverWorkingWindow(*this, CentredOnScreen);
}

void TForm::FitSize() {
  // A form whose layout fixes it at the layout's size already follows its content.
  if (Sizeable || (layout() && layout()->sizeConstraint() == QLayout::SetFixedSize)) return;
  // A width set before the first showing is the form's design: its text wraps in that width.
  if (designedWidth_ < 0) designedWidth_ = std::max(testAttribute(Qt::WA_Resized) ? width() : 0, minimumWidth());
  FitToContent(*this, std::max(designedWidth_, TitleWidth(windowTitle())));
}

void TForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Shown again, it is placed again where the user then works.
  if (placed_ && !event->spontaneous()) {
    setAttribute(Qt::WA_Moved, false);
    placed_ = false;
  }
  if (!event->spontaneous() && OnHide) OnHide();
}

void TForm::closeEvent(QCloseEvent* event) {
  event->ignore();
  Close();
}

void TForm::reject() { Close(); }
