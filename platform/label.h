#pragma once
// Labels and tooltips of our forms, pages and controls. Text that comes from the service, a
// server, a file or the user is shown as it stands: a TLabel holds plain text, never markup that
// Qt would lay out (bold, links, pictures fetched by <img>). A label that is meant as a link or as
// formatted text says so with setTextFormat(Qt::RichText), and escapes (toHtmlEscaped) every part
// of it that the program did not write itself.
#include <QLabel>
#include <QString>

class TLabel : public QLabel {
public:
  explicit TLabel(QWidget* parent = nullptr);
  explicit TLabel(const QString& text, QWidget* parent = nullptr);
};

// A tooltip's text as it stands: the toolkit lays out a tooltip that looks like markup, so such a
// text is handed over escaped, with its line breaks kept.
QString PlainToolTip(const QString& text);

// A link that the form handles itself (its linkActivated signal): the caption, escaped, as the
// label's one link.
TLabel* NewLinkLabel(const QString& caption, QWidget* parent);
