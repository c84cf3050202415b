/*
 * Keeps one optional code per symbol index; at() throws std::out_of_range for a symbol outside 0
 * to 256.
 */
#include "protocol/huffmantable.h"

void THuffmanTable::Set(int symbol, std::uint64_t code, int length) {
  Entries.at(static_cast<std::size_t>(symbol)) = THuffmanCode{code, length};
}

const std::optional<THuffmanCode>& THuffmanTable::Get(int symbol) const {
  return Entries.at(static_cast<std::size_t>(symbol));
}
