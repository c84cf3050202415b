#pragma once
// Field definitions and field objects of the in-memory table engine (clientdataset.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/variant.h"

class TClientDataSet;
class TStream;

// The framework's dataset error: misuse of a table (wrong state, unknown field, missing value,
// bad filter) and failed conversions that are not plain text-to-number ones.
class EDatabaseError : public Exception {
public:
  using Exception::Exception;
};

// Errors of loading and saving table files: missing, unreadable, damaged or of another format.
class EDBClient : public EDatabaseError {
public:
  using EDatabaseError::EDatabaseError;
};

enum TFieldType {
  ftUnknown,
  ftInteger,   // 32-bit signed
  ftString,    // at most Size bytes; longer values are cut on assignment
  ftBoolean,
  ftDateTime,  // TDateTime
  ftDate,      // TDateTime without its time of day
  ftFloat,     // double
  ftMemo,      // text of any length
  ftBlob,      // bytes of any length
  ftDataSet,   // nested table kept inside its parent's record
};

// fkInternalCalc fields are computed by the table's OnCalcFields handler (on every post and for
// every record after loading) and kept in the file like data fields.
enum TFieldKind { fkData, fkInternalCalc };

class TFieldDefs;

class TFieldDef {
public:
  TFieldDef(std::string name, TFieldType dataType, int size, bool required);
  TFieldDef(const TFieldDef& other);
  TFieldDef& operator=(const TFieldDef& other);
  ~TFieldDef();

  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;            // ftString: the most bytes a value keeps; others 0
  bool Required = false;   // Post refuses a null value
  TFieldKind Kind = fkData;
  Variant Default;         // given to a new record on Append/Insert when not null

  // The fields of a nested table (ftDataSet).
  TFieldDefs& ChildDefs();
  const TFieldDefs& ChildDefs() const;

  // Chaining helpers for building layouts in code.
  TFieldDef& SetDefault(Variant value) { Default = std::move(value); return *this; }
  TFieldDef& SetKind(TFieldKind kind) { Kind = kind; return *this; }

private:
  std::unique_ptr<TFieldDefs> childDefs_;
};

class TFieldDefs {
public:
  // Adds a definition and returns it (valid until the next Add or Clear).
  TFieldDef& Add(const std::string& name, TFieldType dataType, int size = 0, bool required = false);
  void Clear() { defs_.clear(); }
  int Count() const { return static_cast<int>(defs_.size()); }
  TFieldDef& operator[](int index) { return defs_.at(index); }
  const TFieldDef& operator[](int index) const { return defs_.at(index); }
  // Case ignored; -1 when absent.
  int IndexOf(const std::string& name) const;
  // Same names (case ignored), kinds, sizes, flags and nested layouts, in the same order.
  bool SameLayout(const TFieldDefs& other) const;

  std::vector<TFieldDef>::const_iterator begin() const { return defs_.begin(); }
  std::vector<TFieldDef>::const_iterator end() const { return defs_.end(); }

private:
  std::vector<TFieldDef> defs_;
};

// One column of an open table, reading and writing the table's current record. In browse
// state writes raise EDatabaseError; Edit, Append or Insert first. A table without a current
// record reads as null.
//
// Conversions follow the framework: reading a null gives "", 0, false or 0.0; writing "" to a
// non-text field makes it null; text to number or date goes through the regional routines and
// raises EConvertError when it cannot be read; a kind with no such form (a boolean as a date,
// a nested table as anything) raises EDatabaseError. Both derive from Exception, so a caller
// copying many fields can catch per field.
class TField {
public:
  TField(TClientDataSet* dataSet, int index, const TFieldDef& def);

  TClientDataSet* DataSet() const { return dataSet_; }
  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return dataType_; }
  TFieldKind FieldKind() const { return kind_; }
  int Size() const { return size_; }
  bool Required() const { return required_; }
  // Position among the table's fields, from 0.
  int Index() const { return index_; }

  // A nested table field is null when its record holds no nested rows.
  bool IsNull() const;
  void Clear();

  std::string AsString() const;
  int AsInteger() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  double AsFloat() const;
  Variant Value() const;

  void SetAsString(const std::string& value);
  void SetAsInteger(int value);
  void SetAsBoolean(bool value);
  void SetAsDateTime(TDateTime value);
  void SetAsFloat(double value);
  void SetValue(const Variant& value);

  // Copies another field's value, converting between kinds; a nested table is copied row by
  // row into this field's nested table, field by field by name (case ignored).
  void Assign(const TField& source);

  // Memo and blob fields: the bytes to and from a stream (from the stream's position to its
  // end) or a file. An empty blob reads as no bytes.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

private:
  friend class TClientDataSet;
  TClientDataSet* dataSet_;
  int index_;
  std::string name_;
  TFieldType dataType_;
  TFieldKind kind_;
  int size_;
  bool required_;
};
