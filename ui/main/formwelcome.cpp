/*
 * Builds a fixed-size, always-on-top guide window whose content changes with a page id.
 * WelcomePageLayout turns a page id and the reseller id into a TWelcomePage record that says which
 * headline, text, pictures, tab rows and arrows appear, and ShowPage applies that record to
 * widgets the constructor creates once. The pictures are painted in code, and FitRow shrinks each
 * row of captions to one shared size that fits its fixed widths. ApplySkin stores the branding
 * record and reseller id, recolours every panel and redraws the current page. FormClose stores the
 * checkbox's state when the window hides.
 */
#include "ui/main/formwelcome.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/appparam.h"
#include "foundation/datacollectionreseller.h"
#include "foundation/messagetable.h"
#include "foundation/savefailure.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/main/formimages2.h"
#include "ui/main/glimbutton2.h"
#include "ui/main/resellerci.h"
#include "ui/main/skincolor.h"
#include "ui/main/skinwidgets.h"

namespace {

// Reseller id for which group 4 takes its headline from MsgSettings, two page texts are swapped
// and ApplySkin renames the configuration captions.
constexpr int SettingsCaptionReseller = 393;
constexpr int MsgSettings = 54001;

// The guide's own pictures, drawn in the page colours.
QImage Monitor(int w, int h) {
  // ARGB filled with transparent, so only the drawn shapes cover the page background.
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 2));
  p.setBrush(QColor(0xEE, 0xEE, 0xEE));
  // With Monitor(150, 100): a 146×86 case at (2, 2), a 134×74 screen at (8, 8), a 20-wide neck at
  // x 65, y 88 and a 44-wide foot at x 53 ending at y 98.
  p.drawRoundedRect(QRectF(2, 2, w - 4, h - 14), 4, 4);
  p.setBrush(QColor(0xFF, 0xF6, 0xE6));
  p.drawRect(QRectF(8, 8, w - 16, h - 26));
  p.setBrush(QColor(0x77, 0x77, 0x77));
  p.drawRect(QRectF(w / 2 - 10, h - 12, 20, 6));
  p.drawRect(QRectF(w / 2 - 22, h - 6, 44, 4));
  return image;
}

QImage Arrow() {
  QImage image(15, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD9, 0x82, 0x1E));
  QPolygonF head;
  head << QPointF(7.5, 0) << QPointF(15, 9) << QPointF(0, 9);
  p.drawPolygon(head);
  // The shaft starts at y 8, one pixel inside the 9-high head, so no gap shows between them; it
  // ends at the image's bottom edge, y 22.
  p.drawRect(QRectF(5, 8, 5, 14));
  return image;
}

// A tray area with the program's mark; with exit, the tray menu's last item.
QImage TrayPicture(bool exit) {
  QImage image(120, 70, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The grey tray strip takes the bottom 22 of the 70 rows; the orange mark sits on it at x
  // 88–104.
  p.fillRect(QRect(0, 48, 120, 22), QColor(0x63, 0x63, 0x63));
  p.setBrush(QColor(0xD9, 0x82, 0x1E));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(88, 52, 16, 12), 4, 4);
  if (exit) {
    p.setPen(QColor(0x88, 0x88, 0x88));
    p.setBrush(Qt::white);
    // The menu box spans x 30–110 above the strip; its second line is filled to look selected.
    p.drawRect(QRect(30, 2, 80, 42));
    QFont f("Verdana");
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(36, 6, 70, 14), Qt::AlignLeft, "Einstellungen");
    p.fillRect(QRect(32, 26, 76, 15), QColor(0xF3, 0xB3, 0x4B));
    p.drawText(QRect(36, 26, 70, 15), Qt::AlignLeft | Qt::AlignVCenter, "Beenden");
  } else {
    p.setPen(QPen(Qt::white, 2));
    // The white down arrow stands at x 96, the mark's centre (88 plus half of 16).
    p.drawLine(QPointF(96, 20), QPointF(96, 44));
    p.drawLine(QPointF(90, 38), QPointF(96, 44));
    p.drawLine(QPointF(102, 38), QPointF(96, 44));
  }
  return image;
}

