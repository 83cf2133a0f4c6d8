/*
 * Parses JSON text into a Value tree with a recursive-descent Parser that holds the text and one
 * read position, which every method advances. Each method returns false at the first malformed
 * byte, and the partly built tree is then left as it is. parse clears its output first, and
 * document accepts only blanks after the top value. A number keeps a double, and it also keeps an
 * exact i64 when it is a plain integer literal that fits. The Value lookups return the first
 * member with a key, and quote escapes a string for output.
 */
#include "net/json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zor::json {
namespace {

// The top value is depth 0, so at most 33 levels of arrays and objects nest.
constexpr int kMaxDepth = 32;

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, U+00E9 is below 0x800, so it becomes
// 0xC0|0x03 = 0xC3 followed by 0x80|0x29 = 0xA9. unicodeEscape never passes anything above
// 0x10FFFF.
void appendUtf8(std::string& out, u32 cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  bool document(Value& out) {
    skipBlanks();
    if (!value(out, 0)) return false;
    skipBlanks();
    return pos_ == text_.size();
  }

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  // Callers check atEnd first, because reading at the end would go past the view.
  unsigned char peek() const { return static_cast<unsigned char>(text_[pos_]); }

  void skipBlanks() {
    while (!atEnd()) {
      const unsigned char c = peek();
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  // Skips blanks, then consumes `c` when it is next.
  bool accept(char c) {
    skipBlanks();
    if (atEnd() || peek() != static_cast<unsigned char>(c)) return false;
    ++pos_;
    return true;
  }

  bool value(Value& v, int depth) {
    if (depth > kMaxDepth || atEnd()) return false;
    switch (peek()) {
      case '"':
        v.kind = Kind::String;
        return string(v.text);
      case '[':
        v.kind = Kind::Array;
        return array(v, depth);
      case '{':
        v.kind = Kind::Object;
        return object(v, depth);
      case 't':
        v.kind = Kind::Bool;
        v.boolean = true;
        return literal("true");
      case 'f':
        v.kind = Kind::Bool;
        return literal("false");
      case 'n':
        // null sets no kind, so the Value keeps the kind it was built with.
        return literal("null");
      default:
        // number rejects anything that does not start with '-' or a digit, so stray bytes fail
        // here.
        v.kind = Kind::Number;
        return number(v);
    }
  }

  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off word compares short and fails.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool array(Value& v, int depth) {
    ++pos_;
    if (accept(']')) return true;
    while (true) {
      // value does not skip leading blanks itself, so each element and member value needs this
      // call first.
      skipBlanks();
      // The element is appended before it is parsed, so a failed parse leaves a partial element in
      // items.
      v.items.emplace_back();
      if (!value(v.items.back(), depth + 1)) return false;
      if (accept(']')) return true;
      if (!accept(',')) return false;
    }
  }

  bool object(Value& v, int depth) {
    ++pos_;
    if (accept('}')) return true;
    while (true) {
      skipBlanks();
      // Keys must be strings. Duplicate keys are all kept in order, and find returns the first of
      // them.
      if (atEnd() || peek() != '"') return false;
      std::string key;
      if (!string(key)) return false;
      if (!accept(':')) return false;
      skipBlanks();
      v.members.emplace_back(std::move(key), Value{});
      if (!value(v.members.back().second, depth + 1)) return false;
      if (accept('}')) return true;
      if (!accept(',')) return false;
    }
  }

  // Builds the exact u64 and the double side by side. For example, with n = 1844674407370955161
  // and d = 6, (UINT64_MAX-6)/10 = 1844674407370955160 is smaller than n, so overflow is set
  // before n wraps.
  bool digits(u64& n, bool& overflow, f64& x, int& count) {
    count = 0;
    while (!atEnd() && isDigit(peek())) {
      const u32 d = peek() - '0';
      if (n > (UINT64_MAX - d) / 10) overflow = true;
      n = n * 10 + d;
      x = std::fma(x, 10.0, static_cast<f64>(d));
      ++pos_;
      ++count;
    }
    return count > 0;
  }

  bool number(Value& v) {
    const bool negative = peek() == '-';
    if (negative) ++pos_;
    if (atEnd() || !isDigit(peek())) return false;
    const bool leadingZero = peek() == '0';
    u64 n = 0;
    bool overflow = false;
    f64 x = 0;
    int count = 0;
    digits(n, overflow, x, count);
    // "0" and "-0" pass, but "01" is rejected.
    if (leadingZero && count > 1) return false;

    bool fraction = false;
    if (!atEnd() && peek() == '.') {
      ++pos_;
      if (atEnd() || !isDigit(peek())) return false;
      fraction = true;
      f64 a = 0.1;
      while (!atEnd() && isDigit(peek())) {
        // Fraction digits are added with weights 0.1, 0.01 and so on. For "2.5", x goes from 2 to
        // 2 + 5*0.1.
        x += (peek() - '0') * a;
        a *= 0.1;
        ++pos_;
      }
    }

    bool exponent = false;
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      bool down = false;
      if (!atEnd() && (peek() == '+' || peek() == '-')) {
        down = peek() == '-';
        ++pos_;
      }
      if (atEnd() || !isDigit(peek())) return false;
      exponent = true;
      int k = 0;
      while (!atEnd() && isDigit(peek())) {
        // Clamping at 1000 keeps k from overflowing int, since 10^1000 is already infinite and
        // 10^-1000 is already zero.
        k = std::min(k * 10 + (peek() - '0'), 1000);
        ++pos_;
      }
      // A zero stays zero: 0e999 would otherwise be 0 * inf.
      if (x != 0) x *= std::pow(10.0, down ? -k : k);
    }

    v.number = negative ? -x : x;
    constexpr u64 kMaxPositive = static_cast<u64>(INT64_MAX);
    constexpr u64 kMaxNegative = kMaxPositive + 1;
    // Only plain integer literals that fit in an i64 set isInteger, so "1.0" and "1e2" stay
    // doubles only.
    if (fraction || exponent || overflow || n > (negative ? kMaxNegative : kMaxPositive)) return true;
    v.isInteger = true;
    if (!negative) {
      v.integer = static_cast<i64>(n);
    } else {
      // Negating kMaxNegative as an i64 would overflow, so "-9223372036854775808" maps straight to
      // INT64_MIN.
      v.integer = n == kMaxNegative ? INT64_MIN : -static_cast<i64>(n);
    }
    return true;
  }

  bool hex4(u32& out) {
    // pos_ never passes the size, so this subtraction cannot wrap.
    if (text_.size() - pos_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = peek();
      u32 d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return false;
      }
      out = out << 4 | d;
      ++pos_;
    }
    return true;
  }

  bool unicodeEscape(std::string& out) {
    u32 unit;
    if (!hex4(unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (!literal("\\u")) return false;
      u32 low;
      if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      unit = 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00);
    }
    appendUtf8(out, unit);
    return true;
  }

  bool escape(std::string& out) {
    if (atEnd()) return false;
    const unsigned char c = peek();
    ++pos_;
    switch (c) {
      case '"':
      case '/':
      case '\\':
        out.push_back(static_cast<char>(c));
        return true;
      case 'b': out.push_back('\b'); return true;
      case 'f': out.push_back('\f'); return true;
      case 'n': out.push_back('\n'); return true;
      case 'r': out.push_back('\r'); return true;
      case 't': out.push_back('\t'); return true;
      case 'u': return unicodeEscape(out);
      default: return false;
    }
  }

  // The position is on the opening quote.
  bool string(std::string& out) {
    ++pos_;
    while (!atEnd()) {
      const unsigned char c = peek();
      ++pos_;
      if (c == '"') return true;
      // Raw control bytes are rejected, while bytes of 128 and above are copied with no UTF-8
      // check.
      if (c < 32) return false;
      if (c == '\\') {
        if (!escape(out)) return false;
      } else {
        out.push_back(static_cast<char>(c));
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

const Value* firstMember(const Value& v, std::string_view key) {
  if (v.kind != Kind::Object) return nullptr;
  for (const auto& [name, member] : v.members) {
    if (name == key) return &member;
  }
  return nullptr;
}

}  // namespace

Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

const Value* Value::find(std::string_view key) const { return firstMember(*this, key); }

// A missing member, or one that is not a string, gives the same empty string as an empty string
// value.
std::string Value::str(std::string_view key) const {
  const Value* v = find(key);
  return v && v->kind == Kind::String ? v->text : std::string();
}

// Numbers with a fraction, with an exponent or out of i64 range also give the fallback.
i64 Value::integerOr(std::string_view key, i64 fallback) const {
  const Value* v = find(key);
  return v && v->kind == Kind::Number && v->isInteger ? v->integer : fallback;
}

bool parse(std::string_view text, Value& out) {
  out = Value{};
  return Parser(text).document(out);
}

std::string quote(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // Reserves room for the case with nothing to escape.
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 32) {
      out += "\\u00";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace zor::json
