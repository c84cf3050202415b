#pragma once
// Where message boxes and the input dialog go. The program installs the toolkit's boxes
// (qtmessagebox.h); tests install a TMessageBoxScript, which answers from a queue of expected
// boxes and reports any box nobody expected.
#include <deque>
#include <functional>
#include <string>

// Button and icon flags of a box, as Windows numbers them.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;

// Button ids a box returns.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TMessageBoxBackend {
public:
  virtual ~TMessageBoxBackend() = default;
  // Text and caption are 1252 bytes. Returns the id of the button pressed.
  virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
  // True for OK; value then holds the edited text and is left alone otherwise.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) = 0;
};

// The installed backend; without one, boxes answer as if cancelled and nothing is shown.
TMessageBoxBackend* MessageBoxBackend();
void SetMessageBoxBackend(TMessageBoxBackend* backend);

// Scripted boxes for tests.
class TMessageBoxScript : public TMessageBoxBackend {
public:
  struct Shown {
    std::string text;
    std::string caption;
    int flags = 0;
  };

  // The next box is expected to contain textPart (empty: any text) and is answered with answer.
  void Expect(int answer, const std::string& textPart = {});
  // The next input query is answered: OK with the value, or cancelled when ok is false.
  void ExpectInput(bool ok, const std::string& value = {}, const std::string& promptPart = {});

  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override;

  // Every box shown so far, in order.
  const std::deque<Shown>& History() const { return history_; }
  // Expectations nobody used.
  std::size_t Pending() const { return expected_.size(); }
  void Reset();

  // Called for a box that nobody expected or that does not match; the box then answers IDCANCEL
  // (an input query: cancelled).
  std::function<void(const std::string& what)> OnUnexpected;
  // Called for every box as it is shown, before it is answered (what stands around it then).
  std::function<void(const Shown& box)> OnShown;

private:
  struct Expected {
    bool input = false;
    int answer = 0;
    bool ok = false;
    std::string value;
    std::string part;
  };
  bool Take(bool input, const std::string& text, Expected& out);
  std::deque<Expected> expected_;
  std::deque<Shown> history_;
};
