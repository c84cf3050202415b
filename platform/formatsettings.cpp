/*
 * Holds the program's one regional setting and restores its defaults.
 */
#include "platform/formatsettings.h"

TFormatSettings FormatSettings;

void ResetFormatSettings() { FormatSettings = TFormatSettings{}; }