// The font made smaller, step by step down to 6 pixels, until the text fits the width: the
// miniature pictures keep their designed sizes whatever font stands in for Verdana.
QFont FittedFont(QFont font, const QString& text, int width) {
  // The loop stops at 6 pixels even if the text is still too wide; the +2 leaves a pixel on each
  // side. For a 48-wide tab, the text must become narrower than 47 pixels.
  while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) + 2 > width)
    font.setPixelSize(font.pixelSize() - 1);
  return font;
}

// A settings page in miniature: a tab row, one tab marked.
QImage ConfPicture(int tab) {
  QImage image(200, 90, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(Qt::white);
  p.drawRect(QRect(0, 16, 199, 73));
  static const char* const tabs[] = {"Benutzer", "Verbindung", "Proxy", "Optionen"};
  QFont f("Verdana");
  f.setPixelSize(9);
  for (int i = 0; i < 4; ++i) {
    // Tabs start at x 2, 51, 100 and 149 and are 48 wide; the marked tab starts at y 0 and is 17
    // high, so it covers the page border at y 16, while the others run from y 3 to y 16.
    QRect r(2 + i * 49, i == tab ? 0 : 3, 48, i == tab ? 17 : 14);
    p.setBrush(i == tab ? QColor(0xF3, 0xB3, 0x4B) : QColor(0xE1, 0xE1, 0xE1));
    p.drawRect(r);
    p.setPen(Qt::black);
    p.setFont(FittedFont(f, tabs[i], r.width()));
    p.drawText(r, Qt::AlignCenter, tabs[i]);
    // The grey pen comes back for the next tab's border.
    p.setPen(QColor(0x80, 0x80, 0x80));
  }
  // Four grey bars, 14 apart, each 17 shorter than the one before: 120, 103, 86 and 69 wide.
  for (int line = 0; line < 4; ++line) p.fillRect(QRect(10, 28 + line * 14, 120 - line * 17, 5), QColor(0xD0, 0xD0, 0xD0));
  return image;
}

// One font size for a row of captions: the largest, from pixelSize down, at which all of them fit.
template <typename Labels>
void FitRow(const Labels& labels, int pixelSize) {
  // pixelSize can only fall from label to label, and a smaller size still fits the labels already
  // checked, so a single pass finds the size for the whole row.
  for (QLabel* label : labels) {
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    pixelSize = FittedFont(f, label->text(), label->width()).pixelSize();
  }
  // A second pass gives every label the same size, so the row reads evenly.
  for (QLabel* label : labels) {
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
  }
}

// The default y of 20 puts sub-tabs under the category row, which sits at y 1; every tab is 16
// high.
QLabel* Tab(QWidget* parent, const char* caption, int x, int w, int y = 20) {
  auto* label = new TLabel(QString::fromLatin1(caption), parent);
  label->setGeometry(x, y, w, 16);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  label->setFont(QFont("Verdana"));
  return label;
}

TImage* Picture(QWidget* parent, const QImage& image, int x, int y) {
  TImage* i = CreateImage(parent, x, y, image.width(), image.height());
  i->SetPicture(image);
  return i;
}

}  // namespace

