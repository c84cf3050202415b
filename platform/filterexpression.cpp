/*
 * Parses filter text into a list of comparisons joined by AND, and tests rows against that list.
 * Parser reads ahead by one token: Advance fills token_, ParseOperand binds field names to
 * definition positions, and ParseComparison fixes each comparison's CompareKind and converts its
 * literals to that kind. As a result, Matches only reads cells and compares them. Evaluate turns
 * one side into a text, a number or a boolean for a row, and a null field fails its comparison and
 * so the row. LikeMatch handles the '%' patterns.
 */
#include "platform/filterexpression.h"

#include <charconv>
#include <optional>

namespace {

using Operand = TFilterExpression::Operand;
using OperandKind = TFilterExpression::OperandKind;
using CompareKind = TFilterExpression::CompareKind;

// End is both the kind of a fresh Token and the token Advance yields once the text is used up.
enum class TokenKind { End, Name, Integer, Text, Equals, Open, Close };

struct Token {
  TokenKind Kind = TokenKind::End;
  // 0-based offset of the token's first character; Fail reports it plus one.
  std::size_t Position = 0;
  std::string Text;
  std::int64_t Integer = 0;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNamePart(char c) { return IsNameStart(c) || IsDigit(c); }

// The keyword must be written in lower case; the word is lowered per code page 1252 and the
// lengths must agree, so "AnD" matches "and" and "andx" does not.
bool SameWord(const std::string& word, const char* keyword) {
  std::size_t i = 0;
  for (; i < word.size() && keyword[i]; ++i)
    if (LowerChar1252(word[i]) != keyword[i]) return false;
  return i == word.size() && keyword[i] == 0;
}

class Parser {
public:
  Parser(std::string_view text, const TFieldDefs& defs) : text_(text), defs_(defs) {}

  // At least one comparison is required: empty or all-blank text fails at once.
  std::vector<TFilterExpression::Comparison> Run() {
    std::vector<TFilterExpression::Comparison> out;
    Advance();
    if (token_.Kind == TokenKind::End) Fail("ein Vergleich");
    for (;;) {
      out.push_back(ParseComparison());
      if (token_.Kind == TokenKind::End) break;
      // AND is no token kind of its own; it arrives as a Name and is recognized here by spelling.
      if (token_.Kind == TokenKind::Name && SameWord(token_.Text, "and")) {
        Advance();
        continue;
      }
      Fail("AND oder das Ende");
    }
    return out;
  }

private:
  [[noreturn]] void Fail(const std::string& expected) const {
    throw EDatabaseError("Ung\xFCltiger Filterausdruck '" + std::string(text_) + "': " + expected +
                         " erwartet an Position " + std::to_string(token_.Position + 1));
  }

  void Advance() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r' || text_[pos_] == '\n'))
      ++pos_;
    token_ = Token{};
    token_.Position = pos_;
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    if (IsNameStart(c)) {
      const std::size_t start = pos_;
      while (pos_ < text_.size() && IsNamePart(text_[pos_])) ++pos_;
      token_.Kind = TokenKind::Name;
      token_.Text = std::string(text_.substr(start, pos_ - start));
      return;
    }
    // A '-' counts as a sign only when a digit follows it; otherwise it reaches the
    // single-character branch and fails.
    if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      const std::size_t start = pos_;
      ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      const auto res = std::from_chars(text_.data() + start, text_.data() + pos_, token_.Integer);
      // The value must fit 32 bits: "3000000000" parses into the 64-bit field but is rejected, and
      // the error names the number's first position.
      if (res.ec != std::errc() || token_.Integer < INT32_MIN || token_.Integer > INT32_MAX) {
        pos_ = start;
        Fail("eine 32-Bit-Zahl");
      }
      token_.Kind = TokenKind::Integer;
      return;
    }
    if (c == '\'') {
      ++pos_;
      std::string value;
      for (;;) {
        // Text without a closing quote fails here.
        if (pos_ >= text_.size()) Fail("das Ende des Textes (')");
        if (text_[pos_] == '\'') {
          // A doubled quote stands for one quote: 'it''s' reads as it's.
          if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
            value += '\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        value += text_[pos_++];
      }
      token_.Kind = TokenKind::Text;
      token_.Text = std::move(value);
      return;
    }
    if (c == '=') token_.Kind = TokenKind::Equals;
    else if (c == '(') token_.Kind = TokenKind::Open;
    else if (c == ')') token_.Kind = TokenKind::Close;
    else Fail("ein Feldname, eine Zahl, ein Text in ' oder =");
    ++pos_;
  }

  int FieldIndex(const std::string& name) const {
    const int i = defs_.IndexOf(name);
    if (i < 0) throw EDatabaseError("Feld '" + name + "' nicht gefunden");
    return i;
  }

