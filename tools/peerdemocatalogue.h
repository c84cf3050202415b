#pragma once
// The small catalogue the stand-alone peer offers, so that every catalogue dialog of the program
// has content of its type: categories with icons, 1-bit logos (72 x 14 and 78 x 21) and picture
// messages (72 x 28) drawn here, short MP3 ring tones, placeholder screensaver files, a top list
// per type and the logo and ring tone of the day.
struct TPeerContentService;

void FillDemoCatalogue(TPeerContentService& service);
