#pragma once
// The account statement on paper, in portrait: each page with its number and the column headings,
// every other row on a light grey band.
#include <vector>

#include "ui/account/statementrules.h"

class TPrinter;

// The printer is chosen and in portrait; the document is begun and ended here.
void PrintCreditChanges(TPrinter& printer, const std::vector<TStatementRow>& rows);
