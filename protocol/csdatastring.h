#pragma once
// One request or answer: <Kv TYPE=".." NAME=".." VER=".." PROGVER="..">name=value\p...</Kv>.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/csparam.h"
#include "protocol/cstagcoderdecoder.h"

class TCSDataString : public TCSTagCoderDecoder {
public:
  TCSDataString();

  // Reads the attributes and the parameters; a failed decode leaves the message partly filled.
  void DecodeFrom(const std::string& text) override;
  // "TYPE", "NAME", "VER", "PROGVER" in this order.
  void SetAttributes() override;
  // Each parameter as name=value followed by "\p".
  void EncodeContent() override;

  // Appends the parameter; ECSError 2001 when one of exactly that name exists (nothing added).
  void AddParam(TCSParam param);
  // The first parameter of that name ignoring case; ECSError 2002 with the name when none.
  // The reference stays valid until Clear or DecodeFrom.
  const TCSParam& GetParam(std::string_view name) const;
  bool HasParam(std::string_view name) const;
  void Clear();
  // The parameters in order, as written or as decoded.
  const std::vector<std::unique_ptr<TCSParam>>& Params() const { return ParamList; }

  std::string Type;
  std::string Name;
  std::string Ver;
  std::string ProgVer;

private:
  const TCSParam* FindParam(std::string_view name) const;

  std::vector<std::unique_ptr<TCSParam>> ParamList;
  // The exact names, so that long answers do not cost a scan per parameter.
  std::set<std::string, std::less<>> ParamNames;
};
