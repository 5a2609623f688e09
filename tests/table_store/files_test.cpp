// Table files and CSV exchange.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <sys/stat.h>

#include "table_store/table_store.h"
#include "tests/files/file_size_limit.h"

namespace tarot {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own. Files made through path() and write() land there and go
// away with it, so a test has nothing to clean up itself.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name makes a leftover folder easy to trace, and the random number keeps two runs
    // of the same test at once out of each other's files.
    dir = fs::temp_directory_path() /
          ("tarot_table_store_" + std::string(info->name()) + "_" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  void write(const std::string& name, const std::string& content) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is whole before a store opens it. Binary mode keeps "\r\n" and "\n" as given.
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every record of a table, as id then cells.
  static std::vector<std::vector<Value>> rows(const TableStore& store, std::string_view table) {
    // The names include "id" as the first one, so a table made with "a|string" is selected as
    // "id,a" and each row starts with its id.
    std::vector<std::string> names = store.db_table_column_names(table);
    std::string select;
    for (const auto& n : names) select += (select.empty() ? "" : ",") + n;
    Grid grid = store.db_record_find_values(table, select, nullptr, "", "", 0, 0);
    std::vector<std::vector<Value>> out;
    for (int r = 0; r < grid.height(); ++r) {
      out.emplace_back();
      // Grid takes the column first and then the row.
      for (int c = 0; c < grid.width(); ++c) out.back().push_back(grid.get(c, r));
    }
    return out;
  }

  fs::path dir;
};

// Covers what a plain text format could lose: the text "7" beside the number 7, quotes, tabs and
// backslashes, an infinite number, and the gap left by a deleted record.
TEST_F(Files, ATableComesBackWithKindsIdsAndTypes) {
  TableStore store;
  store.db_table_create("cartas", "clave|string,peso|real,nota|string");
  const double inf = std::numeric_limits<double>::infinity();
  store.db_record_insert("cartas", {"7", 7.0, "Ñandú \"quoted\"\t\\"});
  store.db_record_insert("cartas", {"gone", 1.0, ""});
  store.db_record_insert("cartas", {"0.1", 0.1, "x"});
  store.db_record_insert("cartas", {"inf", inf, "y"});
  store.db_record_delete("cartas", 2);
  ASSERT_TRUE(store.db_table_write("cartas", path("t.table"))) << store.last_error();
  const std::string file = read("t.table");
  // Five parts make the file: name, columns, cells, index and types. Four line breaks join them
  // and none follows the last, so a line break inside a text must be escaped or this count would
  // be off.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 4);
  EXPECT_NE(file.back(), '\n');

  TableStore back;
  ASSERT_TRUE(back.db_table_read(path("t.table"))) << back.last_error();
  EXPECT_EQ(back.db_table_column_names("cartas"), store.db_table_column_names("cartas"));
  EXPECT_EQ(rows(back, "cartas"), rows(store, "cartas"));
  EXPECT_EQ(back.db_record_get("cartas", 1, "clave"), Value("7"));
  EXPECT_EQ(back.db_record_get("cartas", 1, "peso"), Value(7.0));
  // A deleted record answers -1 as a number, even for a text column.
  EXPECT_EQ(back.db_record_get("cartas", 2, "clave"), Value(-1.0));
  EXPECT_EQ(back.db_record_get("cartas", 4, "peso"), Value(inf));
  // Ids 1 to 4 were issued before the write, so the next is 5 although only three records remain.
  // The file has to carry the deleted id for this to hold.
  EXPECT_EQ(back.db_record_insert("cartas", {"8", "8", 8.0}), 5);
  // The types came back: a number column still turns text into numbers.
  EXPECT_EQ(back.db_record_get("cartas", 5, "peso"), Value(8.0));
  // The number 8.0 put into a text column becomes "8", without a decimal part.
  EXPECT_EQ(back.db_record_get("cartas", 5, "nota"), Value("8"));
}

TEST_F(Files, AnEmptyTableKeepsItsColumns) {
  TableStore store;
  store.db_table_create("vacia", "a|string,b|real");
  store.db_record_insert("vacia", {"x", 1.0});
  store.db_table_clear("vacia");
  ASSERT_TRUE(store.db_table_write("vacia", path("v.table")));
  TableStore back;
  ASSERT_TRUE(back.db_table_read(path("v.table")));
  EXPECT_EQ(back.db_table_column_names("vacia"), (std::vector<std::string>{"id", "a", "b"}));
  EXPECT_EQ(back.db_table_size("vacia"), 0u);
  // Clearing also starts the ids over: the first record after reading gets 1, not 2.
  EXPECT_EQ(back.db_record_insert("vacia", {"y", 2.0}), 1);
}

TEST_F(Files, ReadingReplacesATableOfTheSameName) {
  TableStore store;
  store.db_table_create("t", "a|string");
  store.db_record_insert("t", {"from file"});
  ASSERT_TRUE(store.db_table_write("t", path("t.table")));
  // The table in memory now differs from the file in both columns and number of records, so
  // anything merged instead of replaced would show in the checks below.
  store.db_table_create("t", "other|real,more|string");
  for (int i = 0; i < 3; ++i) store.db_record_insert("t", {1.0, "x"});
  ASSERT_TRUE(store.db_table_read(path("t.table")));
  EXPECT_EQ(store.db_table_column_names("t"), (std::vector<std::string>{"id", "a"}));
  EXPECT_EQ(store.db_table_size("t"), 1u);
  EXPECT_EQ(store.db_record_get("t", 1, "a"), Value("from file"));
}

TEST_F(Files, ADamagedFileChangesNothing) {
  const std::string good_columns = R"({"id":0,"a":1})";
  const std::string good_types = R"({"id":"real","a":"string"})";
  // Builds a file from its four JSON lines. The name is "t", the same as the table each case
  // already holds, so a read that applied part of the file would damage that table and be noticed.
  auto file = [&](const std::string& columns, const std::string& cells, const std::string& index,
                  const std::string& types) { return "t\n" + columns + "\n" + cells + "\n" + index + "\n" + types; };
  // Most cases break one rule and leave the rest valid. An index entry is [id,row], with row -1
  // for a deleted record. For example [[1,1],[2,0]] over the ids [1,2] sends id 1 to row 1, where
  // the id cell says 2, and [[3,0]] skips the ids 1 and 2.
  const std::pair<std::string, std::string> cases[] = {
      {"empty", ""},
      {"short", "t\n{\"id\":0}\n[[]]\n[]"},
      {"bad json", file(good_columns, "[[1],[\"x\"]", "[[1,0]]", good_types)},
      {"no id column", file(R"({"a":0})", "[[1]]", "[[1,0]]", R"({"a":"real"})")},
      {"column number out of range", file(R"({"id":0,"a":2})", R"([[1],["x"]])", "[[1,0]]", good_types)},
      {"columns of different length", file(good_columns, R"([[1,2],["x"]])", "[[1,0],[2,1]]", good_types)},
      {"a text in a number column", file(good_columns, R"([["1"],["x"]])", "[[1,0]]", good_types)},
      {"a number in a text column", file(good_columns, R"([[1],[7]])", "[[1,0]]", good_types)},
      {"missing type", file(good_columns, R"([[1],["x"]])", "[[1,0]]", R"({"id":"real"})")},
      {"id not a number column", file(good_columns, R"([[1],["x"]])", "[[1,0]]", R"({"id":"string","a":"x"})")},
      {"index points at the wrong row", file(good_columns, R"([[1,2],["x","y"]])", "[[1,1],[2,0]]", good_types)},
      {"id issued twice", file(good_columns, R"([[1],["x"]])", "[[1,0],[1,-1]]", good_types)},
      {"ids not dense", file(good_columns, R"([[3],["x"]])", "[[3,0]]", good_types)},
      {"row without an id", file(good_columns, R"([[1,2],["x","y"]])", "[[1,0],[2,-1]]", good_types)},
      {"trailing garbage", file(good_columns, R"([[1],["x"]])", "[[1,0]]", good_types + "\nmore")},
      {"deep nesting", file(good_columns, std::string(100000, '[') + std::string(100000, ']'), "[]", good_types)},
  };
  // Small pieces cut names, numbers and brackets at many places, so a refusal may not depend on
  // where a piece happens to end.
  for (std::size_t piece : {0, 1, 7}) {  // the reader's pieces: as it reads files, and small
    set_table_read_piece(piece);
    for (const auto& [what, content] : cases) {
      // A new store for each case, so that neither a changed table nor an error text can carry
      // over from the case before.
      TableStore store;
      store.db_table_create("t", "keep|string");
      store.db_record_insert("t", {"kept"});
      write("bad.table", content);
      EXPECT_FALSE(store.db_table_read(path("bad.table"))) << what;
      EXPECT_FALSE(store.last_error().empty()) << what;
      EXPECT_EQ(store.db_table_column_names("t"), (std::vector<std::string>{"id", "keep"})) << what;
      EXPECT_EQ(store.db_record_get("t", 1, "keep"), Value("kept")) << what;
    }
  }
  // The piece size is shared by all stores, so it must go back to 0 or later tests would read in
  // pieces of 7. The loop uses only EXPECT checks, which do not leave the test early, so this line
  // is reached.
  set_table_read_piece(0);
  TableStore store;
  EXPECT_FALSE(store.db_table_read(path("missing.table")));
  EXPECT_NE(store.last_error().find("missing.table"), std::string::npos);
  // A folder can be named but not read as a table.
  EXPECT_FALSE(store.db_table_read(dir.string()));
}

TEST_F(Files, AFailedWriteKeepsTheOldFile) {
  TableStore store;
  store.db_table_create("t", "a|string");
  store.db_record_insert("t", {"v1"});
  ASSERT_TRUE(store.db_table_write("t", path("t.table")));
  const std::string old = read("t.table");
  store.db_record_insert("t", {"v2"});

  {
    // The limit holds only inside this block. Even the short CSV form is too long for it: "1,v1"
    // and "2,v2" with their line breaks take 10 bytes. Both writers aim at the existing file, so
    // the comparison after the block covers both.
    testing::FileSizeLimit limit(8);  // the new file cannot be written whole
    EXPECT_FALSE(store.db_table_write("t", path("t.table")));
    EXPECT_FALSE(store.db_table_to_csv("t", path("t.table"), ","));
    EXPECT_FALSE(store.last_error().empty());
  }
  EXPECT_EQ(read("t.table"), old);

  EXPECT_FALSE(store.db_table_write("t", path("no/such/dir/t.table")));
  EXPECT_FALSE(store.db_table_write("nope", path("n.table")));
  // The name stands unescaped on the file's first line, so a line break in it would push every
  // later part down by one line.
  store.db_table_create("bad\nname", "a|string");
  EXPECT_FALSE(store.db_table_write("bad\nname", path("n.table")));
  // JSON text has to be UTF-8, and the byte 0xFF never occurs in UTF-8, so this table cannot be
  // written until the record is gone.
  store.db_record_insert("t", {"\xff not UTF-8"});
  EXPECT_FALSE(store.db_table_write("t", path("t.table")));
  EXPECT_EQ(read("t.table"), old);
  // Neither the unknown table nor the one with the bad name may leave a file behind.
  EXPECT_FALSE(fs::exists(path("n.table")));
}

TEST_F(Files, CsvExportHasOneLinePerRecordAndNoHeader) {
  TableStore store;
  store.db_table_create("t", "a|string,b|real,c|string");
  store.db_record_insert("t", {"x,y", 2.5, "say \"hi\""});
  store.db_record_insert("t", {"p;q", 12.0, ""});
  ASSERT_TRUE(store.db_table_to_csv("t", path("comma.csv"), ","));
  // A text is quoted when it holds the separator or a quote, or is empty; quotes inside are
  // doubled. So "x,y" is quoted here and p;q is not. The number 12.0 is written as 12, and the
  // last record also ends with a line break.
  EXPECT_EQ(read("comma.csv"), "1,\"x,y\",2.5,\"say \"\"hi\"\"\"\n2,p;q,12,\"\"\n");
  ASSERT_TRUE(store.db_table_to_csv("t", path("semi.csv"), ";"));
  // With ";" the two texts swap roles: p;q now needs quotes and x,y does not.
  EXPECT_EQ(read("semi.csv"), "1;x,y;2.5;\"say \"\"hi\"\"\"\n2;\"p;q\";12;\"\"\n");
  store.db_table_clear("t");
  ASSERT_TRUE(store.db_table_to_csv("t", path("empty.csv"), ","));
  EXPECT_EQ(read("empty.csv"), "");
}

TEST_F(Files, ImportingAnExportShiftsTheValuesRight) {
  TableStore store;
  store.db_table_create("t", "a|string,b|real,c|string");
  store.db_record_insert("t", {"x,y", 2.5, "z"});
  store.db_record_insert("t", {"p", 12.0, "q"});
  ASSERT_TRUE(store.db_table_to_csv("t", path("t.csv"), ";"));
  ASSERT_TRUE(store.db_record_insert_csv("t", path("t.csv"), ';'));
  ASSERT_EQ(store.db_table_size("t"), 4u);  // no record for the end of the file
  EXPECT_EQ(store.db_record_get("t", 3, "a"), Value("1"));
  EXPECT_EQ(store.db_record_get("t", 3, "b"), Value(0.0));  // "x,y" is not a number
  EXPECT_EQ(store.db_record_get("t", 3, "c"), Value("2.5"));
  EXPECT_EQ(store.db_record_get("t", 4, "a"), Value("2"));
  EXPECT_EQ(store.db_record_get("t", 4, "b"), Value(0.0));
  EXPECT_EQ(store.db_record_get("t", 4, "c"), Value("12"));
}

// The first line is not taken as a header: it becomes record 1, with "peso" turned into 0 in the
// number column. The empty line and the one holding only a carriage return make no record and use
// up no id. Missing fields become 0 or "", and the last line counts without a line break.
TEST_F(Files, ImportTakesEachNonEmptyLineAsARecord) {
  write("in.csv", "clave,peso\r\n\n7,\"1,5\"\nsolo\n\r\nlast,3");
  TableStore store;
  store.db_table_create("t", "clave|string,peso|real,extra|string");
  ASSERT_TRUE(store.db_record_insert_csv("t", path("in.csv"), ','));
  // The quoted "1,5" is one field, but with a decimal comma it is not a number, so it is stored as
  // 0.
  const std::vector<std::vector<Value>> expected = {
      {1.0, "clave", 0.0, ""}, {2.0, "7", 0.0, ""}, {3.0, "solo", 0.0, ""}, {4.0, "last", 3.0, ""}};
  EXPECT_EQ(rows(store, "t"), expected);
}

TEST_F(Files, ImportIntoOneColumnStoresWholeLines) {
  write("in.csv", "a,\"b\"\nc;\"d;e\"\n");
  TableStore store;
  store.db_table_create("t", "texto|string");
  // With "," the line is stored exactly as it stands, its quotes included.
  ASSERT_TRUE(store.db_record_insert_csv("t", path("in.csv"), ','));
  ASSERT_TRUE(store.db_record_insert_csv("t", path("in.csv"), ';'));
  // Split at ";" and joined again with ",": the fields come back quoted where needed.
  const std::vector<Value> expected = {"a,\"b\"", "c;\"d;e\"", "\"a,\"\"b\"\"\"", "c,d;e"};
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(store.db_record_get("t", id, "texto"), expected[id - 1]) << id;
}

TEST_F(Files, ImportFailsWholeWhenItCannotRead) {
  TableStore store;
  store.db_table_create("t", "a|string");
  EXPECT_FALSE(store.db_record_insert_csv("t", path("missing.csv"), ','));
  write("in.csv", "x\n");
  // Here the file is readable and the table is what does not exist; that must fail too.
  EXPECT_FALSE(store.db_record_insert_csv("nope", path("in.csv"), ','));
  EXPECT_EQ(store.db_table_size("t"), 0u);
  EXPECT_FALSE(store.last_error().empty());
}

}  // namespace
}  // namespace tarot

