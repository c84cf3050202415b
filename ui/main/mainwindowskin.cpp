/*
 * Builds and drives the skinned chrome of a frameless main window. The constructor creates every
 * title-bar, header, navigation, border and status-bar control at fixed coordinates for a 640×460
 * layout, and ApplySkin then colours, captions and places them from the branding record ci_.
 * Layout repositions everything from the window's current size, and the event filter reruns it on
 * each resize of the window. Navigation state lives in nav_, whose hooks call back here to show or
 * hide registered pages and to recolour the tabs after each change. One application-wide event
 * filter sends keys to KeyEvent, clicks on tab labels to nav_, and mouse events on the skin's own
 * widgets to MouseEvent, which moves or resizes the window.
 */
#include "ui/main/mainwindowskin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "foundation/messagetable.h"
#include "foundation/stringutil.h"
#include "platform/application.h"
#include "platform/atomicfile.h"
#include "platform/label.h"
#include "platform/qtext.h"
#include "ui/main/skinwidgets.h"

namespace {

// Message number of the credits format whose "%s" CreditsText fills.
constexpr int MsgCredits = 30413;
// Message number of the caption that replaces the Configuration tab's text for one reseller in
// ApplySkin.
constexpr int MsgSettings = 54001;
// Reseller id that gets that replacement Configuration caption.
constexpr int SettingsCaptionReseller = 393;
// Height added to or taken from the window and its minimum when the news-ticker strip is shown or
// hidden; PageRect takes the same 19 pixels off every page.
constexpr int TickerHeight = 19;

// Tab captions in category index order, shown as they are.
const char* const kCategoryCaptions[CategoryCount] = {"Startseite", "Kommunikation", "Organisation",
                                                      "Konfiguration", "Hilfe"};
// The page each category tab's hot key opens, in the same order; ShowAccelerators passes it to
// MarkAccelerator.
const int kCategoryPages[CategoryCount] = {PageStart, PageSendSMS, PageOrganizer, PageSettings, PageHelp};

// Creates a centred navigation label in Verdana at the given pixel size. It fills its own
// background, so the category colours set later paint the whole tab, and it shows a pointing-hand
// cursor.
QLabel* NavPanel(QWidget* parent, const std::string& caption, int pixelSize, bool bold) {
  auto* label = new TLabel(ToQString(caption), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  label->setCursor(Qt::PointingHandCursor);
  QFont f("Verdana");
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  label->setFont(f);
  return label;
}

// A bare widget that paints its own background, used for the side borders, the status bar, the
// lines and the selected-tab marker, whose colours are set later.
QWidget* Line(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(true);
  return w;
}

// Maps ZoneCursor codes to Qt shapes: 1 for the bottom-left and top-right corners, 2 for the other
// two corners, 3 for the side edges and 4 for top and bottom. Any other value, including 0, gives
// the arrow.
Qt::CursorShape CursorOfZone(int cursor) {
  switch (cursor) {
    case 1: return Qt::SizeBDiagCursor;
    case 2: return Qt::SizeFDiagCursor;
    case 3: return Qt::SizeHorCursor;
    case 4: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
  }
}

// A label's caption with its hot-key mark shown as an underline.
QString WithMnemonic(const std::string& caption) {
  // Only the first '&' marks a letter, and each of the three parts is escaped so the rich text
  // shows the caption literally. Example: "Hi&lfe" finds '&' at 2, becomes "Hilfe", and yields
  // "Hi" + "<u>l</u>" + "fe".
  QString text = ToQString(caption);
  int at = text.indexOf('&');
  if (at < 0) return text.toHtmlEscaped();
  text.remove(at, 1);
  return text.left(at).toHtmlEscaped() + "<u>" + text.mid(at, 1).toHtmlEscaped() + "</u>" +
         text.mid(at + 1).toHtmlEscaped();
}

}  // namespace

// Controls are placed for a 640-wide window; ApplySkin and Layout later move them to the real
// size. nav_ and pageTable_ each get a table from PageTable with the same emailFeatures, so both
// agree on which pages exist.
TMainWindowSkin::TMainWindowSkin(QWidget* window, const TResellerCI& ci, bool emailFeatures, int resellerId)
    : QObject(window),
      window_(window),
      ci_(ci),
      resellerId_(resellerId),
      nav_(BuildNavigation(emailFeatures), PageTable(emailFeatures)),
      pageTable_(PageTable(emailFeatures)) {
  window->setWindowFlag(Qt::FramelessWindowHint);
  window->setMouseTracking(true);
  // A smaller window is enlarged to the 640×460 that NormalWidth and NormalHeight start from.
  if (window->width() < 640 || window->height() < 460) window->resize(640, 460);

  ITitleBar = CreateImage(window, 0, 0, 640, 20);
  QFont captionFont("Verdana");
  captionFont.setPixelSize(11);
  captionFont.setBold(true);
  // Four copies of the caption lie one pixel apart. The first three are black and form a shadow;
  // the white one is created last and lies on top.
  const QPoint captionOffsets[4] = {{9, 4}, {8, 5}, {9, 5}, {8, 4}};
  for (int i = 0; i < 4; ++i) {
    TitleCaptions[i] = new TLabel(window);
    TitleCaptions[i]->setFont(captionFont);
    TitleCaptions[i]->move(captionOffsets[i]);
    SetFontColor(TitleCaptions[i], i < 3 ? 0x000000 : 0xFFFFFF);
  }
  ITitleBarBtnMin = CreateImage(window, 606, 3, 14, 14);
  ITitleBarBtnClose = CreateImage(window, 622, 3, 14, 14);
  // Only the cursor is set here; clicks on these images are handled in MouseEvent.
  for (TImage* button : {ITitleBarBtnMin, ITitleBarBtnClose}) button->setCursor(Qt::PointingHandCursor);

  IHeaderLeft = CreateImage(window, 2, 20, 140, 50);
  IHeaderMiddle = CreateImage(window, 142, 20, 356, 50);
  IHeaderRight = CreateImage(window, 498, 20, 140, 50);

  PNavigation = new QWidget(window);
  PNavigation->setGeometry(2, 70, 636, 37);
  PNavigation->setAutoFillBackground(true);
  // Placeholder geometry until LayoutNavigation gives each tab its slot.
  for (int c = 0; c < CategoryCount; ++c) {
    CategoryPanels[c] = NavPanel(PNavigation, kCategoryCaptions[c], 11, true);
    CategoryPanels[c]->setGeometry(0, 1, 100, 18);
  }
  ShapeSelectedCategory = Line(PNavigation);
  ShapeSelectedCategory->setGeometry(0, 19, 100, 1);
  PSelectedCategory = Line(PNavigation);
  PSelectedCategory->setGeometry(0, 20, 636, 11);
  // The strip under the sub-tabs goes below its siblings, so the item labels stay visible on top
  // of it.
  PSelectedCategory->lower();
  // Item labels are created in model order, so ItemPanels[c][i] belongs to
  // nav_.Model().Items[c][i]; ShowAccelerators and the event filter rely on that index match. All
  // start hidden until their category is selected.
  for (int c = 0; c < CategoryCount; ++c) {
    for (const auto& item : nav_.Model().Items[c]) {
      QLabel* panel = NavPanel(PNavigation, item.Caption, 10, false);
      panel->setGeometry(0, 20, 70, 16);
      panel->hide();
      ItemPanels[c].push_back(panel);
    }
  }

  PLeftBorder = Line(window);
  PRightBorder = Line(window);
  PStatusBar = Line(window);
  PStatusBar->setMouseTracking(true);
  for (QWidget* w : {PLeftBorder, PRightBorder}) w->setMouseTracking(true);

  // The status bar: credits from the left, queue from the right, the size grip at the end.
  StatusBar.StatusBar = CreateImage(PStatusBar, 0, 0, 622, 18);
  StatusBar.Sizer = CreateImage(PStatusBar, 622, 0, 18, 18);
  QFont statusFont("Verdana");
  statusFont.setPixelSize(10);
  auto label = [&](const char* text, int x, bool bold) {
    auto* l = new TLabel(QString::fromLatin1(text), PStatusBar);
    QFont f = statusFont;
    f.setBold(bold);
    l->setFont(f);
    l->move(x, 3);
    l->adjustSize();
    return l;
  };
  auto shape = [&](int x, int w) {
    auto* s = new TShape(PStatusBar);
    s->setGeometry(x, 2, w, 14);
    return s;
  };
  // The credits field has fixed x positions. The queue field starts at x 0, and LayoutQueueField
  // places it from the window width.
  StatusBar.CreditsLeftBorder = shape(72, 1);
  StatusBar.CreditsBody = shape(73, 12);
  StatusBar.CreditsRightBorder = shape(87, 1);
  StatusBar.CreditsName = label("Kontostand:", 8, false);
  StatusBar.CreditsValue = label("", 79, true);
  StatusBar.QueueLeftBorder = shape(0, 1);
  StatusBar.QueueBody = shape(0, 15);
  StatusBar.QueueRightBorder = shape(0, 1);
  StatusBar.QueueName = label("Lager:", 0, false);
  StatusBar.QueueValue = label("0", 0, true);
  for (TShape* s : {StatusBar.CreditsLeftBorder, StatusBar.CreditsRightBorder, StatusBar.QueueLeftBorder,
                    StatusBar.QueueRightBorder})
    s->SetBrush(0, false);
  // The labels are raised above the frame shapes so that no frame covers the text.
  for (QWidget* w : {static_cast<QWidget*>(StatusBar.CreditsName), static_cast<QWidget*>(StatusBar.CreditsValue),
                     static_cast<QWidget*>(StatusBar.QueueName), static_cast<QWidget*>(StatusBar.QueueValue)})
    w->raise();
  // TopLine and both separators are placed vertically by Layout, which moves them relative to the
  // window height.
  TopLine = Line(window);
  TopLine->setGeometry(3, 0, 634, 1);
  SeparatorTop = Line(window);
  SeparatorBottom = Line(window);
  // Both separators stay hidden until ShowNewsTicker.
  for (QWidget* w : {SeparatorTop, SeparatorBottom}) {
    w->setGeometry(3, 0, 634, 1);
    w->hide();
  }
  // The status bar's layout helpers reach the top line and the ticker separator through these two
  // fields.
  StatusBar.TopLine = TopLine;
  StatusBar.NewsTickerSeparator = SeparatorTop;

  // Each of these widgets, and the window itself, feeds MouseEvent. Mouse tracking delivers plain
  // moves without a pressed button, so the edge cursor can follow the pointer.
  for (QWidget* w : std::initializer_list<QWidget*>{ITitleBar, ITitleBarBtnMin, ITitleBarBtnClose, IHeaderLeft,
                                                   IHeaderMiddle, IHeaderRight, PLeftBorder, PRightBorder,
                                                   PStatusBar, StatusBar.StatusBar, StatusBar.Sizer,
                                                   TitleCaptions[0], TitleCaptions[1], TitleCaptions[2],
                                                   TitleCaptions[3]}) {
    w->setMouseTracking(true);
    mouseSources_.push_back(w);
  }
  mouseSources_.push_back(window);
  // One filter for the whole program: the window previews every key, also those typed into a
  // page's controls, and the skin's own controls move, resize and navigate.
  qApp->installEventFilter(this);

  // nav_ skips pages that were never registered or were cleared when it shows or hides them.
  nav_.Hooks.SetPageVisible = [this](int page, bool visible) {
    if (pages_[page]) pages_[page]->setVisible(visible);
  };
  nav_.Hooks.Leave = [this](int page) {
    if (OnLeavePage) OnLeavePage(page);
  };
  nav_.Hooks.Show = [this](int page) { ShowHook(page); };
  nav_.Hooks.OpenSettings = [this] {
    if (OnOpenSettings) OnOpenSettings();
  };
  // Every navigation change recolours the tabs and refreshes which sub-tabs are visible.
  nav_.Hooks.Changed = [this] { ApplyNavigationColors(); };
}

TMainWindowSkin::~TMainWindowSkin() = default;

// A page out of range is ignored, and a null control clears the slot. A new control starts hidden
// until nav_ shows it, and Layout gives it its rectangle at once.
void TMainWindowSkin::RegisterPage(int page, QWidget* control) {
  if (page < 0 || page >= PageCount) return;
  pages_[page] = control;
  if (!control) return;
  control->hide();
  Layout();
}

// Only the first "%s" of the loaded format is replaced by the balance from FormatTenths; a format
// without it is returned unchanged.
std::string TMainWindowSkin::CreditsText(int tenths) {
  std::string format = LoadStr(MsgCredits);
  std::string value = FormatTenths(tenths, false);
  size_t at = format.find("%s");
  return at == std::string::npos ? format : format.replace(at, 2, value);
}

void TMainWindowSkin::SetCreditsText(const std::string& text) {
  StatusBar.CreditsValue->setText(ToQString(text));
  // The label is sized to its new text before LayoutCreditsField fits the frame around it.
  StatusBar.CreditsValue->adjustSize();
  TResellerCI::LayoutCreditsField(StatusBar);
}

void TMainWindowSkin::SetQueueCount(int count) {
  StatusBar.QueueValue->setText(QString::number(count));
  StatusBar.QueueValue->adjustSize();
  // The queue field is laid out the same way, and its position also depends on the window width.
  TResellerCI::LayoutQueueField(StatusBar, window_->width());
}

// The order matters. The captions are raised above the freshly painted title-bar image, and
// colours are applied before LayoutNavigation measures caption widths. The final Layout places the
// pages and the ticker for the current size.
void TMainWindowSkin::ApplySkin() {
  SetPanelColor(window_, ci_.BORDER_COLOR);
  for (QWidget* w : {PLeftBorder, PRightBorder, PStatusBar}) SetPanelColor(w, ci_.BORDER_COLOR);
  int W = window_->width();
  ci_.ApplyTitleBar(ITitleBar, ITitleBarBtnMin, W, ITitleBarBtnClose);
  for (QLabel* caption : TitleCaptions) {
    caption->setText(ToQString(ci_.TITLE_BAR_CAPTION));
    caption->adjustSize();
    caption->raise();
  }
  ci_.ApplyHeadImages(IHeaderLeft, IHeaderMiddle, W - 4, IHeaderRight);
  if (resellerId_ == SettingsCaptionReseller) CategoryPanels[CatConfiguration]->setText(ToQString(LoadStr(MsgSettings)));
  ApplyNavigationColors();
  LayoutNavigation();
  ci_.ApplyStatusBar(StatusBar, tickerShown_, W);
  Layout();
}

// A separate selected colour applies only when DIFF_COL_FOR_SELECTED_CAT is set; otherwise every
// tab keeps its category colour. Sub-tabs of all categories are coloured, but only the selected
// category's are shown. With no category selected (negative index), no sub-tabs are visible and
// the marker keeps its old colour and place.
void TMainWindowSkin::ApplyNavigationColors() {
  SetPanelColor(PNavigation, ci_.CL_NAV_BAR_LINES);
  ShapeSelectedCategory->setVisible(ci_.NAV_BAR_LINE_BETWEEN_BUTTONS);
  PSelectedCategory->setVisible(ci_.NAV_BAR_LINE_BETWEEN_BUTTONS);
  const TColor back[CategoryCount] = {ci_.CL_NAV_BAR_HOME, ci_.CL_NAV_BAR_COMMUNICATION, ci_.CL_NAV_BAR_ORGANISATION,
                                      ci_.CL_NAV_BAR_CONFIGURATION, ci_.CL_NAV_BAR_HELP};
  const TColor text[CategoryCount] = {ci_.CL_NAV_BAR_TEXT_HOME, ci_.CL_NAV_BAR_TEXT_COMMUNICATION,
                                      ci_.CL_NAV_BAR_TEXT_ORGANISATION, ci_.CL_NAV_BAR_TEXT_CONFIGURATION,
                                      ci_.CL_NAV_BAR_TEXT_HELP};
  int selected = nav_.SelectedCategory();
  for (int c = 0; c < CategoryCount; ++c) {
    bool own = c == selected && ci_.DIFF_COL_FOR_SELECTED_CAT;
    SetPanelColor(CategoryPanels[c], own ? ci_.CL_SELECTED_CAT : back[c]);
    SetFontColor(CategoryPanels[c], own ? ci_.CL_SELECTED_CAT_TEXT : text[c]);
    for (QLabel* item : ItemPanels[c]) {
      SetPanelColor(item, ci_.DIFF_COL_FOR_SELECTED_CAT ? ci_.CL_SELECTED_CAT : back[c]);
      SetFontColor(item, ci_.DIFF_COL_FOR_SELECTED_CAT ? ci_.CL_SELECTED_CAT_TEXT : text[c]);
      item->setVisible(c == selected);
    }
  }
  if (selected >= 0) {
    // The marker line under the selected tab and the strip beneath the sub-tabs share one colour,
    // so the tab runs into its sub-tab row.
    TColor marker = ci_.DIFF_COL_FOR_SELECTED_CAT ? ci_.CL_SELECTED_CAT : back[selected];
    SetPanelColor(ShapeSelectedCategory, marker);
    SetPanelColor(PSelectedCategory, marker);
    ShapeSelectedCategory->setGeometry(CategoryPanels[selected]->x(), 19, CategoryPanels[selected]->width(), 1);
  }
  UpdateNavigationFonts();
}

// Every category tab gets bold or normal from the branding flags. Sub-tab fonts are updated only
// for the selected category, the only one whose items are visible.
void TMainWindowSkin::UpdateNavigationFonts() {
  int selected = nav_.SelectedCategory();
  for (int c = 0; c < CategoryCount; ++c) {
    SetFontBold(CategoryPanels[c], c == selected ? ci_.BOLD_SELECTED_CATEGORY : ci_.BOLD_OTHER_CATEGORIES);
    if (c != selected) continue;
    for (size_t i = 0; i < ItemPanels[c].size(); ++i)
      SetFontBold(ItemPanels[c][i], static_cast<int>(i) == nav_.CurrentItem(c) ? ci_.BOLD_SELECTED_SUB_CATEGORY
                                                                               : ci_.BOLD_OTHER_SUB_CATEGORIES);
  }
}

// Category slots come from CategorySlots for the navigation width. Sub-tab widths are measured
// from each label's current text, and only the Communication row is split in proportion to them.
// Example: a 636-wide bar gives five category tabs at x 0, 127, 254, 381 and 508, the last 128
// wide.
void TMainWindowSkin::LayoutNavigation() {
  int Wn = PNavigation->width();
  auto cats = CategorySlots(Wn, resellerId_);
  for (int c = 0; c < CategoryCount; ++c) CategoryPanels[c]->setGeometry(cats[c].Left, 1, cats[c].Width, 18);
  PSelectedCategory->setGeometry(0, 20, Wn, 11);
  int selected = nav_.SelectedCategory();
  if (selected >= 0)
    ShapeSelectedCategory->setGeometry(cats[selected].Left, 19, cats[selected].Width, 1);
  for (int c = 0; c < CategoryCount; ++c) {
    std::vector<int> widths;
    for (QLabel* item : ItemPanels[c]) widths.push_back(item->fontMetrics().horizontalAdvance(item->text()));
    auto tabs = SubTabSlots(widths, Wn, c == CatCommunication);
    for (size_t i = 0; i < tabs.size(); ++i) ItemPanels[c][i]->setGeometry(tabs[i].Left, 20, tabs[i].Width, 16);
  }
}

// homeWidth is read before any page moves. The start page sits to the right of the home frame, and
// the home frame keeps its own width.
void TMainWindowSkin::Layout() {
  int W = window_->width(), H = window_->height();
  int homeWidth = pages_[PageHome] ? pages_[PageHome]->width() : 0;
  for (int p = 0; p < PageCount; ++p) {
    if (!pages_[p]) continue;
    TPageRect r = PageRect(p, pageTable_[p].Kind, W, H, tickerShown_, homeWidth);
    if (p == PageHome) r.Width = pages_[p]->width();
    pages_[p]->setGeometry(r.Left, r.Top, r.Width, r.Height);
  }
  if (tickerShown_) PlaceNewsTicker();
  // The side borders run from below the 20-pixel title bar to above the 18-pixel status bar, which
  // gives H - 38.
  PLeftBorder->setGeometry(0, 20, 2, H - 38);
  PRightBorder->setGeometry(W - 2, 20, 2, H - 38);
  PStatusBar->setGeometry(0, H - 18, W, 18);
  // TopLine sits one pixel above the status bar, and the two ticker separators sit 19 and 18
  // pixels higher.
  TopLine->move(3, H - 19);
  SeparatorTop->move(3, H - 38);
  SeparatorBottom->move(3, H - 37);
  ci_.LayoutTitleBar(ITitleBar, ITitleBarBtnMin, W, ITitleBarBtnClose);
  TResellerCI::LayoutHeadImages(IHeaderLeft, IHeaderMiddle, W - 4, IHeaderRight);
  PNavigation->resize(W - 4, PNavigation->height());
  LayoutNavigation();
  ci_.LayoutStatusBar(StatusBar, W);
  // The title-bar image is lowered last, so the captions and buttons stay above it.
  ITitleBar->lower();
}

void TMainWindowSkin::PlaceNewsTicker() {
  // Runs only when a ticker widget has been set. The strip is 23 pixels high, starts at H - 39 and
  // is 16 pixels wider than the window.
  if (Ticker.Widget) Ticker.Widget->setGeometry(0, window_->height() - 39, window_->width() + 16, 23);
}

void TMainWindowSkin::ShowNewsTicker(const std::string& tempDir, bool offline) {
  // Does nothing when the strip is already shown. NormalHeight grows by the strip, so resizing
  // with the mouse cannot shrink the window below room for it. The window grows by the same amount
  // before its new minimum is set.
  if (tickerShown_) return;
  tickerOffline_ = offline;
  if (Ticker.SetVisible) Ticker.SetVisible(true);
  SeparatorTop->show();
  SeparatorBottom->show();
  tickerShown_ = true;
  NormalHeight += TickerHeight;
  window_->resize(window_->width(), window_->height() + TickerHeight);
  window_->setMinimumHeight(NormalHeight);
  // A window at the bottom of the screen grows upwards: its status bar stays on the screen.
  if (QScreen* screen = window_->isVisible() ? window_->screen() : nullptr) {
    const QRect area = screen->availableGeometry();
    const int overflow = window_->frameGeometry().bottom() - area.bottom();
    if (overflow > 0) window_->move(window_->x(), std::max(area.top(), window_->y() - overflow));
  }
  // The page goes to a fixed file name in tempDir, written with mode 0600.
  std::string path = tempDir + "/newsticker.html";
  // Without the file the strip stays visible but empty.
  if (WriteFileAtomically(path, NewsTickerHtml(ci_.CL_NEWSTICKER_BACKGROUND, ci_.NEWSTICKER_URL), 0600)) {
    if (Ticker.SetOffline) Ticker.SetOffline(offline);
    if (Ticker.Navigate) Ticker.Navigate(path);
  }
  PlaceNewsTicker();
}

void TMainWindowSkin::HideNewsTicker() {
  // Undoes ShowNewsTicker. The minimum height is lowered before the shrink, because the old
  // minimum would otherwise hold the window at its taller size. The ticker widget is collapsed to
  // zero height, and its browser is stopped last.
  if (!tickerShown_) return;
  if (Ticker.SetVisible) Ticker.SetVisible(false);
  if (Ticker.Widget) Ticker.Widget->resize(Ticker.Widget->width(), 0);
  SeparatorTop->hide();
  SeparatorBottom->hide();
  tickerShown_ = false;
  NormalHeight -= TickerHeight;
  window_->setMinimumHeight(NormalHeight);
  window_->resize(window_->width(), window_->height() - TickerHeight);
  if (Ticker.Stop) Ticker.Stop();
}

void TMainWindowSkin::SetNewsTickerOffline(bool offline) {
  // While the strip is hidden, only the flag changes; ShowNewsTicker sets its own offline state on
  // the next show.
  if (offline == tickerOffline_) return;
  tickerOffline_ = offline;
  if (tickerShown_) {
    if (Ticker.SetOffline) Ticker.SetOffline(offline);
    if (Ticker.RefreshCompletely) Ticker.RefreshCompletely();
  }
}

void TMainWindowSkin::ShowHook(int page) {
  // The browsers' hook runs before the window's own hook for every page shown.
  if (BrowserShowHook) BrowserShowHook(page);
  if (OnShowPage) OnShowPage(page);
}

void TMainWindowSkin::ShowAccelerators(bool show) {
  // Letters are assigned from scratch on each call. Position 0 of hotKeyLetters_ holds "S" for
  // sending, with a placeholder page, so letters and pages stay index-aligned. Category tabs are
  // marked first and take letters before any sub-tab, including the sub-tabs of hidden categories.
  acceleratorsShown_ = show;
  hotKeyLetters_ = "S";
  hotKeyPages_ = " ";
  auto mark = [&](QLabel* panel, int page) {
    // The unmarked caption is stored in a "Caption" property on the first call, so later calls
    // start from it and not from the marked rich text. Example: "Startseite" finds 'S' taken and
    // marks 't', so Alt+T opens the start page.
    std::string caption = FromQString(panel->property("Caption").isValid() ? panel->property("Caption").toString()
                                                                            : panel->text());
    panel->setProperty("Caption", ToQString(caption));
    std::string marked = MarkAccelerator(caption, show, hotKeyLetters_, hotKeyPages_, page);
    panel->setTextFormat(show ? Qt::RichText : Qt::PlainText);
    panel->setText(show ? WithMnemonic(marked) : ToQString(marked));
  };
  for (int c = 0; c < CategoryCount; ++c) mark(CategoryPanels[c], kCategoryPages[c]);
  for (int c = 0; c < CategoryCount; ++c)
    for (size_t i = 0; i < ItemPanels[c].size(); ++i) mark(ItemPanels[c][i], nav_.Model().Items[c][i].Page);
}

void TMainWindowSkin::SetCursorShape(int cursor) {
  // Takes a ZoneCursor code, not a MouseZone, and sets the shape on the window and on the three
  // edge widgets that form the frame.
  QCursor shape(CursorOfZone(cursor));
  for (QWidget* w : {window_, PLeftBorder, PRightBorder, PStatusBar}) w->setCursor(shape);
}

bool TMainWindowSkin::MouseEvent(QWidget* source, QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  // Positions are mapped into window coordinates for the zone tests. Drag offsets use the global
  // cursor position, which stays steady while the window itself moves.
  QPoint at = source == window_ ? mouse->position().toPoint() : source->mapTo(window_, mouse->position().toPoint());
  int W = window_->width(), H = window_->height();
  QPoint global = mouse->globalPosition().toPoint();
  if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    // The title-bar images take the press themselves: left to the window behind them, it would
    // start a drag there and the release would never reach the image.
    if (source == ITitleBarBtnMin || source == ITitleBarBtnClose) {
      drag_ = ZoneNone;
      return true;
    }
    // A press outside every zone is passed on. Inside a zone, the cursor position and the window
    // rectangle at the press become the base of the drag.
    drag_ = MouseZone(at.x(), at.y(), W, H);
    if (drag_ == ZoneNone) return false;
    pressCursor_ = global;
    pressRect_ = {window_->x(), window_->y(), W, H};
    return true;
  }
  if (event->type() == QEvent::MouseMove) {
    if (drag_ == ZoneNone) {
      // The cursor follows the zone only while no left button is held, so a press that began
      // outside a zone keeps its shape.
      if (!(mouse->buttons() & Qt::LeftButton)) SetCursorShape(ZoneCursor(at.x(), at.y(), W, H));
      return false;
    }
    int dx = global.x() - pressCursor_.x(), dy = global.y() - pressCursor_.y();
    if (drag_ == ZoneMove) {
      window_->move(pressRect_.Left + dx, pressRect_.Top + dy);
    } else {
      // ResizeWindow keeps the width and height at least NormalWidth and NormalHeight, which grow
      // with the ticker strip.
      TWindowRect r = ResizeWindow(drag_, pressRect_, dx, dy, NormalWidth, NormalHeight);
      window_->setGeometry(r.Left, r.Top, r.Width, r.Height);
    }
    // Fires on every move event during a drag.
    if (OnMovedOrResized) OnMovedOrResized();
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
    // Like a button: released away from the image, the click is dropped.
    const bool onImage = source->rect().contains(mouse->position().toPoint());
    // A title button acts only when the press was also on it, which leaves drag_ at ZoneNone.
    // Without OnMinimize, the window minimizes itself.
    if (source == ITitleBarBtnMin && drag_ == ZoneNone) {
      if (!onImage) return true;
      if (OnMinimize) SafeDispatch(OnMinimize);
      else window_->showMinimized();
      return true;
    }
    if (source == ITitleBarBtnClose && drag_ == ZoneNone) {
      if (!onImage) return true;
      if (OnClose) SafeDispatch(OnClose);
      return true;
    }
    // Any other left release ends a drag and is consumed only if a drag was running.
    bool wasDragging = drag_ != ZoneNone;
    drag_ = ZoneNone;
    return wasDragging;
  }
  return false;
}

