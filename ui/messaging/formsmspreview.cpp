/*
 * Previews how an SMS text reaches each receiver. FormShow builds one tree node per receiver of
 * the address module and one text entry per SMS part, and TVFoldersClick shows the entry chosen in
 * the tree in a read-only display. Entries are found by the tree path they begin with, so the tree
 * and Entries must be built and cleared together. Scroll and ShowLinesFrom share TopLine and
 * LineCount: the up and down buttons and the mouse wheel move TopLine one line at a time, and the
 * display is redrawn from that line to the end of ShownText.
 */
#include "ui/messaging/formsmspreview.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "data/datamoduleaddresses.h"
#include "platform/dateformat.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "platform/safeconnect.h"
#include "ui/messaging/smscounter.h"

namespace {

// The display's colour, red in the low byte.
constexpr unsigned kDisplayColor = 7581068;
// Lines the display shows at once: scrolling stops when the last of them is the text's last.
constexpr int kDisplayLines = 4;

// Splits at CR LF and always returns at least one line: "" gives {""}, "a\r\nb" gives {"a", "b"},
// and a trailing CR LF adds an empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

}  // namespace

TFormSMSPreview::TFormSMSPreview(QWidget* owner) : TForm("TFormSMSPreview", owner) {
  setWindowTitle(ToQString("SMS-Vorschau"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  TVFolders = new QTreeWidget(this);
  TVFolders->setHeaderHidden(true);
  TVFolders->setSortingEnabled(true);
  TVFolders->sortByColumn(0, Qt::AscendingOrder);
  TVFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  top->addWidget(TVFolders);

  auto* phone = new QVBoxLayout;
  BtnUp = new QPushButton(QString::fromUtf8("\u25B2"), this);
  MMessage = new QPlainTextEdit(this);
  MMessage->setReadOnly(true);
  MMessage->setFrameStyle(0);
  MMessage->setStyleSheet(QString("background-color: rgb(%1, %2, %3);")
                              .arg(kDisplayColor & 0xFF)
                              .arg((kDisplayColor >> 8) & 0xFF)
                              .arg((kDisplayColor >> 16) & 0xFF));
  // Lets eventFilter turn wheel movement over the display into line scrolling.
  MMessage->installEventFilter(this);
  BtnDown = new QPushButton(QString::fromUtf8("\u25BC"), this);
  phone->addWidget(BtnUp);
  phone->addWidget(MMessage);
  phone->addWidget(BtnDown);
  top->addLayout(phone);
  layout->addLayout(top);

  auto* count = new QHBoxLayout;
  count->addWidget(new TLabel(ToQString("SMS gesamt:"), this));
  LCount = new TLabel(this);
  count->addWidget(LCount);
  count->addStretch();
  layout->addLayout(count);
  layout->addWidget(new TLabel(ToQString("Achtung:"), this));
  LNotice = new TLabel(ToQString("Die Vorschau liefert nur Informationen \xFC" "ber die Anzahl und den Text der SMS und "
                                 "nicht \xFC" "ber die Darstellung und das Format der SMS.  Die Darstellung der SMS "
                                 "ist von dem jeweiligen Ger\xE4t des Empf\xE4ngers abh\xE4ngig."),
                       this);
  LNotice->setWordWrap(true);
  layout->addWidget(LNotice);
  auto* buttons = new QHBoxLayout;
  BtnClose = new QPushButton(ToQString("Schlie\xDF" "en"), this);
  buttons->addStretch();
  buttons->addWidget(BtnClose);
  layout->addLayout(buttons);

  OnSignal(BtnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  OnSignal(BtnUp, &QPushButton::clicked, this, [this] { Scroll(-1); });
  OnSignal(BtnDown, &QPushButton::clicked, this, [this] { Scroll(1); });
  OnSignal(TVFolders, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { TVFoldersClick(item); });
  OnShow = [this] { FormShow(); };
}

// Joins the captions from the root down, each followed by ";": a child "SMS 1/2" under "Anna"
// gives "Anna;SMS 1/2;". Every entry in Entries begins with such a string.
std::string TFormSMSPreview::TreePath(const QTreeWidgetItem* item) {
  std::string path;
  for (; item; item = item->parent()) path = FromQString(item->text(0)) + ";" + path;
  return path;
}

// Everything built by an earlier show is dropped first, so each show reflects the current Text,
// receivers and date.
void TFormSMSPreview::FormShow() {
  MMessage->clear();
  TopLine = 1;
  ShownText.clear();
  LineCount = 0;
  TVFolders->clear();
  Entries.clear();
  const std::string date = DateTimeToStr(SendDate);
  const auto addEntry = [&](const QTreeWidgetItem* node, const std::string& header, const std::string& part) {
    Entries.push_back(TreePath(node) + header + "\r\n\r\n" + date + "\r\n\r\n" + part);
  };
  const TReceiverList none;
  // Without the address module there are no receivers, and the count shows 0.
  const TReceiverList& receivers = DataModuleAddresses ? DataModuleAddresses->Receivers : none;
  for (const TDisplayedReceiver& receiver : receivers) {
    auto* root = new QTreeWidgetItem(TVFolders, QStringList{ToQString(receiver.Name)});
    // The placeholder is filled per receiver, so the number of parts can differ between receivers.
    std::string rest = ReplacePlaceholder(Text, receiver.Name);
    std::vector<std::string> parts;
    while (!rest.empty()) parts.push_back(CutPreviewPart(rest, Formatted));
    // A single part hangs on the receiver's node itself, with the sender as header.
    if (parts.size() == 1) {
      addEntry(root, Sender, parts[0]);
      continue;
    }
    const std::string n = std::to_string(parts.size());
    // Several parts get one child each. The first part keeps the sender as header; later ones get
    // a header such as "SMS 2 / 3", while the child is captioned "SMS 2/3".
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string number = std::to_string(i + 1);
      auto* child = new QTreeWidgetItem(root, QStringList{ToQString("SMS " + number + "/" + n)});
      addEntry(child, i == 0 ? Sender : "SMS " + number + " / " + n, parts[i]);
    }
  }
  // The count is the sum of parts over all receivers: two receivers with 1 and 3 parts show 4.
  LCount->setText(QString::number(Entries.size()));
  // The tree is sorted by caption, so the first top-level item is the alphabetically first
  // receiver, and it is shown at once.
  if (QTreeWidgetItem* first = TVFolders->topLevelItem(0)) {
    TVFolders->scrollToItem(first);
    TVFolders->setCurrentItem(first);
    TVFoldersClick(first);
  }
}

void TFormSMSPreview::TVFoldersClick(QTreeWidgetItem* item) {
  if (!item) return;
  // A receiver with several parts has no entry of its own, so a click on it shows its first child.
  if (!item->parent() && item->childCount() > 0) {
    item = item->child(0);
    TVFolders->setCurrentItem(item);
  }
  const std::string path = TreePath(item);
  for (const std::string& entry : Entries) {
    // The first entry that starts with the path wins. What follows the path (header, date and
    // text) becomes ShownText.
    if (entry.compare(0, path.size(), path) != 0) continue;
    ShownText = entry.substr(path.size());
    TopLine = 1;
    ShowLinesFrom(1);
    LineCount = static_cast<int>(Lines(ShownText).size());
    // Scroll(0) clamps TopLine for the new text without moving it.
    Scroll(0);
    return;
  }
}

void TFormSMSPreview::Scroll(int delta) {
  const int top = TopLine + delta;
  if (top < 1) {
    TopLine = 1;
    return;
  }
  if (top > LineCount - kDisplayLines) {
    // A text shorter than the display never gets a top line below 1.
    TopLine = std::max(1, LineCount - kDisplayLines);
    return;
  }
  TopLine = top;
  ShowLinesFrom(top);
}

void TFormSMSPreview::ShowLinesFrom(int topLine) {
  const std::vector<std::string> lines = Lines(ShownText);
  std::string shown;
  for (std::size_t i = static_cast<std::size_t>(topLine - 1); i < lines.size(); ++i)
    shown += (shown.empty() && i == static_cast<std::size_t>(topLine - 1) ? "" : "\n") + lines[i];
  MMessage->setPlainText(ToQString(shown));
}

bool TFormSMSPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MMessage && event->type() == QEvent::Wheel) {
    // A positive y (wheel turned away from the user) scrolls up one line. The event is consumed so
    // the edit does not scroll by itself.
    Scroll(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? -1 : 1);
    return true;
  }
  return TForm::eventFilter(watched, event);
}
