// Creating tables, inserting records, and the two lookups.

#include <gtest/gtest.h>

#include <cmath>

#include "table_store/table_store.h"

namespace tarot {
namespace {

// "k" + std::to_string(n), which GCC 12 at -O3 warns about falsely.
std::string numbered(std::string prefix, int n) { return prefix.append(std::to_string(n)); }

using Texts = std::vector<std::string>;

// Gives each test an empty "cards" table with two text columns and one number column. The store
// adds the id column itself, in front, so a full record takes three values, not four.
class CardTable : public ::testing::Test {
 protected:
  void SetUp() override {
    store.db_init();
    store.db_table_create("cards", "clave|string,nombre|string,valor|real");
  }
  TableStore store;
};

TEST_F(CardTable, IdsCountFromOneAndMapToRows) {
  for (int i = 0; i < 5; ++i) {
    // The key starts at 23 while the id starts at 1, so a lookup that mixed up key, row and id
    // would give a wrong number instead of passing by chance.
    EXPECT_EQ(store.db_record_insert("cards", {std::to_string(i + 23), numbered("n", i), double(i)}), i + 1);
  }
  EXPECT_EQ(store.db_table_size("cards"), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(store.db_record_find_first("cards", "clave", std::to_string(i + 23)), i + 1);
    EXPECT_EQ(store.db_record_get("cards", i + 1, "nombre"), Value(numbered("n", i)));
    // The id can be read back like any other column, as a number.
    EXPECT_EQ(store.db_record_get("cards", i + 1, "id"), Value(double(i + 1)));
  }
  EXPECT_EQ(store.db_table_column_names("cards"), (Texts{"id", "clave", "nombre", "valor"}));
}

TEST_F(CardTable, CreatingAgainReplacesTheTable) {
  store.db_record_insert("cards", {"1", "x", 1.0});
  store.db_record_insert("cards", {"2", "y", 2.0});
  // The new definition shares no column with the old one. Rows, columns and the id counter must
  // all go, so the next insert gets id 1 rather than 3.
  store.db_table_create("cards", "otra|string");
  EXPECT_EQ(store.db_table_size("cards"), 0u);
  EXPECT_EQ(store.db_table_column_names("cards"), (Texts{"id", "otra"}));
  EXPECT_EQ(store.db_record_insert("cards", {"z"}), 1);
}

TEST(ColumnDefs, DeclaresTheDistinctNamedColumns) {
  // Empty pieces between commas are skipped, and so is a piece with no name before its bar, as in
  // "|,x|string". A repeated name keeps its first position. Even an empty definition leaves a
  // table with an id column. The test compares names, not kinds.
  const std::pair<std::string, Texts> cases[] = {
      {"a|string,b|real,", {"id", "a", "b"}},
      {",a|string,,b|real", {"id", "a", "b"}},
      {"a,b", {"id", "a", "b"}},              // no bar: a text column
      {"a|string,a|real,id|real", {"id", "a"}},  // repeats and id add nothing
      {"|,x|string", {"id", "x"}},
      {"", {"id"}},
  };
  for (const auto& [spec, names] : cases) {
    TableStore store;
    store.db_table_create("t", spec);
    EXPECT_EQ(store.db_table_column_names("t"), names) << spec;
  }
}

TEST_F(CardTable, ValuesAreStoredInTheColumnsKind) {
  // Three values for three columns are stored one by one, each turned into its column's kind: 7.0
  // becomes the text "7" with no decimal point, and the text "7" becomes the number 7.
  store.db_record_insert("cards", {7.0, 2.5, "7"});
  store.db_record_insert("cards", {"a", "b", "abc"});
  // Blanks around the number are accepted and the exponent is read, so this gives -100.
  store.db_record_insert("cards", {"a", "b", " -1e2 "});
  EXPECT_EQ(store.db_record_get("cards", 1, "clave"), Value("7"));
  EXPECT_EQ(store.db_record_get("cards", 1, "nombre"), Value("2.5"));
  EXPECT_EQ(store.db_record_get("cards", 1, "valor"), Value(7.0));
  EXPECT_EQ(store.db_record_get("cards", 2, "valor"), Value(0.0));  // not a number
  EXPECT_EQ(store.db_record_get("cards", 3, "valor"), Value(-100.0));
}

TEST_F(CardTable, AnyOtherNumberOfValuesIsOneCsvLine) {
  struct Case {
    std::vector<Value> values;
    std::vector<Value> row;  // clave, nombre, valor
  };
  // The table takes three values, so any other count means that the first value is read as a CSV
  // line and the rest are dropped. In the first case the quoted comma stays inside nombre and
  // "ignored" is not stored. Fields past the third are dropped as well. A lone number is turned
  // into text first, so 42 fills clave.
  const Case cases[] = {
      {{"k,\"with, comma\",4.5", "ignored"}, {"k", "with, comma", 4.5}},
      {{"k,n,3,extra,fields"}, {"k", "n", 3.0}},
      {{"k"}, {"k", "", 0.0}},  // missing fields: "" and 0
      {{}, {"", "", 0.0}},
      {{"k,n,many"}, {"k", "n", 0.0}},
      {{42.0}, {"42", "", 0.0}},
  };
  for (const Case& c : cases) {
    // The table is not emptied between cases, so each record is read back by the id its own insert
    // returned.
    double id = store.db_record_insert("cards", c.values);
    EXPECT_EQ(store.db_record_get("cards", id, "clave"), c.row[0]);
    EXPECT_EQ(store.db_record_get("cards", id, "nombre"), c.row[1]);
    EXPECT_EQ(store.db_record_get("cards", id, "valor"), c.row[2]);
  }
}

TEST(OneColumnTable, OneValueIsStoredWhole) {
  TableStore store;
  store.db_table_create("t", "texto|string");
  // One value matches the one declared column, so it is not parsed, and its commas and quotes are
  // kept as they are.
  double id = store.db_record_insert("t", {"a,\"b\",c"});
  EXPECT_EQ(store.db_record_get("t", id, "texto"), Value("a,\"b\",c"));
  // Two values don't match one column, so the first is split as CSV. Its first field, "a", is
  // stored and "b" has no column to go to.
  id = store.db_record_insert("t", {"a,b", "two values: the CSV form"});
  EXPECT_EQ(store.db_record_get("t", id, "texto"), Value("a"));
}

TEST_F(CardTable, FindFirstComparesKindAndText) {
  EXPECT_EQ(store.db_record_find_first("cards", "clave", "7"), -1);  // empty table
  store.db_record_insert("cards", {"7", "x", 7.0});
  // "07" equals "7" as a number but not as a text. The store must keep them apart in a text
  // column.
  store.db_record_insert("cards", {"07", "y", 1.0});
  store.db_record_insert("cards", {"7", "z", 7.0});
  EXPECT_EQ(store.db_record_find_first("cards", "clave", "7"), 1);  // the earliest of two
  EXPECT_EQ(store.db_record_find_first("cards", "clave", "07"), 2);
  EXPECT_EQ(store.db_record_find_first("cards", "clave", 7.0), -1);  // a number is not a text
  // The kinds must agree in both directions: a text doesn't find the number 7, even though
  // inserting "7" into this column would store that number.
  EXPECT_EQ(store.db_record_find_first("cards", "valor", "7"), -1);
  EXPECT_EQ(store.db_record_find_first("cards", "valor", 7.0), 1);
  EXPECT_EQ(store.db_record_find_first("cards", "clave", "8"), -1);
  EXPECT_TRUE(store.db_record_exists("cards", "clave", "07"));
  EXPECT_FALSE(store.db_record_exists("cards", "clave", 7.0));
}

TEST_F(CardTable, GetAnswersMinusOneForNoLiveRecord) {
  store.db_record_insert("cards", {"a", "b", 1.0});
  store.db_record_insert("cards", {"c", "d", 2.0});
  store.db_record_delete("cards", 1);
  // These are a negative id, zero, the deleted record, a fraction between two ids, one past the
  // last id, and NaN. Each must give -1 for any column, id included. As -1 can also be a stored
  // number, it doesn't by itself prove that a record is absent.
  for (double id : {-1.0, 0.0, 1.0, 1.5, 3.0, std::nan("")}) {
    EXPECT_EQ(store.db_record_get("cards", id, "clave"), Value(-1.0)) << id;
    EXPECT_EQ(store.db_record_get("cards", id, "id"), Value(-1.0)) << id;
  }
  // The record is live here, so it is the unknown column that gives -1.
  EXPECT_EQ(store.db_record_get("cards", 2, "no_such_column"), Value(-1.0));
  EXPECT_EQ(store.db_record_get("cards", 2, "clave"), Value("c"));
}

// Each operation is tried with a table name that doesn't exist, and the lookups also with a column
// that doesn't. The answers depend on the return type: -1 for ids and status codes, 0 for a size,
// false, or an empty list or grid.
TEST(UnknownNames, NothingCrashesAndNothingChanges) {
  TableStore store;
  store.db_table_create("t", "a|string");
  store.db_record_insert("t", {"x"});
  const std::string_view missing = "missing";
  EXPECT_FALSE(store.db_table_exists(missing));
  EXPECT_EQ(store.db_record_insert(missing, {"x"}), -1);
  EXPECT_TRUE(store.db_table_column_names(missing).empty());
  EXPECT_EQ(store.db_record_find_first(missing, "a", "x"), -1);
  EXPECT_EQ(store.db_record_find_first("t", "b", "x"), -1);
  EXPECT_EQ(store.db_record_get(missing, 1, "a"), Value(-1.0));
  EXPECT_FALSE(store.db_record_exists(missing, "a", "x"));
  EXPECT_FALSE(store.db_record_exists("t", "b", "x"));
  EXPECT_EQ(store.db_record_update(missing, 1, "a", {"y"}), -1);
  EXPECT_EQ(store.db_record_delete(missing, 1), -1);
  EXPECT_EQ(store.db_table_size(missing), 0u);
  Grid grid = store.db_record_find_values(missing, "a", nullptr, "", "", 0, 0);
  EXPECT_EQ(grid.width(), 0);
  EXPECT_EQ(grid.height(), 0);
  EXPECT_TRUE(store.db_record_find_ids(missing, nullptr, "", "", 0, 0).empty());
  EXPECT_EQ(store.db_record_select(missing, {1}, "a").width(), 0);
  // These calls return nothing to check, so the test relies on their coming back and on the real
  // table still holding its record afterwards.
  store.db_table_delete(missing);
  store.db_table_clear(missing);
  store.db_table_reindex(missing);
  EXPECT_EQ(store.db_record_get("t", 1, "a"), Value("x"));
}

TEST(Stores, AreIndependent) {
  TableStore one, two;
  one.db_table_create("t", "a|string");
  one.db_record_insert("t", {"x"});
  EXPECT_FALSE(two.db_table_exists("t"));
  two.db_table_create("t", "a|string");
  EXPECT_EQ(two.db_record_insert("t", {"y"}), 1);
  EXPECT_EQ(one.db_record_get("t", 1, "a"), Value("x"));

  // The copy is made after the insert and must own its records: changing it leaves the source as
  // it was. Assigning it back then carries the change over.
  TableStore copy = one;
  copy.db_record_update("t", 1, "a", {"changed"});
  EXPECT_EQ(one.db_record_get("t", 1, "a"), Value("x"));
  one = copy;
  EXPECT_EQ(one.db_record_get("t", 1, "a"), Value("changed"));
  TableStore moved = std::move(copy);
  EXPECT_EQ(moved.db_record_get("t", 1, "a"), Value("changed"));
  // A moved-from store is initialised before it is used again. It is then empty, while the store
  // that took its contents keeps them.
  copy.db_init();
  EXPECT_EQ(copy.db_record_get("t", 1, "a"), Value(-1.0));
  EXPECT_EQ(moved.db_record_get("t", 1, "a"), Value("changed"));
}

TEST(GridCells, OutsideTheGridReadAsMinusOne) {
  // Two columns by one row, so the valid cells are (0, 0) and (1, 0). A cell that was never set
  // reads as the number 0, which differs from the -1 given outside the grid.
  Grid grid(2, 1);
  grid.set(1, 0, "b");
  // Column 2 is one past the end. The write must be dropped without growing the grid or touching
  // another cell.
  grid.set(2, 0, "ignored");
  EXPECT_EQ(grid.get(0, 0), Value(0.0));
  EXPECT_EQ(grid.get(1, 0), Value("b"));
  EXPECT_EQ(grid.get(2, 0), Value(-1.0));
  EXPECT_EQ(grid.get(0, -1), Value(-1.0));
}

}  // namespace
}  // namespace tarot
