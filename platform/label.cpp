/*
 * Builds the program's labels: both constructors set plain text before any text is set, and the
 * link label switches to rich text only for a caption it has escaped first.
 */
#include "platform/label.h"

#include <QTextDocument>

TLabel::TLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setText(text);
}

// Text that Qt would not take for markup is returned unchanged.
QString PlainToolTip(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

TLabel* NewLinkLabel(const QString& caption, QWidget* parent) {
  auto* label = new TLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setText(QStringLiteral("<a href=\"#\">") + caption.toHtmlEscaped() + QStringLiteral("</a>"));
  return label;
}