// For p = 32005, for example: group 3, headline 32103, navigation with organisation tabs, the
// arrow at 257, a second arrow at 312 and no configuration picture.
TWelcomePage WelcomePageLayout(int p, int resellerId) {
  TWelcomePage w;
  // Group boundaries: below 32002 is 1, 32002–32003 is 2, 32004–32007 is 3, 32008–32011 is 4,
  // everything else is 5.
  w.Group = p < 32002 ? 1 : p < 32004 ? 2 : p < 32008 ? 3 : p < 32012 ? 4 : 5;
  w.HeadlineId = w.Group == 4 && resellerId == SettingsCaptionReseller ? MsgSettings : 32100 + w.Group;
  w.TextId = p;
  if (resellerId == SettingsCaptionReseller && p == 32006) w.TextId = 32016;
  if (resellerId == SettingsCaptionReseller && p == 32008) w.TextId = 32018;
  w.MonitorPictures = p == 32001 || p == 32012;
  w.StartPicture = p == 32001;
  w.ExitPicture = p == 32012;
  // The navigation bar appears only for 32002–32007, the same pages as groups 2 and 3.
  w.Navigation = p > 32001 && p < 32008;
  w.CommunicationTabs = w.Group == 2;
  w.OrganisationTabs = w.Group == 3;
  w.Arrow = w.Group == 2 || w.Group == 3;
  switch (p) {
    case 32002: w.ArrowLeft = 209; break;
    case 32003: w.ArrowLeft = 278; break;
    case 32004: w.ArrowLeft = 203; break;
    case 32005: w.ArrowLeft = 257; break;
    case 32006: w.ArrowLeft = 365; break;
    // The default also covers 32007 and every page whose arrow is hidden.
    default: w.ArrowLeft = 419; break;
  }
  w.Arrow2 = p == 32003 || p == 32005;
  w.Arrow2Left = p == 32003 ? 346 : 312;
  w.Arrow3 = p == 32003;
  w.Arrow3Left = 415;
  w.ConfCaption = p >= 32008 && p < 32012;
  // 32008–32011 map to 1–4, and every other page maps to 0; ShowPage shows IConf[ConfPicture - 1],
  // so 0 hides them all.
  w.ConfPicture = p >= 32008 && p <= 32011 ? p - 32007 : 0;
  // These bounds keep the back and next buttons inside the page range, since those buttons only
  // add or subtract one.
  w.BackEnabled = p > FirstWelcomePage;
  w.NextEnabled = p < LastWelcomePage;
  return w;
}

