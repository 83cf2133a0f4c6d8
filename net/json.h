// A small strict JSON reader building a tree of values, and the string quoter
// used wherever we embed text in JSON we write ourselves.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/vec2.h"

namespace zor::json {

enum class Kind : u8 { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

struct Value {
  Kind kind = Kind::Null;
  bool boolean = false;
  bool isInteger = false;  // written as an integer that fits in 64 signed bits
  i64 integer = 0;
  f64 number = 0;
  std::string text;
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;  // text order, duplicates kept

  // Declared here and defaulted in the .cpp: the type must be complete before
  // the vectors of itself can be built or destroyed.
  Value();
  Value(const Value&);
  Value(Value&&) noexcept;
  Value& operator=(const Value&);
  Value& operator=(Value&&) noexcept;
  ~Value();

  // Lookups of an object's first member with the key; a later duplicate is
  // never consulted.
  const Value* find(std::string_view key) const;
  std::string str(std::string_view key) const;
  i64 integerOr(std::string_view key, i64 fallback) const;
};

// True only when the whole text is one JSON value with blanks around it.
// On false `out` may hold a partial tree.
bool parse(std::string_view text, Value& out);

// s as a JSON string literal, quotes included.
std::string quote(std::string_view s);

}  // namespace zor::json
