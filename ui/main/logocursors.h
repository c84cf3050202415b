#pragma once
// The program's own mouse pointers of the logo editor's tools, in the screen's cursor table.
constexpr int crLogoSelect = 1;
constexpr int crLogoMove = 2;
constexpr int crLogoDraw = 3;
constexpr int crLogoErase = 4;

// Draws the four pointers and puts them under their indices.
void LoadLogoCursors();
