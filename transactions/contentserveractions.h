#pragma once
// The content data module's downloads run through the communication screen. The main window
// calls this once at start, after creating the content module and the communication screen.
void InstallContentServerActions();