namespace tarot {
namespace {

// Texts with line breaks, carriage returns, quotes and separators leave in an export and
// come back whole; a quote that never closes still ends its record at its line's end.
TEST_F(Files, CsvRoundTripsEveryText) {
  const std::vector<std::string> texts = {"two\nlines", "crlf\r\ninside", "ends with\n", "\n", "a \"quoted\"\nline",
                                          "x;y,z",      "\r",              "plain",      ""};
  for (const char* sep : {",", ";"}) {
    TableStore store;
    store.db_table_create("t", "a|string,b|string");
    for (const std::string& text : texts) store.db_record_insert("t", {text, "after"});
    ASSERT_TRUE(store.db_table_to_csv("t", path("t.csv"), sep));
    TableStore back;
    // The extra first column takes the exported id, so that a and b line up with their own values
    // again.
    back.db_table_create("t", "old_id|string,a|string,b|string");
    ASSERT_TRUE(back.db_record_insert_csv("t", path("t.csv"), sep[0]));
    // Nine texts must give nine records, though several of them spread over more than one line of
    // the file. The check ends the test here if the records do not match the texts one to one.
    ASSERT_EQ(back.db_table_size("t"), texts.size()) << sep;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const double id = static_cast<double>(i + 1);
      EXPECT_EQ(back.db_record_get("t", id, "a"), Value(texts[i])) << sep << " " << i;
      EXPECT_EQ(back.db_record_get("t", id, "b"), Value("after")) << sep << " " << i;
    }
  }
  write("open.csv", "\"never closed,1\nnext,2\n");
  TableStore store;
  store.db_table_create("t", "a|string,b|string");
  ASSERT_TRUE(store.db_record_insert_csv("t", path("open.csv"), ','));
  // The open quote takes the comma into the field, so nothing is left for b. The field stops
  // before the line's last character, so the 1 is not in it. The next line is read as usual.
  const std::vector<std::vector<Value>> expected = {{1.0, "never closed,", ""}, {2.0, "next", "2"}};
  EXPECT_EQ(rows(store, "t"), expected);
}

// A pipe, a device or a folder is refused at once with a reason, and nothing changes.
TEST_F(Files, ReadersRefuseWhatIsNotAFile) {
  const std::string fifo = path("pipe");
  // Nobody writes to this pipe, so a reader that simply opened it would wait forever, and one that
  // read /dev/zero to its end would never finish. A mistake here hangs the test instead of failing
  // it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& target : {fifo, std::string("/dev/zero"), dir.string()}) {
    TableStore store;
    store.db_table_create("t", "a|string");
    store.db_record_insert("t", {"kept"});
    EXPECT_FALSE(store.db_table_read(target)) << target;
    // The reason has to name the path that was refused.
    EXPECT_NE(store.last_error().find(target), std::string::npos) << store.last_error();
    EXPECT_FALSE(store.db_record_insert_csv("t", target, ',')) << target;
    EXPECT_NE(store.last_error().find(target), std::string::npos) << store.last_error();
    EXPECT_EQ(rows(store, "t"), (std::vector<std::vector<Value>>{{1.0, "kept"}})) << target;
  }
}

