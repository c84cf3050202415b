#pragma once
// The organizer's image list, drawn at run time: the program folders (0 to 4 by kind, 8 the
// received mail), user folders (5 holding something, 7 empty), the message rows (6 text, 16 logo,
// 17 picture message, 18 and 19 ring tone and screensaver), the mail states (9 to 11 new, 12 to
// 14 read, by priority), the attachment mark (15) and the mark of a stored message that may have
// gone out (20).
#include <QIcon>
#include <vector>

std::vector<QIcon> OrganizerIcons();
