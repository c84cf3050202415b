#pragma once
// The branding table a reseller ships, written from a branding record: every column the program
// reads, the pictures left empty (the program keeps its built-in ones for those).
#include <string>

class TResellerCI;

// One row with the record's values; raises the table's error when the file cannot be written.
void WriteBrandingTable(const std::string& path, const TResellerCI& ci);
// The record's web host (home, start page, help page) and, when given, its news-ticker script.
void PointAtWebHost(TResellerCI& ci, const std::string& host, const std::string& newsTickerUrl);
