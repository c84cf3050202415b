#pragma once
// Puts the messaging pages into the main window: the window calls back during its creation to
// create them, and asks them to refresh, load and save their options through its start-up seams.
// The program installs this once before it creates the main window.
void InstallMessagingPages();