  Operand ParseOperand() {
    Operand op{};
    switch (token_.Kind) {
      case TokenKind::Integer:
        op.Kind = OperandKind::Integer;
        op.Integer = token_.Integer;
        Advance();
        return op;
      case TokenKind::Text:
        op.Kind = OperandKind::Text;
        op.Text = token_.Text;
        Advance();
        return op;
      case TokenKind::Name: {
        const std::string name = token_.Text;
        // The keywords cannot be operands. "lower" is a field name unless '(' follows it.
        if (SameWord(name, "and") || SameWord(name, "like")) Fail("ein Feldname, eine Zahl oder ein Text");
        Advance();
        if (SameWord(name, "lower") && token_.Kind == TokenKind::Open) {
          Advance();
          if (token_.Kind != TokenKind::Name) Fail("ein Feldname");
          op.Kind = OperandKind::LowerField;
          op.FieldIndex = FieldIndex(token_.Text);
          op.FieldType = defs_[op.FieldIndex].DataType;
          if (op.FieldType != ftString && op.FieldType != ftMemo)
            throw EDatabaseError("Lower() braucht ein Textfeld, '" + token_.Text + "' ist keins");
          Advance();
          if (token_.Kind != TokenKind::Close) Fail(")");
          Advance();
          return op;
        }
        // The name was already consumed at the Advance above, so the caller sees the token after
        // the field.
        op.Kind = OperandKind::Field;
        op.FieldIndex = FieldIndex(name);
        op.FieldType = defs_[op.FieldIndex].DataType;
        // Fields of nested tables cannot be compared.
        if (op.FieldType == ftDataSet) throw EDatabaseError("Feld '" + name + "' kann nicht verglichen werden");
        return op;
      }
      default: Fail("ein Feldname, eine Zahl oder ein Text");
    }
  }

  // The comparison kind a side stands for, or none for a literal (which takes the other side's).
  static std::optional<CompareKind> KindOf(const Operand& op) {
    // Integer, Float, Date and DateTime fields compare as numbers, Boolean fields as booleans, and
    // every other kind as text.
    if (op.Kind == OperandKind::LowerField) return CompareKind::Text;
    if (op.Kind != OperandKind::Field) return std::nullopt;
    switch (op.FieldType) {
      case ftInteger:
      case ftFloat:
      case ftDate:
      case ftDateTime: return CompareKind::Number;
      case ftBoolean: return CompareKind::Boolean;
      default: return CompareKind::Text;
    }
  }

  // Makes a literal fit the kind of the other side; fails for text that is not of that kind.
  void Convert(Operand& literal, CompareKind kind) const {
    // Only literals are converted; fields keep their kind.
    if (literal.Kind == OperandKind::Field || literal.Kind == OperandKind::LowerField) return;
    switch (kind) {
      case CompareKind::Text:
        // Name = 5 compares Name with the text "5".
        if (literal.Kind == OperandKind::Integer) {
          literal.Text = std::to_string(literal.Integer);
          literal.Kind = OperandKind::Text;
        }
        return;
      case CompareKind::Number:
        if (literal.Kind == OperandKind::Text) {
          std::int64_t value = 0;
          const auto res = std::from_chars(literal.Text.data(), literal.Text.data() + literal.Text.size(), value);
          // The whole text must be the number: '12a' fails because parsing stops before 'a', and
          // '' fails as well.
          if (literal.Text.empty() || res.ec != std::errc() || res.ptr != literal.Text.data() + literal.Text.size())
            throw EDatabaseError("Ung\xFCltiger Filterausdruck '" + std::string(text_) + "': '" + literal.Text +
                                 "' ist keine Zahl");
          literal.Integer = value;
          literal.Kind = OperandKind::Integer;
        }
        return;
      case CompareKind::Boolean:
        if (literal.Kind == OperandKind::Text) {
          // 'TRUE' gives 1 and 'yes' fails; an integer literal such as 2 becomes 1.
          if (SameWord(literal.Text, "true")) literal.Integer = 1;
          else if (SameWord(literal.Text, "false")) literal.Integer = 0;
          else
            throw EDatabaseError("Ung\xFCltiger Filterausdruck '" + std::string(text_) + "': '" + literal.Text +
                                 "' ist kein boolescher Wert");
        } else {
          literal.Integer = literal.Integer != 0;
        }
        literal.Kind = OperandKind::Integer;
        return;
    }
  }

  TFilterExpression::Comparison ParseComparison() {
    TFilterExpression::Comparison cmp;
    cmp.Left = ParseOperand();
    if (token_.Kind == TokenKind::Equals) {
      Advance();
      cmp.Right = ParseOperand();
      const auto left = KindOf(cmp.Left), right = KindOf(cmp.Right);
      // Two fields of different kinds are rejected, for example an Integer field equal to a String
      // field.
      if (left && right && *left != *right)
        throw EDatabaseError("Ung\xFCltiger Filterausdruck '" + std::string(text_) +
                             "': Felder verschiedener Art werden verglichen");
      if (left || right) {
        cmp.As = left ? *left : *right;
      } else {
        // Two literals: numbers when both are numbers, else texts.
        cmp.As = cmp.Left.Kind == OperandKind::Integer && cmp.Right.Kind == OperandKind::Integer
                     ? CompareKind::Number
                     : CompareKind::Text;
      }
      Convert(cmp.Left, cmp.As);
      Convert(cmp.Right, cmp.As);
      return cmp;
    }
    if (token_.Kind == TokenKind::Name && SameWord(token_.Text, "like")) {
      Advance();
      // The pattern must be a quoted text. The left side may be a field, Lower(field) or a
      // literal, and an integer literal on the left is turned into text below.
      if (token_.Kind != TokenKind::Text) Fail("ein Textmuster in '");
      cmp.Right = ParseOperand();
      cmp.Like = true;
      cmp.As = CompareKind::Text;
      const auto left = KindOf(cmp.Left);
      if (left && *left != CompareKind::Text)
        throw EDatabaseError("Ung\xFCltiger Filterausdruck '" + std::string(text_) + "': LIKE braucht ein Textfeld");
      Convert(cmp.Left, CompareKind::Text);
      return cmp;
    }
    // An operand followed by neither = nor LIKE ends here.
    Fail("= oder LIKE");
  }