// Alt alone toggles the hot-key marks: pressing it shows them and releasing it hides them, and
// neither event is consumed. Ctrl+Enter and Alt+S send the current page. Any other Alt+letter
// opens the page its mark names and is consumed even when no page has that letter. Escape closes
// through OnClose.
bool TMainWindowSkin::KeyEvent(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  bool alt = key->modifiers() & Qt::AltModifier;
  if (event->type() == QEvent::KeyRelease) {
    if (key->key() == Qt::Key_Alt && acceleratorsShown_) ShowAccelerators(false);
    return false;
  }
  if (key->key() == Qt::Key_Alt) {
    if (!acceleratorsShown_) ShowAccelerators(true);
    return false;
  }
  bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if ((enter && (key->modifiers() & Qt::ControlModifier)) || (alt && key->key() == Qt::Key_S)) {
    if (OnSend) SafeDispatch([this] { OnSend(nav_.CurrentPage()); });
    return true;
  }
  if (alt && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) {
    // The letter comes from the Qt key code; for example, Key_T gives 'T'.
    int page = HotKeyPage(static_cast<char>('A' + key->key() - Qt::Key_A), hotKeyLetters_, hotKeyPages_);
    if (page >= 0) SafeDispatch([this, page] { ShowPage(page); });
    return true;
  }
  if (key->key() == Qt::Key_Escape) {
    if (OnClose) SafeDispatch(OnClose);
    return true;
  }
  return false;
}

