#pragma once
// The filter language of the table engine (TClientDataSet::SetFilter):
//   expression := comparison { AND comparison }        (AND in any case)
//   comparison := operand "=" operand | operand LIKE operand
//   operand    := field | Lower(field) | integer | 'text'   ('' inside a text is one quote)
// LIKE takes '%' as any run of characters (also none); everything else matches itself. Field
// names and keywords ignore case; blanks between tokens are optional ("ID = 5and X = 1").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field.h"
#include "platform/fieldvalue.h"
#include "platform/tablerows.h"

class TFilterExpression {
public:
  // Parses and binds the names to the definitions' positions. Raises EDatabaseError with a
  // message naming the position and what was expected, or the unknown field.
  static std::shared_ptr<TFilterExpression> Parse(std::string_view text, const TFieldDefs& defs);

  // True when the row passes; a comparison with a null field is false.
  bool Matches(const TRow& row) const;

  enum class OperandKind { Field, LowerField, Integer, Text };
  struct Operand {
    OperandKind Kind;
    int FieldIndex = -1;
    TFieldType FieldType = ftUnknown;
    std::int64_t Integer = 0;  // also a boolean literal's 0 / 1 after conversion
    std::string Text;
  };
  // How the two sides of a comparison are compared, fixed when parsing: literals are converted
  // to the kind of the field on the other side.
  enum class CompareKind { Text, Number, Boolean };
  struct Comparison {
    Operand Left, Right;
    bool Like = false;
    CompareKind As = CompareKind::Text;
  };
  const std::vector<Comparison>& Comparisons() const { return comparisons_; }

private:
  std::vector<Comparison> comparisons_;
};

// '%' as any run (also empty); exact bytes otherwise.
bool LikeMatch(std::string_view text, std::string_view pattern);
