#include "ui/main/formprogress.h"

#include "foundation/messagetable.h"
#include "platform/application.h"
#include "platform/label.h"
#include "platform/qtext.h"

#include <QFont>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr int MsgCounterFormat = 51702;  // "%d von %d erledigt"

// The counter format with its two "%d" filled in order; nothing else of it is interpreted.
std::string FillCounter(const std::string& format, int first, int second) {
  std::string result;
  int filled = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && filled < 2) {
      result += std::to_string(filled++ == 0 ? first : second);
      ++i;
    } else {
      result += format[i];
    }
  }
  return result;
}

// The window behind CreateProgressWindow: started, then shown, as the window's callers do.
class TFormProgressWindow : public TProgressWindow {
public:
  void Start(const std::string& caption, int maximum) override {
    form_.Start(caption, maximum);
    form_.show();
  }
  void SetPosition(int position) override { form_.SetPosition(position); }
  void Finish() override { form_.Finish(); }

private:
  TFormProgress form_;
};

}  // namespace

TFormProgress::TFormProgress(QWidget* owner) : TForm("TFormProgress", owner) {
  setWindowTitle(ToQString("Fortschrittsanzeige"));
  // Single border and no border icons: the window has only its title.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(396, 98);
  setFont(QFont("Verdana", 8));

  LAction = new TLabel(this);
  LAction->setGeometry(8, 8, 380, 16);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(8, 32, 380, 18);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  LProgress = new TLabel(this);
  LProgress->setGeometry(8, 58, 380, 16);
  LProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

void TFormProgress::FormShow() {
  counterFormat_ = LoadStr(MsgCounterFormat);
  mayClose_ = false;
  if (Application) Application->ProcessMessages();
}

void TFormProgress::Start(const std::string& caption, int maximum) {
  LAction->setText(ToQString(caption));
  maximum_ = maximum;
  // The bar's range 0..0 would be a busy indicator; nothing to do is shown as an empty bar.
  ProgressBar1->setMaximum(maximum > 0 ? maximum : 1);
  SetPosition(0);
}

void TFormProgress::SetPosition(int position) {
  position_ = position;
  ProgressBar1->setValue(position);
  counterText_ = FillCounter(counterFormat_, position_, maximum_);
  LProgress->setText(ToQString(counterText_));
  if (Application) Application->ProcessMessages();
}

void TFormProgress::FormCloseQuery(bool& canClose) { canClose = mayClose_; }

void TFormProgress::Finish() {
  mayClose_ = true;
  Close();
}

void InstallFormProgress() {
  SetProgressWindowFactory([] { return std::make_unique<TFormProgressWindow>(); });
}
