// Line breaking with a font whose every character is 10 pixels wide.
#include <gtest/gtest.h>

#include "engine/text_layout.h"

namespace tarot {
namespace {

// Counts characters, not bytes, so an accented letter stored in two bytes is still 10 wide.
double measure(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80 ? 1 : 0;
  return 10.0 * n;
}

std::vector<std::string> lines(std::string_view text, double width) {
  std::vector<std::string> out;
  for (const TextLine& l : layout_text(text, 30, width, measure).lines) out.push_back(l.text);
  return out;
}

TEST(TextLayout, BreaksAsTheCardTextsNeed) {
  // The UTF-8 bytes of a soft hyphen. It shows only where a line breaks: "an extra-" is nine
  // characters with its hyphen, which exactly fills the width of 90.
  const std::string shy = "\xC2\xAD";
  struct Case {
    std::string name, text;
    // A width of 0 turns wrapping off: "one two three" needs 130 pixels and still stays on one
    // line.
    double width;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"no wrapping", "one two three", 0, {"one two three"}},
      {"at the last space that fits", "one two three", 70, {"one two", "three"}},
      {"CR LF, CR and LF", "a\r\nb\rc\nd", 0, {"a", "b", "c", "d"}},
      {"a trailing CR LF adds an empty line", "a\r\n", 0, {"a", ""}},
      {"soft hyphen invisible", "extra" + shy + "ordinary", 0, {"extraordinary"}},
      {"hyphen where it breaks", "an extra" + shy + "ordinary day", 90, {"an extra-", "ordinary", "day"}},
      {"long word broken", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
      {"accented letters are one character", "ñáé óú", 30, {"ñáé", "óú"}},
      {"leading space kept", " a b", 0, {" a b"}},
      {"empty text", "", 100, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width), c.expected) << c.name;
}

TEST(TextLayout, HeightIsLinesTimesSpacing) {
  TextLayout l = layout_text("one two three\r\nfour", 30, 70, measure);
  // "one two" is 70 wide and fits exactly, "three" wraps, and the CR LF starts "four". Three lines
  // at a spacing of 30 give 90, and the widest line sets the width.
  EXPECT_EQ(l.lines.size(), 3u);
  EXPECT_EQ(l.height(), 90);
  EXPECT_EQ(l.width, 70);
}

TEST(LayoutCache, ReusesAndTrims) {
  LayoutCache cache;
  int calls = 0;
  // Counting the measurements shows whether a layout was computed again or taken from the cache.
  MeasureFn counting = [&](std::string_view s) { ++calls; return measure(s); };
  const TextLayout& a = cache.get(1, "some text here", 30, 60, counting, 1);
  int after_first = calls;
  const TextLayout& b = cache.get(1, "some text here", 30, 60, counting, 2);
  // Equal addresses prove that the second call returned the stored entry and not an equal copy.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(calls, after_first);
  cache.get(2, "some text here", 30, 60, counting, 2);  // another font is another layout
  EXPECT_EQ(cache.size(), 2u);
  // Both layouts were last asked for with 2, far below 1000, so trim drops them both.
  cache.trim(1000);
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace tarot
