/*
 * Draws the organizer's icons at run time with QPainter on transparent 16-by-16 pixmaps. Small
 * helpers paint a folder, an envelope or a round letter badge with a given painter. FolderIcon,
 * MessageIcon, MailIcon and the two drawn symbols each wrap one finished pixmap in a QIcon.
 * OrganizerIcons fills a vector sized oiImageCount, placing each icon at its TOrganizerImage
 * index, with slots 0 to 4 standing for the folder kinds.
 */
#include "ui/messaging/organizericons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ui/messaging/organizerrows.h"

namespace {

constexpr int kSize = 16;

QPixmap Blank() {
  QPixmap p(kSize, kSize);
  // A new QPixmap's pixels are undefined, so it is cleared to transparent before anything is
  // drawn.
  p.fill(Qt::transparent);
  return p;
}

void Folder(QPainter& g, const QColor& fill, bool open) {
  g.setPen(QColor(90, 70, 20));
  // The tab is drawn first in a darker shade, so the body drawn after it covers the tab's lower
  // edge.
  g.setBrush(fill.darker(115));
  g.drawRect(1, 3, 6, 2);
  g.setBrush(fill);
  // An open folder has a slanted right edge, from x 14 at the top to 12 at the bottom; a closed
  // one is a plain rectangle.
  if (open)
    g.drawPolygon(QPolygon({QPoint(1, 5), QPoint(14, 5), QPoint(12, 13), QPoint(1, 13)}));
  else
    g.drawRect(1, 5, 13, 8);
}

void Envelope(QPainter& g, const QColor& fill) {
  g.setPen(QColor(60, 60, 60));
  g.setBrush(fill);
  g.drawRect(1, 4, 13, 9);
  // The two flap lines run from the top corners down to x 7 and 8, meeting near the middle.
  g.drawLine(1, 4, 7, 9);
  g.drawLine(14, 4, 8, 9);
}

// A small sign in the lower right corner of a folder or envelope.
void Badge(QPainter& g, const QColor& color, const QString& letter) {
  // The circle has no outline and fills the lower right 8-by-8 quarter of the icon, where the
  // letter is centred in 7-pixel bold white.
  g.setPen(Qt::NoPen);
  g.setBrush(color);
  g.drawEllipse(8, 8, 8, 8);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setPixelSize(7);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(8, 8, 8, 8), Qt::AlignCenter, letter);
}

QIcon FolderIcon(const QColor& fill, bool open, const QColor& badge = QColor(), const QString& letter = {}) {
  QPixmap p = Blank();
  QPainter g(&p);
  Folder(g, fill, open);
  // The default QColor is invalid, so a folder made without a badge colour gets no badge.
  if (badge.isValid()) Badge(g, badge, letter);
  return QIcon(p);
}

QIcon MessageIcon(const QColor& fill, const QString& letter) {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setPen(QColor(60, 60, 60));
  g.setBrush(fill);
  g.drawRoundedRect(2, 1, 11, 14, 2, 2);
  g.setPen(QColor(40, 40, 40));
  QFont f = g.font();
  f.setPixelSize(9);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(2, 1, 11, 14), Qt::AlignCenter, letter);
  return QIcon(p);
}

QIcon MailIcon(bool isNew, int priority) {
  QPixmap p = Blank();
  QPainter g(&p);
  // New mail gets a yellow envelope and read mail a grey one. Priority 1 adds a red "!", 2 a blue
  // "-", and 0 no badge.
  Envelope(g, isNew ? QColor(255, 236, 140) : QColor(235, 235, 235));
  if (priority == 1) Badge(g, QColor(200, 30, 30), "!");
  if (priority == 2) Badge(g, QColor(40, 90, 200), "-");
  return QIcon(p);
}

// A warning triangle with an exclamation mark, filling the icon.
QIcon WarningIcon() {
  QPixmap p = Blank();
  QPainter g(&p);
  // Antialiasing is on because the triangle and its mark lie on half-pixel coordinates.
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(150, 90, 0), 1));
  g.setBrush(QColor(250, 190, 40));
  g.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)}));
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(40, 30, 0));
  // The bar and the dot share x 7.2 and width 1.6, so both are centred on x 8 below the apex.
  g.drawRect(QRectF(7.2, 5, 1.6, 5.5));
  g.drawRect(QRectF(7.2, 11.5, 1.6, 1.6));
  return QIcon(p);
}

QIcon PaperclipIcon() {
  QPixmap p = Blank();
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(QColor(80, 80, 80), 1.4));
  g.setBrush(Qt::NoBrush);
  QPainterPath clip;
  // The clip is one stroked path with no brush: down the right leg, round the bottom arc, up the
  // left leg, round the top arc and down inside again.
  clip.moveTo(10, 4);
  clip.lineTo(10, 12);
  clip.arcTo(6, 10, 4, 4, 0, -180);
  clip.lineTo(6, 3);
  clip.arcTo(6, 1, 6, 4, 180, -180);
  clip.lineTo(12, 11);
  g.drawPath(clip);
  return QIcon(p);
}

}  // namespace

std::vector<QIcon> OrganizerIcons() {
  const QColor yellow(250, 210, 90);
  // Every index from 0 to oiImageCount - 1 is set below, so the list holds no null icon.
  std::vector<QIcon> icons(oiImageCount);
  icons[0] = FolderIcon(yellow, false, QColor(40, 140, 60), "E");         // received
  icons[1] = FolderIcon(yellow, false, QColor(200, 120, 30), "R");        // event reminders
  icons[2] = FolderIcon(yellow, false, QColor(200, 60, 140), "G");        // birthdays
  icons[3] = FolderIcon(yellow, false, QColor(110, 110, 110), "L");       // stored
  icons[4] = FolderIcon(yellow, false, QColor(40, 90, 200), "S");         // sent
  icons[oiUserFolder] = FolderIcon(yellow, true);
  icons[oiMessage] = MessageIcon(QColor(220, 235, 255), "T");
  icons[oiEmptyFolder] = FolderIcon(QColor(245, 235, 200), false);
  icons[oiEMailRoot] = FolderIcon(yellow, false, QColor(120, 60, 180), "@");
  // Priorities 0 to 2 fill slots 9 to 11 and 12 to 14, matching the offsets that MailStateImage
  // adds.
  for (int priority = 0; priority < 3; ++priority) {
    icons[oiMailNew + priority] = MailIcon(true, priority);
    icons[oiMailRead + priority] = MailIcon(false, priority);
  }
  icons[oiAttachment] = PaperclipIcon();
  icons[oiLogo] = MessageIcon(QColor(200, 240, 200), "L");
  icons[oiPictMsg] = MessageIcon(QColor(255, 220, 200), "B");
  icons[oiRingtone] = MessageIcon(QColor(240, 220, 255), "M");
  // The queued ring tone shares the ring tone's fill and differs only in its letter.
  icons[oiQueueRingtone] = MessageIcon(QColor(240, 220, 255), "\xE2\x99\xAA");
  icons[oiHeldMessage] = WarningIcon();
  return icons;
}
