#pragma once
// The program's message table: German texts (1252 bytes) by message id. Ids 1 to 4 are the
// captions of the message boxes.
#include <string>

// The text of the id; the empty string for an id without a text.
std::string LoadStr(int id);
