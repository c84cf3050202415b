#pragma once
// The element syntax of the service's texts: <TAG NAME="value" ...>content</TAG>. Messages and
// tables are elements; each subclass writes and reads its own content.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TCSTagCoderDecoder {
public:
  TCSTagCoderDecoder() = default;
  TCSTagCoderDecoder(const TCSTagCoderDecoder&) = default;
  TCSTagCoderDecoder(TCSTagCoderDecoder&&) = default;
  TCSTagCoderDecoder& operator=(const TCSTagCoderDecoder&) = default;
  TCSTagCoderDecoder& operator=(TCSTagCoderDecoder&&) = default;
  virtual ~TCSTagCoderDecoder() = default;

  // Stores the text, decodes it and reads the content into the subclass's own data.
  virtual void DecodeFrom(const std::string& text) = 0;
  // Fills the attribute lists before encoding.
  virtual void SetAttributes() {}
  // Appends the content to CodedText.
  virtual void EncodeContent() = 0;

  // CodedText := the element built from TagName, the attributes and the content.
  void Encode();
  // Parses CodedText into the attribute lists and Content.
  void Decode();

  void AddAttribute(const std::string& name, const std::string& value);
  void ClearAttributes();
  // The value of the first attribute of exactly that name; "" when there is none.
  std::string GetAttribute(std::string_view name) const;

  std::string CodedText;
  std::string TagName;
  std::vector<std::string> AttributeNames;
  std::vector<std::string> AttributeValues;
  std::string Content;

protected:
  // Names of parameters and columns compare as the system's ANSI upper-casing makes them.
  static bool SameNameIgnoringCase(std::string_view a, std::string_view b);
  // Calls onItem with each piece of the content that a backslash and separator end. Every
  // other escape stays in the piece, for the level below; text after the last separator is
  // dropped. Returns true when the content ends on a lone backslash.
  static bool SplitContent(std::string_view content, char separator, const std::function<void(std::string&)>& onItem);
};
