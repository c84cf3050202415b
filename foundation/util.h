#pragma once
#include <cstdint>
#include <string>

#include "platform/datetime.h"
#include "platform/memocontrol.h"

bool IsValidEmailAddress(const std::string& text);
// A colour 0x00BBGGRR as "#RRGGBB".
std::string ColorToHtml(std::uint32_t color);
// Ctrl+Backspace in a message memo: removes the word before the caret and the blanks after it,
// leaves the memo read-only (the key-up handler makes it writable again) and calls the change
// handler once.
void DeleteWordBeforeCaret(TMemoControl& memo, const TNotifyEvent& changeHandler);
// The text and caret after that deletion: returns the new caret Q, the text loses Q+1..caret.
int DeleteWordBeforeCaret(std::string& text, int caret);
// Year * 100 + month.
int YearMonth(TDateTime value);