TFormWelcome::TFormWelcome(QWidget* parent) : TForm("TFormWelcome", parent) {
  setWindowTitle(QString::fromLatin1("Willkommen beim <PN> - Kurzanleitung"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  CentredOnScreen = true;
  // The size is fixed because every child below is placed at absolute coordinates.
  setFixedSize(476, 321);
  QFont verdana("Verdana");
  verdana.setPixelSize(11);
  setFont(verdana);

  IHeaderLeft = CreateImage(this, 0, 0, 158, 50);
  IHeaderMiddle = CreateImage(this, 158, 0, 139, 50);
  IHeaderRight = CreateImage(this, 297, 0, 179, 50);
  ShapeLine = new QWidget(this);
  ShapeLine->setGeometry(0, 50, 476, 1);
  ShapeLine->setAutoFillBackground(true);

  PButtons = new QWidget(this);
  PButtons->setGeometry(0, 51, 120, 270);
  PButtons->setAutoFillBackground(true);
  // tag is the page id a left label jumps to; it is stored as the "Tag" property that eventFilter
  // reads.
  struct Left {
    QLabel** label;
    const char* caption;
    int tag;
  } lefts[] = {{&LStart, "   <PN> \xF6" "ffnen", 32001},
               {&LCommunication, "   Kommunikation", 32002},
               {&LOrganisation, "   Organisation", 32004},
               {&LConfiguration, "   Konfiguration", 32008},
               {&LExit, "   Beenden", 32012}};
  for (int i = 0; i < 5; ++i) {
    QLabel* label = new TLabel(ToQString(lefts[i].caption), PButtons);
    label->setGeometry(0, 14 + i * 26, 120, 22);
    label->setAutoFillBackground(true);
    label->setCursor(Qt::PointingHandCursor);
    label->setProperty("Tag", lefts[i].tag);
    // The filter is installed on this form, so releasing the mouse over a label reaches
    // eventFilter.
    label->installEventFilter(this);
    *lefts[i].label = label;
  }

  LHeadline = new TLabel(this);
  LHeadline->setGeometry(134, 60, 330, 20);
  QFont bold = verdana;
  bold.setBold(true);
  bold.setPixelSize(13);
  LHeadline->setFont(bold);
  LText = new TLabel(this);
  LText->setGeometry(134, 84, 330, 64);
  LText->setWordWrap(true);
  LText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  IMonitorTop = Picture(this, Monitor(150, 100), 230, 160);
  IMonitorLeftBottom = Picture(this, Monitor(60, 44), 150, 216);
  // IStart and IExit share a position; ShowPage never shows both at once.
  IStart = Picture(this, TrayPicture(false), 340, 200);
  IExit = Picture(this, TrayPicture(true), 340, 200);
  QImage confCaption(200, 14, QImage::Format_ARGB32);
  confCaption.fill(QColor(0x63, 0x63, 0x63));
  IConfCaption = Picture(this, confCaption, 200, 150);
  // The four configuration pictures are stacked on one spot and ShowPage shows at most one of
  // them.
  for (int i = 0; i < 4; ++i) IConf[i] = Picture(this, ConfPicture(i), 200, 164);

  // The miniature navigation bar: categories above, the sub-tabs of one category below.
  // The up arrows stand at fixed places (see WelcomePageLayout); each sub-tab is centred under
  // the arrow that points at it.
  PNavigation = new QWidget(this);
  PNavigation->setGeometry(182, 160, 275, 37);
  PNavigation->setAutoFillBackground(true);
  const char* categories[] = {"Startseite", "Kommunikation", "Organisation", "Konfiguration", "Hilfe"};
  QWidget** categoryPanels[] = {&PStart, &PCommunication, &POrganisation, &PConfiguration, &PHelp};
  // A stride of 55 with a width of 54 leaves a 1-pixel gap that shows the bar's line colour; the
  // last tab is 55 wide, so the row ends at 275, the bar's width.
  for (int i = 0; i < 5; ++i) *categoryPanels[i] = Tab(PNavigation, categories[i], i * 55, 54 + (i == 4), 1);
  // Runs after all five category labels exist, since it reads each of them.
  FitCategoryRow();
  const char* communication[] = {"SMS", "Logo", "Bildmitteilung", "Klingelton"};
  for (int i = 0; i < 4; ++i) CommunicationTabs[i] = Tab(PNavigation, communication[i], i * 69, 68 + (i == 3));
  const char* organisation[] = {"Organizer", "Adressbuch", "Reminder", "Credits", "Mein Konto"};
  // Each offset plus its width is one less than the next offset, leaving the same 1-pixel gaps;
  // 218 + 57 ends at 275.
  const int ox[] = {0, 56, 111, 165, 218}, ow[] = {55, 54, 53, 52, 57};
  for (int i = 0; i < 5; ++i) OrganisationTabs[i] = Tab(PNavigation, organisation[i], ox[i], ow[i]);
  FitRow(CommunicationTabs, 9);
  FitRow(OrganisationTabs, 9);

  IArrowUp = Picture(this, Arrow(), 209, 199);
  // The extra arrows reuse the first arrow's picture; ShowPage moves all three to the page's
  // positions anyway.
  IArrowUp2 = Picture(this, IArrowUp->Picture, 346, 199);
  IArrowUp3 = Picture(this, IArrowUp->Picture, 415, 199);

  CBShow = new QCheckBox(QString::fromLatin1("Beim &Start anzeigen"), this);
  CBShow->setGeometry(134, 290, 150, 20);
  // Without AppParam the box starts ticked, and FormClose then stores nothing.
  CBShow->setChecked(!AppParam || AppParam->bShowWelcomeWindow);

  auto button = [this](const char* caption, int x) {
    auto* b = new TGlimButton2(this);
    b->setGeometry(x, 288, 58, 21);
    b->SetCaption(caption);
    b->SetLayout(blNoGlyphCaptionCenter);
    // Skipped when FormImages2 is null, and the button keeps its plain look.
    if (FormImages2) FormImages2->SetButtonImages(b, 21);
    return b;
  };
  BtnBack = button("Zur\xFC" "ck", 288);
  BtnNext = button("Weiter", 349);
  BtnClose = button("Schlie\xDF" "en", 410);
  BtnBack->OnGlimClick = [this](TGlimButton2*) { BtnBackGlimClick(); };
  BtnNext->OnGlimClick = [this](TGlimButton2*) { BtnNextGlimClick(); };
  BtnClose->OnGlimClick = [this](TGlimButton2*) { BtnCloseGlimClick(); };

  // FormClose runs whenever the window hides, whether through the close button or otherwise.
  OnHide = [this] { FormClose(); };
  // Member default colours are used until ApplySkin brings the branding ones.
  SetPanelColor(this, selectedColor_);
  SetPanelColor(PButtons, normalColor_);
  ShowPage(FirstWelcomePage);
}

void TFormWelcome::ApplySkin(const TResellerCI& ci) {
  // Only a pointer is kept, and ShowPage uses it for every later text, so the branding record must
  // outlive the window.
  ci_ = &ci;
  // The edition is the installation's reseller id, as the main window reads it: the branding
  // record keeps 0 where there is no branding table.
  resellerId_ = DataCollectionReseller ? DataCollectionReseller->ResellerId : 0;
  ci.ApplyHeadImages(IHeaderLeft, IHeaderMiddle, width(), IHeaderRight);
  SetPanelColor(ShapeLine, ci.CL_NAV_BAR_LINES);
  ci.ApplyButton(BtnClose);
  ci.ApplyButton(BtnBack);
  ci.ApplyButton(BtnNext);
  selectedColor_ = ci.BG_COLOR_MAIN;
  normalColor_ = ci.BG_COLOR_MAIN_BUTTONS;
  SetPanelColor(this, selectedColor_);
  SetPanelColor(PButtons, normalColor_);
  SetFontColor(this, ci.CL_MAIN_TEXT);
  for (TGlimButton2* b : {BtnBack, BtnNext, BtnClose}) b->SetCaptionColor(ci.CL_MAIN_BTN_TEXT);
  SetPanelColor(PNavigation, ci.CL_NAV_BAR_LINES);
  auto colour = [](QWidget* w, TColor back, TColor text) {
    SetPanelColor(w, back);
    SetFontColor(w, text);
  };
  colour(PStart, ci.CL_NAV_BAR_HOME, ci.CL_NAV_BAR_TEXT_HOME);
  colour(PCommunication, ci.CL_NAV_BAR_COMMUNICATION, ci.CL_NAV_BAR_TEXT_COMMUNICATION);
  for (QLabel* tab : CommunicationTabs) colour(tab, ci.CL_NAV_BAR_COMMUNICATION, ci.CL_NAV_BAR_TEXT_COMMUNICATION);
  colour(POrganisation, ci.CL_NAV_BAR_ORGANISATION, ci.CL_NAV_BAR_TEXT_ORGANISATION);
  for (QLabel* tab : OrganisationTabs) colour(tab, ci.CL_NAV_BAR_ORGANISATION, ci.CL_NAV_BAR_TEXT_ORGANISATION);
  colour(PConfiguration, ci.CL_NAV_BAR_CONFIGURATION, ci.CL_NAV_BAR_TEXT_CONFIGURATION);
  colour(PHelp, ci.CL_NAV_BAR_HELP, ci.CL_NAV_BAR_TEXT_HELP);
  // Redraws the current page, so the group colours and texts follow the new colours, ci_ and
  // resellerId_.
  ShowPage(page_);
  ci.ReplaceProgramNameInControl(LStart);
  setWindowTitle(ToQString(ci.ReplaceProgramName(FromQString(windowTitle()))));
  QFont f = LStart->font();
  f.setFamily(resellerId_ == SettingsCaptionReseller ? "Tahoma" : "Verdana");
  LStart->setFont(f);
  if (resellerId_ == SettingsCaptionReseller) {
    // The category panels are TLabels made by Tab, so the cast holds; the row is refitted because
    // its caption changed.
    static_cast<QLabel*>(PConfiguration)->setText(ToQString(LoadStr(MsgSettings)));
    FitCategoryRow();
    LConfiguration->setText(ToQString("   " + LoadStr(MsgSettings)));
    LStart->setText(" " + LStart->text());
  }
}

void TFormWelcome::FitCategoryRow() {
  // The panels are held as QWidget pointers but created as labels by Tab, which FitRow needs.
  std::array<QLabel*, 5> row;
  QWidget* panels[] = {PStart, PCommunication, POrganisation, PConfiguration, PHelp};
  for (int i = 0; i < 5; ++i) row[i] = static_cast<QLabel*>(panels[i]);
  FitRow(row, 9);
}

// Any id is accepted: WelcomePageLayout puts ids below 32002 into group 1 and ids of 32012 or
// above into group 5.
void TFormWelcome::ShowPage(int page) {
  page_ = page;
  TWelcomePage w = WelcomePageLayout(page, resellerId_);
  QLabel* lefts[] = {LStart, LCommunication, LOrganisation, LConfiguration, LExit};
  // Only the left label of the page's group gets the selected colour; the other four get the
  // normal one.
  for (int g = 1; g <= 5; ++g) SetPanelColor(lefts[g - 1], g == w.Group ? selectedColor_ : normalColor_);
  auto text = [this](int id) {
    std::string s = LoadStr(id);
    return ToQString(ci_ ? ci_->ReplaceProgramName(s) : s);
  };
  LHeadline->setText(text(w.HeadlineId));
  LText->setText(text(w.TextId));
  IMonitorTop->setVisible(w.MonitorPictures);
  IMonitorLeftBottom->setVisible(w.MonitorPictures);
  IStart->setVisible(w.StartPicture);
  IExit->setVisible(w.ExitPicture);
  PNavigation->setVisible(w.Navigation);
  for (QLabel* tab : CommunicationTabs) tab->setVisible(w.CommunicationTabs);
  for (QLabel* tab : OrganisationTabs) tab->setVisible(w.OrganisationTabs);
  IArrowUp->setVisible(w.Arrow);
  // Arrows are moved even while hidden, so they stand in place when a later page shows them.
  IArrowUp->move(w.ArrowLeft, IArrowUp->y());
  IArrowUp2->setVisible(w.Arrow2);
  IArrowUp2->move(w.Arrow2Left, IArrowUp2->y());
  IArrowUp3->setVisible(w.Arrow3);
  IArrowUp3->move(w.Arrow3Left, IArrowUp3->y());
  IConfCaption->setVisible(w.ConfCaption);
  for (int i = 0; i < 4; ++i) IConf[i]->setVisible(w.ConfPicture == i + 1);
  BtnBack->SetEnabled(w.BackEnabled);
  BtnNext->SetEnabled(w.NextEnabled);
}

bool TFormWelcome::eventFilter(QObject* watched, QEvent* event) {
  // Only objects that carry a "Tag" property, which here are the five left labels, are consumed on
  // release; every other event goes to TForm.
  if (event->type() == QEvent::MouseButtonRelease) {
    QVariant tag = watched->property("Tag");
    if (tag.isValid()) {
      LLeftClick(tag.toInt());
      return true;
    }
  }
  return TForm::eventFilter(watched, event);
}

void TFormWelcome::LLeftClick(int tag) { ShowPage(tag); }
void TFormWelcome::BtnBackGlimClick() { ShowPage(page_ - 1); }
void TFormWelcome::BtnNextGlimClick() { ShowPage(page_ + 1); }
void TFormWelcome::BtnCloseGlimClick() { Close(); }

void TFormWelcome::FormClose() {
  if (!AppParam) return;
  // Runs on every hide, so the stored choice is always the box's last state.
  AppParam->bShowWelcomeWindow = CBShow->isChecked();
  SaveSettingsOrReport("die Einstellung \"Beim Start anzeigen\"");
}
