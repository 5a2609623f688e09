/*
 * Checks the shipped captions file against the keys the app reads, and the reader of such files
 * against small ones written for each case. The first group scans the raw lines as well as calling
 * the reader, since repeated keys, stray characters and continued lines would not show in the
 * values it returns. The expected keys are built partly from the spread table, so a new spread
 * calls for its captions in both languages. The second group goes through a fixture that writes a
 * temporary file and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/access_labels.h"
#include "shell/texts.h"
#include "shell/texts_check.h"
#include "spreads/spread_table.h"

namespace tarot {
namespace {

const std::string kShipped = TAROT_SOURCE_TEXTS;

// Every key the app reads: the single captions, then the button label, the
// introduction and the position keys of each spread of the spread table.
std::vector<std::string> all_keys() {
  std::vector<std::string> keys = {"chooseyourquestion", "tarotreading", "cardoftheday", "tarotwiki", "yourprofile",
                                   "health", "friendship", "money", "love", "family", "work", "selectonecard",
                                   "continue"};
  for (const SpreadDef& s : spread_table()) keys.push_back(s.word);
  for (const SpreadDef& s : spread_table()) keys.push_back(s.intro_key());
  for (const SpreadDef& s : spread_table()) {
    // Positions are numbered from 1 up to and including the number of cards.
    for (int n = 1; n <= s.cards(); ++n) keys.push_back(s.position_key(n));
  }
  return keys;
}

// The keys of `a` that `b` lacks, each as often as it is missing, written out whole.
std::string missing_from(const std::multiset<std::string>& a, const std::multiset<std::string>& b) {
  std::vector<std::string> out;
  // std::set_difference needs both ranges sorted, which a multiset guarantees, and it respects
  // counts: a key held twice in `a` and once in `b` comes out once.
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  std::string text;
  for (const std::string& key : out) text += (text.empty() ? "" : " ") + key;
  return text.empty() ? "none" : text;
}

std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  // std::getline drops the line feed but keeps a carriage return, and a file that cannot be opened
  // gives no lines.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Code points of a UTF-8 text; -1 for a byte that starts no valid sequence.
std::vector<long> code_points(const std::string& s) {
  std::vector<long> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The leading bits tell how many bytes follow: 110 one, 1110 two, 11110 three. A continuation
    // byte, which begins with 10, matches none of them and gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
      out.push_back(-1);
      // Moves on by a single byte, so reading picks up again at the next byte that can start a
      // character.
      ++i;
      continue;
    }
    // Keeps the payload bits of the first byte; each following byte adds six. For "é", the bytes
    // C3 A9, 0xC3 & 0x1F is 3, and 3 shifted by six with 0x29 added is 0xE9.
    long cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

TEST(ShippedTexts, BothSectionsHoldEveryKeyOnceAndNothingElse) {
  std::vector<std::string> expected = all_keys();
  // The shipped spreads give 74; a new spread adds its own.
  ASSERT_GE(expected.size(), 74u);
  // After them, the words only a screen reader says.
  expected.insert(expected.end(), access_caption_keys().begin(), access_caption_keys().end());
  std::map<std::string, std::vector<std::string>> keys_by_section;
  std::string section;
  for (const std::string& line : lines_of(kShipped)) {
    if (line.empty() || line[0] == ';' || line[0] == ' ') continue;
    if (line[0] == '[') {
      // For "[es]" the closing bracket is at index 3, so two characters are taken from index 1.
      section = line.substr(1, line.find(']') - 1);
      // The bare lookup creates the entry, so a section without a single key still counts in the
      // size check below.
      keys_by_section[section];
      continue;
    }
    keys_by_section[section].push_back(line.substr(0, line.find(" = ")));
  }
  ASSERT_EQ(keys_by_section.size(), 2u);
  for (const char* lang : {"es", "en"}) {
    const auto& keys = keys_by_section[lang];
    // Multisets rather than sets, so that a key written twice in a section is reported.
    const std::multiset<std::string> found(keys.begin(), keys.end()), wanted(expected.begin(), expected.end());
    // Compared inside EXPECT_TRUE so that a failure prints only the keys that differ and not both
    // full lists.
    EXPECT_TRUE(found == wanted) << "[" << lang << "] missing: " << missing_from(wanted, found)
                                 << "; not read by the app or repeated: " << missing_from(found, wanted);
    // The scan above sees only names; this asks the reader itself for a value that is not empty.
    for (const std::string& key : expected) EXPECT_FALSE(read_text(kShipped, lang, key).empty()) << lang << " " << key;
  }
}

// The characters a caption may hold: printable ASCII but the three that
// texts.h keeps out of a value, and the letters and marks the fonts carry.
TEST(ShippedTexts, EveryValueIsOneLineAndEveryCharacterDrawable) {
  const std::set<long> allowed = {0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFC, 0xF1, 0xC9, 0xAB, 0xBB,
                                  0x2013, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026};
  int n = 0;
  std::string section, key;
  for (const std::string& line : lines_of(kShipped)) {
    ++n;
    if (!line.empty() && line[0] == ';') continue;
    EXPECT_FALSE(line.starts_with(" ") || line.starts_with("\t"))
        << "line " << n << " continues a value (after [" << section << "] " << key << ")";
    if (line.starts_with("[")) {
      section = line.substr(1, line.find(']') - 1);
      // A continued line right after a heading is then not blamed on the last key of the section
      // before.
      key.clear();
      continue;
    }
    key = line.substr(0, line.find(" = "));
    // The whole line is checked, key included. A carriage return or a tab fails as well, being
    // below 0x20, and so does the -1 of a malformed byte.
    for (long cp : code_points(line)) {
      const bool ascii = cp >= 0x20 && cp < 0x7F && cp != '"' && cp != ';' && cp != '#';
      if (ascii || allowed.count(cp)) continue;
      std::ostringstream shown;
      // Only printable characters are shown as themselves; the rest appear by number alone.
      if (cp >= 0x20 && cp < 0x7F) shown << "'" << static_cast<char>(cp) << "' ";
      shown << "U+" << std::hex << std::uppercase << cp;
      ADD_FAILURE() << "[" << section << "] " << key << " (line " << n << ") holds " << shown.str();
    }
  }
}

TEST(ShippedTexts, TheSpanishAndEnglishCaptionsDiffer) {
  for (const std::string& key : all_keys()) {
    // Besides a caption left untranslated, this catches a key absent from both sections, since two
    // empty values are equal.
    EXPECT_NE(read_text(kShipped, "es", key), read_text(kShipped, "en", key)) << key;
  }
}

TEST(ShippedTexts, IntroductionsBreakIntoParagraphsAndNothingElseDoes) {
  for (const std::string& key : all_keys()) {
    const std::string en = read_text(kShipped, "en", key), es = read_text(kShipped, "es", key);
    const bool intro = key.ends_with("Meaning");
    // Equality with `intro` works both ways: an introduction without a break fails, and so does a
    // button label that has one.
    EXPECT_EQ(en.find('\n') != std::string::npos, intro) << key;
    EXPECT_EQ(es.find('\n') != std::string::npos, intro) << key;
    // A marker still standing as a backslash and an n would mean that the reader had not turned it
    // into a line break.
    EXPECT_EQ(en.find("\\n"), std::string::npos) << key;
    // A blank after a break would indent the first line of the paragraph.
    EXPECT_EQ(en.find("\n "), std::string::npos) << key;
    EXPECT_EQ(es.find("\n "), std::string::npos) << key;
  }
}

class TextsFile : public ::testing::Test {
 protected:
  // The file is named after the running test, which keeps tests run side by side off each other's
  // files. A second call in the same test overwrites the first file.
  void write(const std::string& content) {
    path_ = (std::filesystem::temp_directory_path() /
             ("textos_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                .string();
    // The unnamed stream is closed at the end of the statement, so the content is on disk before a
    // test reads it.
    std::ofstream(path_) << content;
  }
  void TearDown() override {
    // The path is empty when a test has written nothing, and then there is nothing to remove.
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  std::string path_;
};

TEST_F(TextsFile, MissingFileSectionOrKeyGivesEmptyWithNoFallback) {
  write("[es]\nlove = Amor\n[en]\nlove = Love\nhealth = Health\n");
  EXPECT_EQ(read_text(path_, "es", "love"), "Amor");
  EXPECT_EQ(read_text(path_, "en", "love"), "Love");
  EXPECT_EQ(read_text(path_, "es", "health"), "");  // only "en" has it
  EXPECT_EQ(read_text(path_, "fr", "love"), "");
  // Keys are matched by case: the file has "love", not "Love".
  EXPECT_EQ(read_text(path_, "es", "Love"), "");
  EXPECT_EQ(read_text(path_ + ".missing", "es", "love"), "");
}

TEST_F(TextsFile, AFileThatGivesNoCaptionIsNamedWithWhatIsWrong) {
  // An empty second member means that no problem is expected; one of the two sections is enough,
  // even with blanks around its heading. The binary case passes its length because a plain char
  // pointer would end at the first zero byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[es]\nlove = Amor\n", ""},
      {"  [en]  \r\nlove = Love\r\n", ""},
      {"", "is empty"},
      {" \n\t\n", "is empty"},
      {std::string("\x89PNG\r\n\x1a\n\0\0\x0dIHDR", 16), "holds no [es] or [en] section"},
      {"love = Amor\n[fr]\nlove = Amour\n", "holds no [es] or [en] section"},
  };
  for (const auto& [content, problem] : cases) {
    write(content);
    const std::string found = texts_file_problem(path_);
    if (problem.empty()) {
      EXPECT_EQ(found, "") << content;
    } else {
      EXPECT_EQ(found, "captions file " + path_ + ": " + problem + "; every caption is empty") << content;
    }
  }
  EXPECT_NE(texts_file_problem(path_ + ".missing").find(".missing: cannot be read"), std::string::npos);
  // A directory exists but has no text to read, so it is reported like a missing file.
  EXPECT_NE(texts_file_problem(std::filesystem::temp_directory_path().string()).find("cannot be read"), std::string::npos);
}

TEST_F(TextsFile, ALongValueIsReadWholeAndBreaksAtTheMarker) {
  std::string long_value;
  while (long_value.size() < 600) long_value += "Una frase larga con tildes: qué, cómo, dónde. ";
  // Takes off the blank that ends the phrase, so the value runs straight into the marker.
  long_value.pop_back();
  // The doubled backslash puts a backslash and an n into the file. Each such marker is read as one
  // line break, so two in a row leave an empty line.
  write("[en]\n"
        "intro = First part goes on here.\\nNew line.\\n\\nAfter an empty line.\n"
        "long = " + long_value + "\\nEnd.\n");
  EXPECT_EQ(read_text(path_, "en", "intro"), "First part goes on here.\nNew line.\n\nAfter an empty line.");
  EXPECT_EQ(read_text(path_, "en", "long"), long_value + "\nEnd.");
}

TEST_F(TextsFile, SeveralKeysInOnePassKeepTheirOrderAndARepeatedKeyKeepsItsFirstValue) {
  write("[en]\nb = B\na = A\nb = second b is ignored\n[es]\na = Aes\n[en]\na = later section\n");
  // Values come in the order asked for, not that of the file, and a missing key keeps its place as
  // an empty string. The second [en] section does not replace the value of "a" either.
  EXPECT_EQ(read_texts(path_, "en", {"a", "missing", "b"}), (std::vector<std::string>{"A", "", "B"}));
  EXPECT_EQ(read_texts(path_ + ".missing", "en", {"a", "b"}), (std::vector<std::string>{"", ""}));
}

TEST_F(TextsFile, TheEllipseKeysNeedTheDoubleL) {
  // The keys are written with a single l and asked for with two: the reader matches names exactly,
  // so all three come back empty.
  write("[en]\ntheelipse = The ellipse\ntheelipseMeaning = About it\ntheelipse_tiempo1 = One\n");
  for (const char* key : {"theellipse", "theellipseMeaning", "theellipse_tiempo1"}) {
    EXPECT_EQ(read_text(path_, "en", key), "") << key;
  }
}

}  // namespace
}  // namespace tarot
