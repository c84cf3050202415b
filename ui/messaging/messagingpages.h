#pragma once
// Puts the messaging pages into the main window: the window calls back during its creation to
// create them, and asks them to refresh, load and save their options through its start-up seams.
// The program installs this once before it creates the main window.
#include <functional>

void InstallMessagingPages();

// The logo editor's result goes to the page of its type: a picture message to the picture-message
// page, anything else to the logo page; a result for the other page than the one the editor was
// opened from shows that page (showPage).
struct TEditorResult;
void HandEditorResult(int fromPage, const TEditorResult& result, const std::function<void(int page)>& showPage);
