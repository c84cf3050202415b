/*
 * Holds one message as an ordered list of parameters with an index of exact names, and maps it to
 * and from the tagged text through the base coder. DecodeFrom runs the base Decode, then reads the
 * four attributes and parses each content piece that SplitContent hands over as one parameter.
 */
#include "protocol/csdatastring.h"

#include "protocol/csexceptions.h"

TCSDataString::TCSDataString() { TagName = "Kv"; }

void TCSDataString::AddParam(TCSParam param) {
  // The index is exact while lookup ignores case, so "Id" and "ID" can both be added and GetParam
  // returns the first.
  if (!ParamNames.insert(param.Name).second) throw ECSError(2001);
  ParamList.push_back(std::make_unique<TCSParam>(std::move(param)));
}

const TCSParam* TCSDataString::FindParam(std::string_view name) const {
  for (const auto& param : ParamList)
    if (SameNameIgnoringCase(param->Name, name)) return param.get();
  return nullptr;
}

const TCSParam& TCSDataString::GetParam(std::string_view name) const {
  if (const TCSParam* param = FindParam(name)) return *param;
  throw ECSError(2002, std::string(name));
}

bool TCSDataString::HasParam(std::string_view name) const { return FindParam(name) != nullptr; }

void TCSDataString::Clear() {
  ParamList.clear();
  ParamNames.clear();
}

void TCSDataString::SetAttributes() {
  AddAttribute("TYPE", Type);
  AddAttribute("NAME", Name);
  AddAttribute("VER", Ver);
  AddAttribute("PROGVER", ProgVer);
}

void TCSDataString::EncodeContent() {
  for (const auto& param : ParamList) {
    CodedText += param->AsText();
    CodedText += "\\p";
  }
}

void TCSDataString::DecodeFrom(const std::string& text) {
  CodedText = text;
  Decode();
  // Clearing only after Decode returns keeps the old parameters when the text cannot be decoded.
  Clear();
  Type = GetAttribute("TYPE");
  Name = GetAttribute("NAME");
  Ver = GetAttribute("VER");
  ProgVer = GetAttribute("PROGVER");

  SplitContent(Content, 'p', [this](std::string& text) {
    TCSParam param;
    try {
      param.Parse(text);
    } catch (const ECSError& e) {
      // Only the code is kept; a duplicate name in the text raises 2001 from AddParam.
      throw ECSError(e.Code);
    }
    AddParam(std::move(param));
  });
}
