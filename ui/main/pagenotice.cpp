#include "ui/main/pagenotice.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/main/skinwidgets.h"

const char* const MissingPageNotice = "Diese Seite gibt es in dieser Version noch nicht.";
const char* const MissingWindowNotice = "Dieses Fenster gibt es in dieser Version noch nicht.";

QWidget* CreatePageNotice(QWidget* parent, const std::string& text) {
  auto* notice = new QWidget(parent);
  auto* layout = new QVBoxLayout(notice);
  auto* line = new TLabel(ToQString(text), notice);
  line->setObjectName("LNotice");
  line->setAlignment(Qt::AlignCenter);
  layout->addWidget(line);
  notice->setAutoFillBackground(true);
  return notice;
}

void ApplyPageNoticeColors(QWidget* notice, std::uint32_t background, std::uint32_t text) {
  SetPanelColor(notice, background);
  SetFontColor(notice, text);
}

std::string PageNoticeText(const QWidget* notice) {
  // A null notice or a widget without the LNotice label gives an empty string.
  const auto* line = notice ? notice->findChild<QLabel*>("LNotice") : nullptr;
  return line ? FromQString(line->text()) : std::string();
}