// A table of some megabytes: the writer streams it out in pieces and the reader takes it
// back in pieces, texts and escapes falling across the pieces' edges.
TEST_F(Files, ALargeTableStreamsBothWays) {
  TableStore store;
  store.db_table_create("t", "s|string,n|real");
  // The fixed seed gives the same table on each run, so a failure can be repeated.
  std::mt19937 random(3);
  const std::string pieces[] = {"a", "\"", "\\", "\n", "\xc3\xa9", "\xf0\x9f\x98\x80", "\x01", "long text "};
  for (int i = 0; i < 60000; ++i) {
    std::string text;
    // Counts pieces, not bytes: up to 39 for a usual row, and up to 19999 for every 997th, which
    // makes texts far longer than the others.
    const int length = static_cast<int>(random() % (i % 997 == 0 ? 20000 : 40));
    for (int k = 0; k < length; ++k) text += pieces[random() % std::size(pieces)];
    // Mixes whole numbers with sevenths, whose long decimals must come back as exactly the same
    // double.
    const double n = i % 3 == 0 ? i : i / 7.0;
    store.db_record_insert("t", {text, n});
  }
  // Deletes the ids 5, 16, 27 and so on, so the index has gaps all through the file.
  for (double id = 5; id < 60000; id += 11) store.db_record_delete("t", id);
  ASSERT_TRUE(store.db_table_write("t", path("big.table"))) << store.last_error();
  // Guards the test itself: a table below 3 MiB would not put the streaming to much of a test.
  ASSERT_GT(fs::file_size(path("big.table")), 3u << 20);
  TableStore back;
  // The counter runs on across reads, so only its change over this one read tells which reader did
  // the work.
  const std::size_t general_reads = table_reads_by_general_reader();
  ASSERT_TRUE(back.db_table_read(path("big.table"))) << back.last_error();
  EXPECT_EQ(table_reads_by_general_reader(), general_reads);  // the streaming reader took it all
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both tables, megabytes of text, on a
  // failure.
  EXPECT_TRUE(rows(back, "t") == rows(store, "t"));
  set_table_read_general_only(true);
  TableStore general;
  const bool general_read = general.db_table_read(path("big.table"));
  // Switched back before the check on the result: a failing ASSERT leaves the test at once and
  // would leave later tests on the general reader. The piece size below is reset early for the
  // same reason.
  set_table_read_general_only(false);
  ASSERT_TRUE(general_read) << general.last_error();
  EXPECT_TRUE(rows(general, "t") == rows(store, "t"));
  set_table_read_piece(61);  // pieces of 61 bytes: texts and escapes cut everywhere
  TableStore cut;
  const bool cut_read = cut.db_table_read(path("big.table"));
  set_table_read_piece(0);
  ASSERT_TRUE(cut_read) << cut.last_error();
  EXPECT_TRUE(rows(cut, "t") == rows(store, "t"));
  // Written again, the file is the same to the byte.
  ASSERT_TRUE(back.db_table_write("t", path("again.table")));
  EXPECT_TRUE(read("again.table") == read("big.table"));
  // All 60000 issued ids count, deleted ones included, so the next is 60001.
  EXPECT_EQ(back.db_record_insert("t", {"x", 1.0}), 60001);
  EXPECT_EQ(back.db_record_get("t", 5, "s"), Value(-1.0));
}

