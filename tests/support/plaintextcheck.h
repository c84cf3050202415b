#pragma once
// Checks that text from outside (the service, a server, a file, the user) is shown as it stands:
// markup such as "<b>x</b><a href=...>y</a><img src=...>" reaches the screen as those characters,
// in a plain-text label, escaped inside a label that is rich text by design, or in a tooltip.
#include <gtest/gtest.h>

#include <QLabel>
#include <QString>
#include <QTextDocument>
#include <QWidget>
#include <string>

// Markup that a label in its default format would draw bold, as a link and with a picture. No
// quotes, semicolons or commas: it passes unchanged through the text import's fields.
inline const char* const kOutsideMarkup = "<b>Abba</b>: <a href=http://example.invalid/x>Hier klicken</a><img src=x.png>";

// What a person reads of a text the toolkit lays out in the given format.
inline QString SeenText(const QString& text, Qt::TextFormat format) {
  const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
  if (!rich) return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

// The labels and tooltips of root and its children that hold markup must show it as the characters
// it is made of. Returns how many show it, so that a caller can say it reached the screen at all.
inline int CountShownAsPlainText(const QWidget& root, const QString& markup, const std::string& source) {
  int shown = 0;
  QList<const QWidget*> widgets = {&root};
  for (const QWidget* child : root.findChildren<const QWidget*>()) widgets.push_back(child);
  auto check = [&](const QString& text, Qt::TextFormat format, const QWidget* widget, const char* what) {
    const bool seen = SeenText(text, format).contains(markup);
    // The label's own text holds the markup, or its escaped form; either way it must be seen whole.
    if (!seen && !text.contains(markup) && !text.contains(markup.toHtmlEscaped())) return;
    shown += seen;
    EXPECT_TRUE(seen) << source << ": " << widget->metaObject()->className() << " '"
                      << widget->objectName().toStdString() << "' " << what << " lays out "
                      << text.toStdString();
  };
  for (const QWidget* widget : widgets) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) check(label->text(), label->textFormat(), label, "text");
    check(widget->toolTip(), Qt::AutoText, widget, "tooltip");
  }
  return shown;
}