// The checks run in order. A resize of the window reruns Layout and is still passed on. Keys from
// any widget of this window go to KeyEvent. A button release on a category tab or a visible
// sub-tab selects it and is consumed. Mouse events on the skin's own widgets drive moving and
// resizing.
bool TMainWindowSkin::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (watched == window_ && event->type() == QEvent::Resize) {
    Layout();
    return false;
  }
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // Seen once for each control the key passes on its way up; what is handled is consumed at the
    // first, and what is not changes nothing when seen again.
    if (widget && widget->window() == window_) return KeyEvent(event);
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    // A release of any button selects. Only the selected category's sub-tabs are checked, since
    // the others are hidden.
    for (int c = 0; c < CategoryCount; ++c)
      if (watched == CategoryPanels[c]) {
        SafeDispatch([this, c] { SelectCategory(c); });
        return true;
      }
    int selected = nav_.SelectedCategory();
    if (selected >= 0)
      for (size_t i = 0; i < ItemPanels[selected].size(); ++i)
        if (watched == ItemPanels[selected][i]) {
          SafeDispatch([this, i] { SelectItem(static_cast<int>(i)); });
          return true;
        }
  }
  const bool ownMouseSource =
      widget && std::find(mouseSources_.begin(), mouseSources_.end(), widget) != mouseSources_.end();
  if (ownMouseSource && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                         event->type() == QEvent::MouseButtonRelease))
    return MouseEvent(widget, event);
  return QObject::eventFilter(watched, event);
}