// The writer copies texts many bytes at a time and reads numbers and ids through short
// cuts; the file must still be exactly the JSON of the cells. Texts of every length up
// to 40 with a byte that needs escaping (or none) at the edges of those steps, longer
// texts on both sides of the longest one formatted in place, and numbers at the edges
// of the integer short cut, checked against a plain byte-by-byte rendering.
TEST_F(Files, EveryTextAndNumberIsWrittenAsItsJson) {
  auto json_text = [](const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
      // characters below 0x20. As unsigned they go through unchanged.
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out += '\\';
        out += c;
      } else if (c == '\n') {
        out += "\\n";
      } else if (c == '\r') {
        out += "\\r";
      } else if (c == '\t') {
        out += "\\t";
      } else if (byte < 0x20) {
        static const char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
      } else {
        out += c;
      }
    }
    return out + "\"";
  };
  // JSON has no form for infinity or not-a-number, so those cells are objects with the name as
  // text. The sign of -0 is kept on writing. 4294967296 is the first whole number beyond 32
  // unsigned bits.
  const std::pair<double, const char*> numbers[] = {
      {0.0, "0"}, {-0.0, "-0"}, {1, "1"}, {-7, "-7"}, {0.5, "0.5"}, {-2.25, "-2.25"}, {123456789.125, "123456789.125"},
      {999999999999999, "999999999999999"}, {-999999999999999, "-999999999999999"}, {1e15, "1000000000000000"},
      {-1e15, "-1000000000000000"}, {4294967296, "4294967296"}, {1e20, "100000000000000000000"},
      {std::numeric_limits<double>::infinity(), "{\"number\":\"inf\"}"},
      {-std::numeric_limits<double>::infinity(), "{\"number\":\"-inf\"}"},
      {std::numeric_limits<double>::quiet_NaN(), "{\"number\":\"nan\"}"}};
  const std::string specials[] = {"\"", "\\", "\n", "\x01", "\x1f", "\x7f", "\xc3\xa9", "\xf0\x9f\x98\x80"};
  std::vector<std::string> texts;
  for (std::size_t length = 0; length <= 40; ++length) {
    texts.push_back(std::string(length, 'a'));
    for (const std::size_t at : {std::size_t{0}, length / 2, length - 1, std::size_t{7}, std::size_t{8}, std::size_t{15}, std::size_t{16}}) {
      // For length 0, length - 1 wraps round to the largest size_t, and this test skips it with
      // the other positions past the end. Short lengths repeat some positions, which only adds
      // equal texts.
      if (at >= length) continue;
      for (const std::string& special : specials) texts.push_back(std::string(length, 'b').replace(at, 1, special));
    }
  }
  // Three shapes for each length: nothing to escape, an escape at the very end, and one at the
  // very start.
  for (const std::size_t length : {8189, 8190, 8191, 20000}) {
    texts.push_back(std::string(length, 'c'));
    texts.push_back(std::string(length - 1, 'd') + "\x01");
    texts.push_back("\"" + std::string(length - 1, 'e'));
  }

  // Whole numbers of 32 bits, which a block keeps as such while it holds no others.
  const std::int32_t wholes[] = {0, 1, -1, 9, 10, -10, 99, 100, 9999999, 10000000, -99999999, 100000000,
                                 999999999, 1000000000, 2147483647, -2147483647 - 1};

  TableStore store;
  store.db_table_create("t", "s|string,n|real,w|real");
  // The numbers repeat in turn beside the texts: the text at position 17 gets entry 17 % 16 = 1,
  // which is -0.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    store.db_record_insert("t", {texts[i], numbers[i % std::size(numbers)].first,
                                 static_cast<double>(wholes[i % std::size(wholes)])});
  }
  // Deletes one record near the start, two neighbours and the very last. The list must match the
  // condition for "deleted" below, or the expected file is wrong.
  for (const double id : {3.0, 1030.0, 1031.0, static_cast<double>(texts.size())}) store.db_record_delete("t", id);

  std::string ids, cells, figures, whole_figures, index;
  std::size_t row = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string id = std::to_string(i + 1);
    const bool deleted = i + 1 == 3 || i + 1 == 1030 || i + 1 == 1031 || i + 1 == texts.size();
    // Each issued id gets an entry, but only living records advance the row: ids 1 to 4 give
    // [1,0],[2,1],[3,-1],[4,2].
    index += (i == 0 ? "[" : ",[") + id + "," + (deleted ? std::string("-1") : std::to_string(row++)) + "]";
    if (deleted) continue;
    // Taken before ids grows, so a single test for the first living record serves all four
    // columns.
    const std::string comma = ids.empty() ? "" : ",";
    ids += comma + id;
    cells += comma + json_text(texts[i]);
    figures += comma + numbers[i % std::size(numbers)].second;
    whole_figures += comma + std::to_string(wholes[i % std::size(wholes)]);
  }
  // The column names are in alphabetical order, while the cells keep the order of creation. That
  // is why n, the second column created, is listed before s but has the number 2.
  const std::string expected = "t\n{\"id\":0,\"n\":2,\"s\":1,\"w\":3}\n[[" + ids + "],[" + cells + "],[" + figures +
                               "],[" + whole_figures + "]]\n[" + index +
                               "]\n{\"id\":\"real\",\"n\":\"real\",\"s\":\"string\",\"w\":\"real\"}";
  ASSERT_TRUE(store.db_table_write("t", path("edges.table"))) << store.last_error();
  EXPECT_TRUE(read("edges.table") == expected);

  TableStore back;
  const std::size_t general_reads = table_reads_by_general_reader();
  ASSERT_TRUE(back.db_table_read(path("edges.table"))) << back.last_error();
  EXPECT_EQ(table_reads_by_general_reader(), general_reads);
  // The last sample is texts.size() - 2 because the record after it was deleted.
  for (const std::size_t i : {std::size_t{0}, std::size_t{100}, texts.size() - 2}) {
    EXPECT_EQ(back.db_record_get("t", static_cast<double>(i + 1), "s"), Value(texts[i]));
  }
  ASSERT_TRUE(back.db_table_write("t", path("again.table")));
  std::string again = expected;  // -0 reads back as an integer, 0
  // Matching the commas on both sides changes only a whole cell. The search goes on from the same
  // place, so the closing comma can also open the next match.
  for (std::size_t at = 0; (at = again.find(",-0,", at)) != std::string::npos;) again.replace(at, 4, ",0,");
  EXPECT_TRUE(read("again.table") == again);
}

}  // namespace
}  // namespace tarot
