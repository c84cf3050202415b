// Labels, tooltips, message boxes and the input box show outside text as it stands; the forms
// under ui/ make their labels and tooltips through them.
#include "platform/label.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>
#include <regex>

#include "platform/qtext.h"
#include "platform/qtmessagebox.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/sourceaudit.h"

namespace {

const QString kMarkup = QString::fromLatin1(kOutsideMarkup);

TEST(PlainText, LabelsHoldTextLinksEscapeTheirCaptionAndTooltipsStayText) {
  TLabel label(kMarkup);
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(CountShownAsPlainText(label, kMarkup, "TLabel"), 1);
  label.setText(QStringLiteral("<i>neu</i>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);

  QWidget parent;
  TLabel* link = NewLinkLabel(kMarkup, &parent);
  EXPECT_EQ(link->textFormat(), Qt::RichText);
  EXPECT_EQ(SeenText(link->text(), link->textFormat()), kMarkup);
  EXPECT_TRUE(link->text().startsWith(QStringLiteral("<a href=\"#\">")));

  const QString tips[] = {QStringLiteral("Neue E-Mails auf 'a@b.de'"), kMarkup,
                          QStringLiteral("Zeile 1\n<b>Zeile 2</b>  mit  Abstand & mehr")};
  for (const QString& tip : tips) {
    parent.setToolTip(PlainToolTip(tip));
    EXPECT_EQ(SeenText(parent.toolTip(), Qt::AutoText), tip) << tip.toStdString();
  }
  // A tip without anything that looks like markup is handed over unchanged.
  EXPECT_EQ(PlainToolTip(QStringLiteral("Drucken")), QStringLiteral("Drucken"));
}

// Answers the running program's next box: checks what it shows, then presses its first button.
void AnswerNextBox(std::vector<std::string>& seen) {
  QTimer::singleShot(0, [&seen] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return AnswerNextBox(seen);
    seen.push_back(box->metaObject()->className());
    EXPECT_GT(CountShownAsPlainText(*box, kMarkup, seen.back()), 0);
    if (auto* message = qobject_cast<QMessageBox*>(box)) message->buttons().front()->click();
    if (auto* input = qobject_cast<QInputDialog*>(box)) input->reject();
  });
}

TEST(PlainText, MessageBoxAndInputBoxShowNamesInTheirTextAsText) {
  TQtMessageBoxBackend backend;
  std::vector<std::string> seen;
  const std::string text = "Der Ordner \"" + std::string(kOutsideMarkup) + "\" ist nicht leer.";
  AnswerNextBox(seen);
  backend.MessageBox(text, "Quorvel", MB_OK | MB_ICONWARNING);
  AnswerNextBox(seen);
  std::string value = "Anna";
  EXPECT_FALSE(backend.InputQuery("Umbenennen", "Neuer Name f\xFCr " + std::string(kOutsideMarkup) + ":", value));
  EXPECT_EQ(seen, (std::vector<std::string>{"QMessageBox", "QInputDialog"}));
}

// Every label of our forms, pages and controls is a TLabel (or a TLabel's subclass), and every
// tooltip that is not the program's own literal goes through PlainToolTip.
TEST(PlainTextAudit, FormsMakeLabelsAndTooltipsThatHoldText) {
  const struct {
    std::regex pattern;
    const char* unless;  // a line holding this passes
    const char* why;
  } rules[] = {
      {std::regex(R"(new\s+QLabel\b|\bQLabel\s+\w+\s*[;({]|public\s+QLabel\b)"), nullptr, "a QLabel lays out markup: TLabel"},
      {std::regex(R"(Qt::AutoText)"), nullptr, "AutoText lays out markup"},
      {std::regex(R"(setToolTip\((?!QString\(\)|ToQString\("))"), "PlainToolTip(", "a tooltip lays out markup: PlainToolTip"},
      {std::regex(R"(QToolTip::showText\()"), "PlainToolTip(", "a tooltip lays out markup: PlainToolTip"},
      {std::regex(R"(\bQMessageBox\b|\bQInputDialog\b)"), nullptr, "boxes go through MsgBox"},
  };
  const std::string found = AuditSourceLines(QV_SOURCE_DIR "/ui", [&rules](const std::string& line) -> const char* {
    for (const auto& rule : rules)
      if (std::regex_search(line, rule.pattern) && !(rule.unless && line.find(rule.unless) != std::string::npos)) return rule.why;
    return nullptr;
  });
  EXPECT_EQ(found, "");
}

}  // namespace
