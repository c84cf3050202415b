/*
 * Escapes apostrophes by doubling them through the shared ReplaceAll routine.
 */
#include "foundation/oracleutil.h"

#include "foundation/stringutil.h"

std::string EscapeSqlQuotes(const std::string& text) { return ReplaceAll(text, "'", "''"); }
