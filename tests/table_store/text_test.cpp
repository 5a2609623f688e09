// Text splitting, CSV lines, numbers as text, and draining priority queues.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "table_store/table_store.h"

namespace tarot {
namespace {

// "k" + std::to_string(n), which GCC 12 at -O3 warns about falsely.
std::string numbered(std::string prefix, int n) { return prefix.append(std::to_string(n)); }

using Texts = std::vector<std::string>;

// When ignore is true, empty pieces are left out of the result; when false, they are kept.
struct ParseCase {
  std::string str;
  std::string token;
  bool ignore;
  Texts pieces;
};

TEST(StringParse, SplitsAtEachSeparator) {
  // A separator at the end doesn't start another piece, so "a,b," gives two pieces even when empty
  // ones are kept, and "," gives one empty piece, not two. A separator may be longer than one
  // character. An empty one never splits.
  const ParseCase cases[] = {
      {"a,b,", ",", false, {"a", "b"}},
      {"a,b,", ",", true, {"a", "b"}},
      {",a", ",", true, {"a"}},
      {",a", ",", false, {"", "a"}},
      {"a,,b", ",", true, {"a", "b"}},
      {"a,,b", ",", false, {"a", "", "b"}},
      {"", ",", false, {}},
      {",", ",", false, {""}},
      {"plain", ",", false, {"plain"}},
      {"a::b::c", "::", false, {"a", "b", "c"}},
      {"a|b", "", false, {"a|b"}},
      {"", "", true, {}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(string_parse(c.str, c.token, c.ignore), c.pieces) << '"' << c.str << "\" at \"" << c.token << '"';
  }
}

struct CsvCase {
  std::string line;
  char sep;
  Texts fields;
};

TEST(CsvParseLine, SplitsFieldsAndUnquotes) {
  // A quote counts as quoting when it opens the field; inside, a doubled quote stands for one. The
  // first and last characters of a quoted field are removed without checking the last, which is
  // how "abc with no closing quote becomes ab. As in string_parse, a trailing separator adds no
  // empty field.
  const CsvCase cases[] = {
      {"a,b,", ',', {"a", "b"}},
      {"a,,b", ',', {"a", "", "b"}},
      {",a", ',', {"", "a"}},
      {"", ',', {}},
      {"\"x,y\",z", ',', {"x,y", "z"}},
      {"\"say \"\"hi\"\"\",2", ',', {"say \"hi\"", "2"}},
      {"\"abc", ',', {"ab"}},  // an unclosed quote still loses the last character
      {"\"\"", ',', {""}},
      {"\"", ',', {""}},
      {"x\"y,z", ',', {"x\"y", "z"}},  // a quote inside a bare field stays
      {"a;b,c;", ';', {"a", "b,c"}},
      {"\"a;b\";c", ';', {"a;b", "c"}},
  };
  for (const CsvCase& c : cases) EXPECT_EQ(csv_parse_line(c.line, c.sep), c.fields) << c.line;
}

struct ComposeCase {
  std::vector<Value> values;
  std::string sep;
  std::string line;
};

// Whether a text needs quotes depends on the separator in use: "c;d" is written bare between
// commas but quoted between semicolons. Quotes and line breaks need quoting with either. An empty
// text is quoted when it is last, because the parser adds no field after a trailing separator and
// the value would be lost.
TEST(CsvComposeLine, QuotesOnlyWhatNeedsIt) {
  const ComposeCase cases[] = {
      {{"a,b", "c;d", "q\"x", "l\nf", "c\rr"}, ",", "\"a,b\",c;d,\"q\"\"x\",\"l\nf\",\"c\rr\""},
      {{"a,b", "c;d"}, ";", "a,b;\"c;d\""},
      {{12.0, 2.5, -3.0}, ",", "12,2.5,-3"},
      {{}, ",", ""},
      {{"a", ""}, ",", "a,\"\""},  // an empty last value is kept
      {{""}, ",", "\"\""},
      {{"", "a"}, ",", ",a"},
      {{"a", "b"}, " | ", "a | b"},
      {{"a", "b"}, "", "ab"},
  };
  for (const ComposeCase& c : cases) EXPECT_EQ(csv_compose_line(c.values, c.sep), c.line);
}

TEST(CsvComposeLine, ParseGivesTheValuesBack) {
  // The lists ending in an empty text check that last rule, and the others check quotes,
  // separators inside a value and outer spaces. Each list must survive all three separators.
  const std::vector<Texts> lists = {
      {"a", "b"}, {""}, {"", ""}, {"x", ""}, {"\"", "\"\"", "a\"b"}, {",", ";,", " spaced "}, {"\"quoted\""},
  };
  for (char sep : {',', ';', '\t'}) {
    for (const Texts& texts : lists) {
      std::string line = csv_compose_line(std::vector<Value>(texts.begin(), texts.end()), std::string(1, sep));
      EXPECT_EQ(csv_parse_line(line, sep), texts) << line;
    }
  }
}

TEST(Numbers, TextForms) {
  // Whole numbers are written without a decimal point, even 1e20, and 1/3 gets enough digits to
  // read back as the same double.
  const std::pair<double, std::string> cases[] = {
      {12, "12"},
      {-3, "-3"},
      {0, "0"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {1e20, "100000000000000000000"},
      {1e-7, "1e-07"},
      {1.0 / 3, "0.3333333333333333"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& [number, text] : cases) {
    EXPECT_EQ(number_to_text(number), text);
    // Infinities and NaN have a written form, but reading "inf" or "nan" gives 0, so they can't
    // make the round trip.
    if (std::isfinite(number)) {
      EXPECT_EQ(text_to_number(text), number) << text;
    }
  }
}

TEST(Numbers, ReadingText) {
  const double inf = std::numeric_limits<double>::infinity();
  // The whole text has to be a decimal number, apart from blanks around it: "7 cards" gives 0, not
  // 7, and hexadecimal is refused. A number too large becomes infinity with its sign, and one too
  // small becomes 0. A zero with a huge exponent, as in "0.000e999", is still 0.
  const std::pair<std::string, double> cases[] = {
      {"7", 7},     {" 7\t", 7},  {"07", 7},    {"-2.5", -2.5}, {"+3", 3},  {".5", 0.5},     {"5.", 5},
      {"1e3", 1000}, {"1E-2", 0.01}, {"", 0},  {"abc", 0},     {"7 cards", 0}, {"0x10", 0},  {"nan", 0},
      {"inf", 0},   {"-", 0},     {".", 0},     {"1e", 0},      {"--1", 0}, {"1e999", inf}, {"-1e999", -inf},
      {"1e-999", 0}, {"0.000e999", 0},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(text_to_number(text), number) << '"' << text << '"';
}

// moved is what the call must append to the list, and left is how many entries must remain in the
// queue.
struct DrainCase {
  std::string order;
  double limit;
  double offset;
  std::vector<Value> moved;
  std::size_t left;
};

TEST(PriorityToList, TakesThePageFromEitherEnd) {
  // Entries skipped by the offset leave the queue too: with limit 2 and offset 1, three of four
  // are gone and one is left. Limits of 0 and -1 both mean no limit, a negative offset skips
  // nothing, and fractions round up. Descending order is recognised in lower case, and an unknown
  // order is taken as ascending.
  const DrainCase cases[] = {
      {"ASC", -1, 0, {"p0", "p1", "p2", "p3"}, 0},
      {"ASC", 2, 1, {"p1", "p2"}, 1},
      {"desc", -1, 0, {"p3", "p2", "p1", "p0"}, 0},
      {"DESC", 2, 1, {"p2", "p1"}, 1},
      {"ASC", -1, 4, {}, 4},  // an offset past the end leaves the queue whole
      {"ASC", 0, -2, {"p0", "p1", "p2", "p3"}, 0},
      {"ASC", 1.5, 0.5, {"p1", "p2"}, 1},
      {"sideways", 1, 0, {"p0"}, 3},
  };
  for (const DrainCase& c : cases) {
    PriorityQueue queue;
    // Added out of order, so the expected order can come just from the priorities.
    for (int p : {2, 0, 3, 1}) queue.add(numbered("p", p), p);
    // An entry already in the list must stay in front, as the call appends and doesn't replace.
    std::vector<Value> list = {"kept"};
    priority_to_list(queue, list, c.order, c.limit, c.offset);
    std::vector<Value> expected = {"kept"};
    expected.insert(expected.end(), c.moved.begin(), c.moved.end());
    EXPECT_EQ(list, expected) << c.order << ' ' << c.limit << ' ' << c.offset;
    EXPECT_EQ(queue.size(), c.left);
  }
}

TEST(PriorityQueue, EqualPrioritiesLeaveInTheOrderAdded) {
  PriorityQueue queue;
  queue.add("a", 1);
  queue.add("b", 1);
  // NaN ranks above every number here, so "c" is the first one taken from the high end although it
  // was added third.
  queue.add("c", std::numeric_limits<double>::quiet_NaN());
  queue.add("d", 1);
  EXPECT_EQ(queue.take_highest(), Value("c"));
  EXPECT_EQ(queue.take_highest(), Value("a"));
  // Among equal priorities the earliest added leaves first from either end: "a" went from the high
  // end, and now "b" goes before "d" from the low end.
  EXPECT_EQ(queue.take_lowest(), Value("b"));
  EXPECT_EQ(queue.take_lowest(), Value("d"));
  // Taking from an empty queue gives no value, not a default one.
  EXPECT_EQ(queue.take_lowest(), std::nullopt);
}

}  // namespace
}  // namespace tarot
