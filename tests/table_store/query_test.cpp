// Queries, selections by id, updates, deletes, clearing and freeing.

#include <gtest/gtest.h>

#include <algorithm>

#include "table_store/table_store.h"

namespace tarot {
namespace {

// "k" + std::to_string(n), which GCC 12 at -O3 warns about falsely.
std::string numbered(std::string prefix, int n) { return prefix.append(std::to_string(n)); }

// name, n, tag by id:
//   1 e 5 x | 2 b 3 y | 3 a 5 x | 4 d 1 "7" | 5 c 3 "7.0" | 6 f 2 x
class Records : public ::testing::Test {
 protected:
  // Ids are not listed in the rows; they come from insertion order, so reordering or adding rows
  // shifts every expected id list below. GoogleTest builds a new fixture for each test, and the
  // update test also calls this again by hand, which works because creating an existing table
  // replaces it and restarts its ids.
  void SetUp() override {
    store.db_table_create("t", "name|string,n|real,tag|string");
    const std::vector<std::vector<Value>> rows = {
        {"e", 5.0, "x"}, {"b", 3.0, "y"}, {"a", 5.0, "x"}, {"d", 1.0, "7"}, {"c", 3.0, "7.0"}, {"f", 2.0, "x"},
    };
    for (const auto& row : rows) store.db_record_insert("t", row);
  }
  // An empty sort asks for no ordering, and a limit of 0 for no limit, so a test that passes just
  // an operation and its arguments gets every match in row order.
  std::vector<double> ids(ConditionOp op, std::string_view args, std::string_view sort = "", double limit = 0,
                          double offset = 0) {
    return store.db_record_find_ids("t", op, args, sort, limit, offset);
  }
  TableStore store;
};

using Ids = std::vector<double>;

// One query and the ids it must give. In args the column name comes first and the operands follow,
// split by bars: "id|3|5" with between means ids 3 to 5.
struct QueryCase {
  ConditionOp op;
  std::string args;
  std::string sort;
  double limit;
  double offset;
  Ids ids;
};

TEST_F(Records, QueriesMatchSortAndPage) {
  // Ascending by n the ids run 4, 6, 2, 5, 1, 3, so offset 2 and limit 3 leave 2, 5, 1. Descending
  // is not that list reversed: ties stay in row order, giving 1 before 3 and 2 before 5. Fractions
  // round up, so offset 1.5 skips two rows and limit 2.5 takes three. With a filter, sorting comes
  // before paging: tag x sorted by name descending is 6, 1, 3, and offset 1 leaves 1, 3.
  const QueryCase cases[] = {
      {nullptr, "", "", 0, 0, {1, 2, 3, 4, 5, 6}},
      {nullptr, "ignored|args", "", 3, 2, {3, 4, 5}},
      {nullptr, "", "n ASC", 3, 2, {2, 5, 1}},  // equal values keep their row order
      {nullptr, "", "n DESC", 0, 0, {1, 3, 2, 5, 6, 4}},
      {nullptr, "", "n asc", 0, 0, {1, 3, 2, 5, 6, 4}},  // only "ASC" is ascending
      {nullptr, "", "n", 2, 0, {1, 3}},
      {nullptr, "", "name ASC", 0, 0, {3, 2, 5, 4, 1, 6}},
      {nullptr, "", "id DESC", 2, 1, {5, 4}},
      {nullptr, "", "", 0, 1.5, {3, 4, 5, 6}},  // a fractional offset counts up
      {nullptr, "", "n ASC", 2.5, 1.5, {2, 5, 1}},
      {nullptr, "", "", -1, -3, {1, 2, 3, 4, 5, 6}},
      {db_op_between, "id|3|5", "", 0, 0, {3, 4, 5}},
      {db_op_gt, "id|3", "", 0, 0, {4, 5, 6}},
      {db_op_gte, "n|3", "", 0, 0, {1, 2, 3, 5}},
      {db_op_lt, "n|3", "", 0, 0, {4, 6}},
      {db_op_equal, "n|3.0", "", 0, 0, {2, 5}},  // compared as numbers
      {db_op_equal, "tag|7", "", 0, 0, {4}},     // compared as texts
      {db_op_not_equal, "tag|x", "", 0, 0, {2, 4, 5}},
      {db_op_gt, "name|c", "", 0, 0, {1, 4, 6}},
      {db_op_equal, "tag|x", "name DESC", 0, 1, {1, 3}},
      {db_op_equal, "tag|x", "", 1, 1, {3}},
      {db_op_between, "id|3", "", 0, 0, {}},  // too few arguments match nothing
      {db_op_equal, "tag", "", 0, 0, {}},
  };
  for (const QueryCase& c : cases) {
    EXPECT_EQ(ids(c.op, c.args, c.sort, c.limit, c.offset), c.ids)
        << c.args << " / " << c.sort << " / " << c.limit << " / " << c.offset;
  }
}

TEST_F(Records, SelectedColumnsComeInTheOrderAsked) {
  // Records 4 and 6 have n below 3. Asking for tag twice must give two columns, and id can be
  // selected like a declared column.
  Grid grid = store.db_record_find_values("t", "tag,id,name,tag", db_op_lt, "n|3", "", 0, 0);
  ASSERT_EQ(grid.width(), 4);
  ASSERT_EQ(grid.height(), 2);
  const std::vector<Value> row0 = {"7", 4.0, "d", "7"};
  const std::vector<Value> row1 = {"x", 6.0, "f", "x"};
  for (int c = 0; c < 4; ++c) {
    // Grid cells are addressed column first, then row.
    EXPECT_EQ(grid.get(c, 0), row0[c]);
    EXPECT_EQ(grid.get(c, 1), row1[c]);
  }
  // The sort column is not returned unless selected.
  EXPECT_EQ(store.db_record_find_values("t", "name", nullptr, "", "n ASC", 1, 0).width(), 1);
}

// A query can end up with no rows in two ways, and both are tried: no record has the tag "none",
// and offset 3 skips all three records tagged x. Either way the grid is two columns wide without a
// sort and zero wide with one, so callers can't rely on the width after a sorted query.
TEST_F(Records, NoMatchesKeepTheColumnsOnlyWithoutSorting) {
  struct Case {
    std::string args;
    std::string sort;
    double offset;
    int width;
  };
  const Case cases[] = {
      {"tag|none", "", 0, 2}, {"tag|none", "n ASC", 0, 0}, {"tag|x", "", 3, 2}, {"tag|x", "n ASC", 3, 0},
  };
  for (const Case& c : cases) {
    Grid grid = store.db_record_find_values("t", "name,n", db_op_equal, c.args, c.sort, 0, c.offset);
    EXPECT_EQ(grid.height(), 0);
    EXPECT_EQ(grid.width(), c.width) << c.args << " / " << c.sort;
  }
}

TEST_F(Records, UnknownColumnsGiveAnEmptyGrid) {
  // An unknown name in any of the three places empties the grid. The empty piece in "name,,n"
  // counts as an unknown column rather than being skipped, and a sort of one space is not the same
  // as no sort.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"name,,n", "", ""}, {"nope", "", ""}, {"name", "nope|1", ""}, {"name", "", "nope ASC"}, {"name", "", " "},
  };
  for (const auto& [select, args, sort] : cases) {
    // Without arguments the query must run with no operation, so that the select list or the sort
    // is the sole reason for the empty grid.
    Grid grid = store.db_record_find_values("t", select, args.empty() ? nullptr : db_op_equal, args, sort, 0, 0);
    EXPECT_EQ(grid.width(), 0) << select << args << sort;
    EXPECT_EQ(grid.height(), 0);
  }
}

// Shared by the operation below and the test after it. It has to be zeroed before each query, or
// the second count would include the first.
int calls = 0;
// Accepts every record it is shown, so the count tells how many records the scan reached. The
// comma expression counts first and then yields true.
bool counting_true(const Value&, const std::vector<std::string>&) { return ++calls, true; }

TEST_F(Records, ALimitEndsTheScanUnlessSorting) {
  calls = 0;
  store.db_record_find_values("t", "id", counting_true, "n", "", 2, 1);
  // One record skipped by the offset plus two returned: the scan stops at the third of six.
  EXPECT_EQ(calls, 3);
  calls = 0;
  store.db_record_find_values("t", "id", counting_true, "n", "n ASC", 2, 1);
  // Sorting needs every match before a page can be cut, so all six records are tested despite the
  // limit.
  EXPECT_EQ(calls, 6);
}

TEST(Sorting, TextsInByteOrder) {
  TableStore store;
  store.db_table_create("t", "w|string");
  // The ids are b 1, É 2, Z 3, a 4 and the empty text 5. Compared as unsigned bytes, the empty
  // text comes first, then Z (5A), a (61), b (62) and É (C3 89). Comparing signed chars would put
  // É before Z, and a locale's order could put a before Z.
  for (const char* w : {"b", "\xC3\x89", "Z", "a", ""}) store.db_record_insert("t", {w});
  EXPECT_EQ(store.db_record_find_ids("t", nullptr, "", "w ASC", 0, 0), (Ids{5, 3, 4, 1, 2}));
}

TEST_F(Records, SelectByIdFollowsTheList) {
  store.db_record_delete("t", 2);
  // The result has one row per requested id, in the order asked, with repeats kept. Deleted id 2
  // and never used id 99 still take a row, filled with -1, so row r always answers the r-th id of
  // the list.
  Grid grid = store.db_record_select("t", {3, 2, 99, 1, 3}, "name,n");
  ASSERT_EQ(grid.width(), 2);
  ASSERT_EQ(grid.height(), 5);
  const std::vector<Value> names = {"a", -1.0, -1.0, "e", "a"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(grid.get(0, r), names[r]) << r;
  EXPECT_EQ(grid.get(1, 3), Value(5.0));
  // One unknown column empties the whole grid, even though the other column and the id exist.
  EXPECT_EQ(store.db_record_select("t", {1}, "name,bad").width(), 0);
}

TEST_F(Records, UpdateSetsTheListedColumns) {
  struct Case {
    std::string columns;
    std::vector<Value> values;
    std::vector<Value> after;  // name, n, tag of record 2
  };
  // The number of values picks the form. As many values as listed columns are assigned in order
  // and converted to each column's kind: for "n,name" the text "8" becomes 8 and the number 9
  // becomes "9". Otherwise the first value is split as a CSV line, so "z" for two columns sets tag
  // and leaves n without a field, which stores 0. Empty names in the list are skipped.
  const Case cases[] = {
      {"tag", {"a,b"}, {"b", 3.0, "a,b"}},  // one column, one value: the values form
      {"n,name", {"8", 9.0}, {"9", 8.0, "y"}},
      {"tag,n", {"\"q,r\",4"}, {"b", 4.0, "q,r"}},  // one value for two columns: a CSV line
      {"tag,n", {"z"}, {"b", 0.0, "z"}},           // a listed column without a field
      {"id,name", {50.0, "w"}, {"w", 3.0, "y"}},   // the id never changes
      {",,name,", {"v"}, {"v", 3.0, "y"}},
  };
  for (const Case& c : cases) {
    // Rebuilds the table so that each case starts from the same record 2 and doesn't see the
    // changes of the case before.
    Records::SetUp();
    ASSERT_EQ(store.db_record_update("t", 2, c.columns, c.values), 0) << c.columns;
    EXPECT_EQ(store.db_record_get("t", 2, "name"), c.after[0]) << c.columns;
    EXPECT_EQ(store.db_record_get("t", 2, "n"), c.after[1]) << c.columns;
    EXPECT_EQ(store.db_record_get("t", 2, "tag"), c.after[2]) << c.columns;
    EXPECT_EQ(store.db_record_get("t", 2, "id"), Value(2.0));
    // A neighbour is read too, to show that the update touched just the one record.
    EXPECT_EQ(store.db_record_get("t", 1, "name"), Value("e"));
  }
}

TEST_F(Records, UpdateRefusesUnknownNamesAndDeadIds) {
  EXPECT_EQ(store.db_record_update("t", 2, "name,nope", {"x", "y"}), -1);
  // A refused update changes nothing: name is a known column and comes first in the list, yet it
  // keeps its old value.
  EXPECT_EQ(store.db_record_get("t", 2, "name"), Value("b"));
  EXPECT_EQ(store.db_record_update("t", 7, "name", {"x"}), -1);
  EXPECT_EQ(store.db_record_delete("t", 2), 0);
  EXPECT_EQ(store.db_record_update("t", 2, "name", {"x"}), -1);
  EXPECT_EQ(store.db_record_delete("t", 2), -1);
  // Six records less one. The second delete of id 2 was refused and must not lower the count
  // again.
  EXPECT_EQ(store.db_table_size("t"), 5u);
}

TEST_F(Records, DeleteKeepsRowOrderAndNeverReusesIds) {
  ASSERT_EQ(store.db_record_delete("t", 2), 0);
  EXPECT_EQ(ids(nullptr, ""), (Ids{1, 3, 4, 5, 6}));
  // After the delete, id 3 sits in the second row. A lookup that took the id as a fixed position
  // would land on id 4 and return "d".
  EXPECT_EQ(store.db_record_select("t", {3}, "name").get(0, 0), Value("a"));
  EXPECT_EQ(store.db_record_get("t", 2, "name"), Value(-1.0));
  for (double id : {1, 3, 4, 5, 6}) EXPECT_EQ(store.db_record_get("t", id, "id"), Value(id));
  // The next id follows the highest ever given, not the number of live records, which is five
  // here.
  EXPECT_EQ(store.db_record_insert("t", {"g", 0.0, ""}), 7);
  store.db_table_reindex("t");
  EXPECT_EQ(store.db_record_get("t", 7, "name"), Value("g"));
}

TEST(ManyRecords, DeletesAndScansKeepRowOrder) {
  TableStore store;
  store.db_table_create("t", "k|string,n|real");
  const int count = 3000;
  for (int i = 1; i <= count; ++i) store.db_record_insert("t", {numbered("k", i), double(i % 7)});
  // The first and last ids are among those deleted, and 1 goes last, when rows after it have
  // already been removed. Losing 1025 also moves the paged query below: after 300 matches of n = 3
  // the next would have been 2103, but is now 2110.
  const std::vector<double> gone = {5, 1024, 1025, 2049, 3000, 1};
  for (double id : gone) ASSERT_EQ(store.db_record_delete("t", id), 0);
  // The expected ids are worked out here without the store, by leaving the deleted ones out of 1
  // to 3000.
  Ids live;
  for (int i = 1; i <= count; ++i) {
    if (std::find(gone.begin(), gone.end(), i) == gone.end()) live.push_back(i);
  }
  EXPECT_EQ(store.db_record_find_ids("t", nullptr, "", "", 0, 0), live);
  for (double id : live) {
    ASSERT_EQ(store.db_record_get("t", id, "k"), Value(numbered("k", int(id)))) << id;
  }
  EXPECT_EQ(store.db_record_find_first("t", "k", "k2999"), 2999);
  EXPECT_EQ(store.db_record_find_first("t", "k", "k2049"), -1);
  // Matches are ids 7m + 3; 1025 was one of them.
  EXPECT_EQ(store.db_record_find_ids("t", db_op_equal, "n|3", "", 2, 300), (Ids{2110, 2117}));
  // The keys sort as texts, so k999 comes above k2999 because 9 is greater than 2 at the first
  // differing character.
  EXPECT_EQ(store.db_record_find_ids("t", nullptr, "", "k DESC", 3, 0), (Ids{999, 998, 997}));
  // Id 3000 was deleted but is still not given out again.
  EXPECT_EQ(store.db_record_insert("t", {"new", 0.0}), count + 1);
  EXPECT_EQ(store.db_table_size("t"), live.size() + 1);
}

TEST(DeletingTheOnlyRecord, LeavesTheColumns) {
  TableStore store;
  store.db_table_create("t", "a|string,b|real");
  store.db_record_insert("t", {"x", 1.0});
  EXPECT_EQ(store.db_record_delete("t", 1), 0);
  EXPECT_EQ(store.db_table_size("t"), 0u);
  EXPECT_EQ(store.db_table_column_names("t").size(), 3u);
  // Emptying the table by deleting keeps the id counter, unlike clearing it, which the next test
  // shows.
  EXPECT_EQ(store.db_record_insert("t", {"y", 2.0}), 2);
}

TEST_F(Records, ClearStartsIdsAgain) {
  store.db_table_clear("t");
  EXPECT_EQ(store.db_table_size("t"), 0u);
  // The three declared columns and id survive a clear; the rows and the id count do not.
  EXPECT_EQ(store.db_table_column_names("t").size(), 4u);
  EXPECT_EQ(store.db_record_get("t", 1, "name"), Value(-1.0));
  EXPECT_EQ(store.db_record_insert("t", {"new", 1.0, ""}), 1);
}

TEST(Free, RemovesEveryTable) {
  TableStore store;
  store.db_init();
  for (const char* name : {"a", "b", "c", "d"}) store.db_table_create(name, "x|string");
  store.db_free();
  for (const char* name : {"a", "b", "c", "d"}) EXPECT_FALSE(store.db_table_exists(name));
  // After freeing, the store can be initialised and used again, and a table made under an old name
  // counts its ids from 1.
  store.db_init();
  store.db_table_create("a", "x|string");
  EXPECT_EQ(store.db_record_insert("a", {"v"}), 1);
}

}  // namespace
}  // namespace tarot
