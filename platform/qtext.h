#pragma once
// The one conversion between the core's 1252 strings and the toolkit's Unicode strings.
#include <QString>
#include <string>

QString ToQString(const std::string& cp1252);
// Characters without a 1252 byte become "?".
std::string FromQString(const QString& text);