  std::string_view text_;
  const TFieldDefs& defs_;
  std::size_t pos_ = 0;
  Token token_;
};

// One side of a comparison for a row; false when it is a null field.
struct SideValue {
  bool HasText = false;
  std::string_view Text;
  // Owns the lowered copy of a Lower() field so that Text can view it; Text is valid only while
  // this SideValue lives.
  std::string Lowered;
  double Number = 0;
  bool Boolean = false;
};

// False for a null cell, or for a cell of a kind the switch does not read, which fails the
// comparison.
bool Evaluate(const Operand& op, const TRow& row, SideValue& out) {
  switch (op.Kind) {
    case OperandKind::Integer:
      // An integer literal fills both Number and Boolean, so it serves number and boolean
      // comparisons alike.
      out.Number = static_cast<double>(op.Integer);
      out.Boolean = op.Integer != 0;
      return true;
    case OperandKind::Text:
      out.HasText = true;
      out.Text = op.Text;
      return true;
    case OperandKind::LowerField: {
      const TCellView cell = row.Cells[op.FieldIndex];
      if (cell.Kind != TCellKind::Text) return false;
      out.Lowered = LowerCase1252(cell.Text);
      out.HasText = true;
      out.Text = out.Lowered;
      return true;
    }
    case OperandKind::Field: {
      const TCellView cell = row.Cells[op.FieldIndex];
      switch (cell.Kind) {
        case TCellKind::Text:
          out.HasText = true;
          out.Text = cell.Text;
          return true;
        // Integer and Double cells both become a double, so an Integer field equals a Float field
        // of the same value.
        case TCellKind::Integer: out.Number = cell.Integer; return true;
        case TCellKind::Double: out.Number = cell.Double; return true;
        case TCellKind::Boolean: out.Boolean = cell.Boolean; return true;
        default: return false;
      }
    }
  }
  return false;
}

}  // namespace

// Positions come from defs, so the rows passed to Matches must follow that same layout.
std::shared_ptr<TFilterExpression> TFilterExpression::Parse(std::string_view text, const TFieldDefs& defs) {
  auto expression = std::make_shared<TFilterExpression>();
  expression->comparisons_ = Parser(text, defs).Run();
  return expression;
}

bool TFilterExpression::Matches(const TRow& row) const {
  for (const Comparison& cmp : comparisons_) {
    // A number field against a number, the filter of every per-profile table: read in place.
    if (!cmp.Like && cmp.As == CompareKind::Number && cmp.Left.Kind == OperandKind::Field &&
        cmp.Right.Kind == OperandKind::Integer) {
      const TCellView cell = row.Cells[cmp.Left.FieldIndex];
      if (cell.Kind == TCellKind::Integer) {
        if (cell.Integer != cmp.Right.Integer) return false;
        continue;
      }
      if (cell.Kind == TCellKind::Double) {
        if (cell.Double != static_cast<double>(cmp.Right.Integer)) return false;
        continue;
      }
    }
    SideValue left, right;
    // Either side null: the row fails.
    if (!Evaluate(cmp.Left, row, left) || !Evaluate(cmp.Right, row, right)) return false;
    bool match;
    if (cmp.Like) {
      match = left.HasText && right.HasText && LikeMatch(left.Text, right.Text);
    } else {
      switch (cmp.As) {
        // Exact byte equality; only a Lower() side is lowered, never the literal it is compared
        // with.
        case CompareKind::Text: match = left.HasText && right.HasText && left.Text == right.Text; break;
        case CompareKind::Number: match = left.Number == right.Number; break;
        default: match = left.Boolean == right.Boolean; break;
      }
    }
    if (!match) return false;
  }
  return true;
}

// Example: with text "abcbd" and pattern "a%bd", the '%' first takes nothing, and the match on 'b'
// fails at 'c'. The text is then retried with '%' taking "bc", and "bd" matches.
bool LikeMatch(std::string_view text, std::string_view pattern) {
  // Greedy match with one backtrack point: the last '%' seen.
  std::size_t t = 0, p = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '%') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // Backtrack: let the last '%' take one more character and retry the rest of the pattern.
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}
