#pragma once
// Where a page or a window of the program is not part of this version yet, a one-line notice
// stands in the page area instead of an empty grey area, in the pages' colours.
#include <QWidget>
#include <cstdint>
#include <string>

// "Diese Seite gibt es in dieser Version noch nicht."
extern const char* const MissingPageNotice;
// "Dieses Fenster gibt es in dieser Version noch nicht."
extern const char* const MissingWindowNotice;

// The notice as a page of its own: one centred line.
QWidget* CreatePageNotice(QWidget* parent, const std::string& text);
// The line of a notice, in the pages' background and text colours.
void ApplyPageNoticeColors(QWidget* notice, std::uint32_t background, std::uint32_t text);
std::string PageNoticeText(const QWidget* notice);
