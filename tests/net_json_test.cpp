/*
 * Checks the JSON reader and writer. parse fills a fresh Value from exactly one whole value with
 * optional surrounding whitespace, and returns false on anything else. find, str and integerOr
 * look up object members, and quote writes a string literal that parse reads back byte for byte.
 * The cases pin the grammar edges, the nesting limit, when numbers keep exact integers, how
 * escapes become UTF-8, and that duplicate keys are kept with the first one winning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "net/json.h"

namespace zor::json {
namespace {

std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(Json, AcceptsOnlyOneWholeValue) {
  struct Case {
    std::string text;
    bool ok;
  };
  // Nesting is capped at 33 levels whichever container is outermost: 33 bare arrays pass and 34
  // fail, and an object holding 32 nested arrays passes while 33 fail.
  const Case cases[] = {
      {" \t\r\n{ \"a\" : 1 } \n", true},
      {"{\"a\":1}x", false},
      {"", false},
      {" \t\n ", false},
      {"[]", true},
      {"{}", true},
      {"[ ]", true},
      {"{ }", true},
      {"[1,]", false},
      {"{\"a\":1,}", false},
      {"[1 2]", false},
      {"[1", false},
      {"{\"a\" 1}", false},
      {"{a:1}", false},
      {"{\"a\":}", false},
      {"true", true},
      {"false", true},
      {"null", true},
      {"TRUE", false},
      {"nul", false},
      {"tru", false},
      {"truex", false},
      {"1 2", false},
      {nested(33), true},
      {nested(34), false},
      {"{\"a\":" + nested(32) + "}", true},
      {"{\"a\":" + nested(33) + "}", false},
  };
  for (const Case& c : cases) {
    Value v;
    EXPECT_EQ(parse(c.text, v), c.ok) << c.text;
  }
}

TEST(Json, BuildsTheTreeInTextOrder) {
  Value v;
  v.items.resize(3);  // parse starts from a fresh value
  ASSERT_TRUE(parse(R"({"a":[1,{"b":null},"s"],"c":true,"d":false})", v));
  EXPECT_TRUE(v.items.empty());
  ASSERT_EQ(v.kind, Kind::Object);
  ASSERT_EQ(v.members.size(), 3u);
  EXPECT_EQ(v.members[0].first, "a");
  const Value& a = v.members[0].second;
  ASSERT_EQ(a.kind, Kind::Array);
  ASSERT_EQ(a.items.size(), 3u);
  EXPECT_EQ(a.items[0].integer, 1);
  EXPECT_EQ(a.items[1].kind, Kind::Object);
  EXPECT_EQ(a.items[1].find("b")->kind, Kind::Null);
  EXPECT_EQ(a.items[2].text, "s");
  EXPECT_EQ(v.find("c")->kind, Kind::Bool);
  EXPECT_TRUE(v.find("c")->boolean);
  EXPECT_FALSE(v.find("d")->boolean);
}

TEST(Json, NumberSyntaxIsStrict) {
  // Each is rejected: leading zeros, a dot or exponent without digits on both sides, a plus sign,
  // a lone minus, a non-digit after a minus, and hex.
  for (const char* bad : {"01", "-01", "1.", ".5", "+1", "-", "1e", "1e+", "1.e3", "-a", "0x1", "1e-"}) {
    Value v;
    EXPECT_FALSE(parse(bad, v)) << bad;
  }
}

TEST(Json, NumbersKeepExactIntegersWhereTheyFit) {
  struct Case {
    std::string text;
    double number;
    bool isInteger;
    i64 integer;
  };
  // A number with any fraction or exponent is never an integer, even 1.0 or 1E3. Plain digits are
  // kept exactly in integer when they fit i64: INT64_MAX and INT64_MIN fit, while one beyond
  // either end keeps only the double. -0 is integer 0 with a negative double.
  const Case cases[] = {
      {"0", 0, true, 0},
      {"-0", -0.0, true, 0},
      {"0.5", 0.5, false, 0},
      {"1E3", 1000, false, 0},
      {"1e+2", 100, false, 0},
      {"1.0", 1, false, 0},
      {"-12.25", -12.25, false, 0},
      {"9223372036854775807", 9223372036854775807.0, true, INT64_MAX},
      {"9223372036854775808", 9223372036854775808.0, false, 0},
      {"-9223372036854775808", -9223372036854775808.0, true, INT64_MIN},
      {"-9223372036854775809", -9223372036854775809.0, false, 0},
      {"18446744073709551616", 18446744073709551616.0, false, 0},
      {"123456789012", 123456789012.0, true, 123456789012},
  };
  for (const Case& c : cases) {
    Value v;
    ASSERT_TRUE(parse(c.text, v)) << c.text;
    EXPECT_EQ(v.kind, Kind::Number) << c.text;
    EXPECT_DOUBLE_EQ(v.number, c.number) << c.text;
    // DOUBLE_EQ treats -0 and 0 as equal, so the sign bit is checked separately.
    EXPECT_EQ(std::signbit(v.number), std::signbit(c.number)) << c.text;
    EXPECT_EQ(v.isInteger, c.isInteger) << c.text;
    if (c.isInteger) {
      EXPECT_EQ(v.integer, c.integer) << c.text;
    }
  }

  Value v;
  ASSERT_TRUE(parse("1e-2", v));
  EXPECT_NEAR(v.number, 0.01, 1e-17);
  // An exponent past the double range still parses: 1e5000 becomes infinity with its sign, while
  // 0e5000 and 1e-5000 become zero.
  ASSERT_TRUE(parse("1e5000", v));
  EXPECT_TRUE(std::isinf(v.number));
  EXPECT_GT(v.number, 0);
  ASSERT_TRUE(parse("-1e5000", v));
  EXPECT_TRUE(std::isinf(v.number) && v.number < 0);
  ASSERT_TRUE(parse("0e5000", v));
  EXPECT_EQ(v.number, 0.0);
  ASSERT_TRUE(parse("1e-5000", v));
  EXPECT_EQ(v.number, 0.0);
}

TEST(Json, StringEscapesAndSurrogatePairs) {
  struct Case {
    std::string text;
    bool ok;
    std::string value;
  };
  const Case cases[] = {
      {R"("\ud83d\ude00")", true, "\xF0\x9F\x98\x80"},
      {R"("\uD83D\uDE00")", true, "\xF0\x9F\x98\x80"},
      {R"("\u00e9")", true, "\xC3\xA9"},
      {R"("\u0041\u07ff\uffff")", true, "A\xDF\xBF\xEF\xBF\xBF"},
      {R"("\u0000")", true, std::string(1, '\0')},
      {R"("\"\\\/\b\f\n\r\t")", true, "\"\\/\b\f\n\r\t"},
      {"\"caf\xC3\xA9 \xFF\"", true, "caf\xC3\xA9 \xFF"},
      {R"("\ud83d")", false, ""},
      {R"("\ud83dx")", false, ""},
      {R"("\ud83d\u0041")", false, ""},
      {R"("\ude00\ud83d")", false, ""},
      {R"("\u00g0")", false, ""},
      {R"("\u00")", false, ""},
      {R"("\q")", false, ""},
      {"\"a\tb\"", false, ""},
      {"\"abc", false, ""},
      {"\"abc\\", false, ""},
  };
  for (const Case& c : cases) {
    Value v;
    EXPECT_EQ(parse(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v.kind, Kind::String);
      EXPECT_EQ(v.text, c.value) << c.text;
    }
  }
}

TEST(Json, DuplicateKeysAreKeptAndTheFirstWins) {
  Value v;
  ASSERT_TRUE(parse(R"({"a":"x","a":5,"n":12,"f":1.5,"big":99999999999999999999})", v));
  ASSERT_EQ(v.members.size(), 5u);
  // The first a is a string, so integerOr gives the default 7 rather than falling through to the
  // later 5.
  EXPECT_EQ(v.str("a"), "x");
  EXPECT_EQ(v.integerOr("a", 7), 7);
  EXPECT_EQ(v.find("a"), &v.members[0].second);
  EXPECT_EQ(v.members[1].second.integer, 5);

  EXPECT_EQ(v.integerOr("n", 7), 12);
  // integerOr gives the default for 1.5 and for a number beyond i64, since neither is kept as an
  // exact integer.
  EXPECT_EQ(v.integerOr("f", 7), 7);
  EXPECT_EQ(v.integerOr("big", 7), 7);
  EXPECT_EQ(v.integerOr("missing", 7), 7);
  EXPECT_EQ(v.str("n"), "");
  EXPECT_EQ(v.find("missing"), nullptr);

  Value array;
  ASSERT_TRUE(parse(R"(["a"])", array));
  // An array has no members, so a string item equal to the key does not match.
  EXPECT_EQ(array.find("a"), nullptr);
  EXPECT_EQ(array.str("a"), "");
  EXPECT_EQ(array.integerOr("a", -1), -1);
}

TEST(Json, QuoteEscapesOnlyControlsQuotesAndBackslashes) {
  EXPECT_EQ(quote("a\t\"\\\xC3\xA9"), "\"a\\u0009\\\"\\\\\xC3\xA9\"");
  EXPECT_EQ(quote(std::string("\x1f/\x7f\0", 4)), "\"\\u001f/\x7f\\u0000\"");
  EXPECT_EQ(quote(""), "\"\"");

  // Every byte survives a quote and a parse.
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  Value v;
  ASSERT_TRUE(parse(quote(all), v));
  EXPECT_EQ(v.text, all);
}

}  // namespace
}  // namespace zor::json
