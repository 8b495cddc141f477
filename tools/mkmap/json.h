// A small JSON reader for the geographic data the map maker takes in. It
// builds a tree of values and reports the first error with its line and
// column; it never throws and refuses nesting deeper than kMaxDepth, so a
// hostile or damaged file costs an error message, not a crash.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zolt::mkmap {

struct JsonMember;

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  std::vector<JsonValue> items;                              // array elements
  std::vector<JsonMember> members;  // object members in file order

  bool IsArray() const { return kind == Kind::kArray; }
  bool IsObject() const { return kind == Kind::kObject; }
  bool IsNumber() const { return kind == Kind::kNumber; }
  bool IsString() const { return kind == Kind::kString; }
  // The member named `key` of an object, or nullptr (also for non-objects).
  const JsonValue* Find(std::string_view key) const;
  // The string form of a scalar: strings as they are, numbers in their
  // shortest form, true/false; empty for null, arrays and objects.
  std::string AsText() const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

inline constexpr int kMaxJsonDepth = 256;

// Parses a whole document. On failure returns false and sets `error` to
// "line L, column C: what was wrong".
bool ParseJson(std::string_view text, JsonValue& out, std::string& error);

}  // namespace zolt::mkmap
