#pragma once
// Narrow dialogs and message boxes would have their title cut by the window manager ("Info...ion"):
// each gets at least the width that shows its title whole.
class QString;
class QWidget;

// The title in the title bar's (bold) font, with room for the window's icon and its buttons.
int TitleWidth(const QString& title);
// Makes the window at least TitleWidth of its title wide.
void KeepTitleWhole(QWidget& window);
