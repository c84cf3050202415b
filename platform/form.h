#pragma once
// The modal-form base on Qt Widgets. ShowModal runs a nested loop until ModalResult is set to a
// non-zero value that OnCloseQuery allows, and returns it; the form is hidden at once, so that what
// its handler does after closing it (a save and its report) happens over the window below. A form
// is sized to its content and then placed over the window the user works in (windowplacement.h).
// Tests answer a form through TModalHooks instead of showing it; with strict hooks (the test
// run's default) a form nobody expected fails the test instead of waiting for a person.
#include <QDialog>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

class QEventLoop;

class TForm : public QDialog {
  Q_OBJECT
public:
  // className is the form's class name (as "TFormConnectionError"); hooks are keyed by it.
  TForm(const std::string& className, QWidget* parent = nullptr);
  ~TForm() override;

  const std::string& ClassName() const { return className_; }

  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // Inside ShowModal a non-zero value ends the loop when OnCloseQuery allows; else it is reset to 0,
  // unless a close allowed while OnCloseQuery ran (a nested call) already ended the loop.
  void SetModalResult(int result);
  // Closes a modal form with mrCancel, hides a modeless one.
  void Close();

  // A form that runs by itself and ends without a person (a progress screen): under strict hooks
  // it runs its real loop when no answer was scripted for it.
  bool RunsWithoutAnswer = false;
  // The user may resize it (a form of lists). Any other form is fixed, shown at the size of its
  // content and following it when the content changes.
  bool Sizeable = false;
  // It opens in the centre of the screen, not over the window the user works in (it still stands
  // above that window). A form the program moves itself before showing stays where it was put.
  bool CentredOnScreen = false;

  std::function<void()> OnShow;
  std::function<void()> OnHide;
  std::function<void(bool& canClose)> OnCloseQuery;

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  bool CloseQuery();
  void FitSize();
  std::string className_;
  int modalResult_ = mrNone;
  bool inModal_ = false;
  QEventLoop* loop_ = nullptr;
  unsigned closes_ = 0;  // closes allowed so far, so that a close inside a close query stands
  int designedWidth_ = -1;  // the width given before the first showing (0: none)
  bool placed_ = false;  // its place is the one its showing gave it
};

// Scripted answers for modal forms, per form class, used in the order they were given.
class TModalHooks {
public:
  using Answer = std::function<int(TForm& form)>;
  // The next ShowModal of that class calls the answer (after OnShow; it may fill fields and press
  // buttons) and returns what it returns, or the form's ModalResult when it returns mrNone.
  static void Expect(const std::string& className, Answer answer);
  // Strict: a ShowModal without an expected answer calls OnUnexpected and returns mrCancel.
  static void SetStrict(bool strict);
  static bool Strict();
  static std::function<void(const std::string& what)> OnUnexpected;
  // Answers that were expected but never used (a test checks this is empty at its end).
  static std::vector<std::string> Pending();
  static void Reset();
  static bool TakeAnswer(const std::string& className, Answer& answer);
};
