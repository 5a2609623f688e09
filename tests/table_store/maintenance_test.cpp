// Deletes that leave tombstones and compact blocks, the key indexes behind
// db_record_find_first kept in step with every write, and table files that read the
// same whichever reader takes them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include "table_store/table_store.h"

namespace tarot {
namespace {

namespace fs = std::filesystem;

// NaN is unequal to everything, itself included, so no lookup may ever find it.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// "k" + std::to_string(n), which GCC 12 at -O3 warns about falsely.
std::string numbered(std::string prefix, int n) { return prefix.append(std::to_string(n)); }

// The random number keeps test runs at the same time apart. Nothing cleans up by itself: the
// caller removes the file once it has been read.
std::string scratch_path(const std::string& name) {
  return (fs::temp_directory_path() / ("tarot_maintenance_" + std::to_string(std::random_device()()) + name))
      .string();
}

// Reads in binary, so the exact bytes can be compared.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the table "t" (k text, n number) should hold: its live records in insertion order.
struct Model {
  struct Record {
    double id;
    std::string k;
    double n;
  };
  std::vector<Record> live;
  // Goes up with every insert and never down, so a deleted id is not issued again.
  double next_id = 1;

  // Gives null when the id was deleted or not issued yet. The pointer goes into the vector and is
  // invalid after an insert or an erase.
  Record* find(double id) {
    for (Record& r : live) {
      if (r.id == id) return &r;
    }
    return nullptr;
  }
  // The scan runs in insertion order, so of several equal keys the oldest live record wins; -1 is
  // also the store's answer for no match.
  double first_with_k(const std::string& k) const {
    for (const Record& r : live) {
      if (r.k == k) return r.id;
    }
    return -1;
  }
  // Plain == sets the rule expected of the store: 0.0 and -0.0 match each other, and NaN matches
  // nothing.
  double first_with_n(double n) const {
    for (const Record& r : live) {
      if (r.n == n) return r.id;
    }
    return -1;
  }
};

const double kNumbers[] = {0.0, -0.0, 1.5, kNan, 3.0, 7.0};

// The ids a query should give: the matches in row order, or stably sorted (NaN above
// every number, texts by bytes), then the page.
std::vector<double> model_ids(const Model& model, const std::function<bool(const Model::Record&)>& match,
                              char sort_by, bool ascending, int limit, int offset) {
  std::vector<const Model::Record*> found;
  for (const auto& r : model.live) {
    if (match(r)) found.push_back(&r);
  }
  auto order = [&](const Model::Record* a, const Model::Record* b) {
    if (sort_by == 'k') return ascending ? a->k < b->k : b->k < a->k;
    const bool an = std::isnan(a->n), bn = std::isnan(b->n);
    if (an || bn) return ascending ? (!an && bn) : (an && !bn);
    return ascending ? a->n < b->n : b->n < a->n;
  };
  if (sort_by) std::stable_sort(found.begin(), found.end(), order);
  std::vector<double> ids;
  for (std::size_t i = static_cast<std::size_t>(offset); i < found.size(); ++i) {
    if (limit > 0 && ids.size() == static_cast<std::size_t>(limit)) break;
    ids.push_back(found[i]->id);
  }
  return ids;
}

// Queries that the ordered and key indexes answer, against the model: sorts of both
// columns both ways, ranges of n with and without a sort, and an equal k sorted by n.
void expect_same_queries(const TableStore& store, const Model& model, const std::string& when) {
  struct Page {
    int limit, offset;
  };
  const Page pages[] = {{0, 0}, {10, 0}, {7, 95}, {3, 5000}};
  for (const Page& p : pages) {
    const std::string at = when + " limit " + std::to_string(p.limit) + " offset " + std::to_string(p.offset);
    auto all = [](const Model::Record&) { return true; };
    for (bool asc : {true, false}) {
      const char* order = asc ? " ASC" : " DESC";
      ASSERT_EQ(store.db_record_find_ids("t", nullptr, "", std::string("n") + order, p.limit, p.offset),
                model_ids(model, all, 'n', asc, p.limit, p.offset))
          << at << " n" << order;
      ASSERT_EQ(store.db_record_find_ids("t", nullptr, "", std::string("k") + order, p.limit, p.offset),
                model_ids(model, all, 'k', asc, p.limit, p.offset))
          << at << " k" << order;
      ASSERT_EQ(store.db_record_find_ids("t", db_op_equal, "k|k3", std::string("n") + order, p.limit, p.offset),
                model_ids(model, [](const Model::Record& r) { return r.k == "k3"; }, 'n', asc, p.limit, p.offset))
          << at << " k3 by n" << order;
      ASSERT_EQ(store.db_record_find_ids("t", db_op_between, "k|k1|k2", std::string("k") + order, p.limit, p.offset),
                model_ids(model, [](const Model::Record& r) { return r.k >= "k1" && r.k <= "k2"; }, 'k', asc,
                          p.limit, p.offset))
          << at << " k1..k2" << order;
    }
    struct Range {
      ConditionOp op;
      const char* args;
      std::function<bool(const Model::Record&)> match;
    };
    const Range ranges[] = {
        {db_op_gt, "n|1.5", [](const Model::Record& r) { return r.n > 1.5; }},
        {db_op_gte, "n|1.5", [](const Model::Record& r) { return r.n >= 1.5; }},
        {db_op_lt, "n|1.5", [](const Model::Record& r) { return r.n < 1.5; }},
        {db_op_between, "n|0|3", [](const Model::Record& r) { return r.n >= 0 && r.n <= 3; }},
        {db_op_equal, "n|-0", [](const Model::Record& r) { return r.n == 0; }},
        {db_op_equal, "k|k5", [](const Model::Record& r) { return r.k == "k5"; }},
    };
    for (const Range& r : ranges) {
      ASSERT_EQ(store.db_record_find_ids("t", r.op, r.args, "", p.limit, p.offset),
                model_ids(model, r.match, 0, true, p.limit, p.offset))
          << at << " " << r.args;
      ASSERT_EQ(store.db_record_find_ids("t", r.op, r.args, "n ASC", p.limit, p.offset),
                model_ids(model, r.match, 'n', true, p.limit, p.offset))
          << at << " " << r.args << " by n";
    }
  }
}

void expect_same(const TableStore& store, const Model& model, const std::string& when) {
  ASSERT_EQ(store.db_table_size("t"), model.live.size()) << when;
  std::vector<double> ids;
  for (const auto& r : model.live) ids.push_back(r.id);
  ASSERT_EQ(store.db_record_find_ids("t", nullptr, "", "", 0, 0), ids) << when;
  for (const auto& r : model.live) {
    ASSERT_EQ(store.db_record_get("t", r.id, "k"), Value(r.k)) << when << " id " << r.id;
  }
  for (int key = 0; key < 40; ++key) {
    const std::string k = numbered("k", key);
    ASSERT_EQ(store.db_record_find_first("t", "k", k), model.first_with_k(k)) << when << " " << k;
  }
  for (double n : kNumbers) {
    ASSERT_EQ(store.db_record_find_first("t", "n", n), model.first_with_n(n)) << when << " " << n;
    ASSERT_EQ(store.db_record_exists("t", "n", n), model.first_with_n(n) >= 0) << when << " " << n;
  }
  std::vector<double> sevens;
  for (const auto& r : model.live) {
    if (r.n == 7.0) sevens.push_back(r.id);
  }
  ASSERT_EQ(store.db_record_find_ids("t", db_op_equal, "n|7", "", 0, 0), sevens) << when;
  expect_same_queries(store, model, when);
}

// Random inserts, updates and deletes against the model: enough records for several
// blocks, deletes enough to compact blocks and then the whole table, duplicate keys,
// and -0, 0 and NaN among the numbers.
TEST(Maintenance, RandomWritesKeepOrderIdsAndLookups) {
  for (bool index_first : {true, false}) {
    TableStore store;
    store.db_table_create("t", "k|string,n|real");
    Model model;
    if (index_first) {  // the indexes exist before any write and are kept in step
      store.db_record_find_first("t", "k", "k0");
      store.db_record_find_first("t", "n", 0.0);
      expect_same_queries(store, model, "empty");
    }
    std::mt19937 random(7);
    auto pick_number = [&] { return kNumbers[random() % std::size(kNumbers)]; };
    auto insert = [&] {
      Model::Record r{model.next_id++, numbered("k", static_cast<int>(random() % 40)), pick_number()};
      ASSERT_EQ(store.db_record_insert("t", {r.k, r.n}), r.id);
      model.live.push_back(r);
    };
    for (int i = 0; i < 3000; ++i) insert();
    expect_same(store, model, "filled");

    // Phases: mixed writes, then mostly deletes (blocks empty and merge), then inserts.
    const int delete_share[] = {30, 80, 10};
    for (int phase = 0; phase < 3; ++phase) {
      for (int op = 0; op < 4000; ++op) {
        const int roll = static_cast<int>(random() % 100);
        // Half the time a live record, else any id issued or the next one.
        const double id = random() % 2 && !model.live.empty()
                              ? model.live[random() % model.live.size()].id
                              : 1 + static_cast<double>(random() % static_cast<unsigned>(model.next_id));
        Model::Record* r = model.find(id);
        if (roll < delete_share[phase]) {
          ASSERT_EQ(store.db_record_delete("t", id), r ? 0 : -1) << id;
          if (r) model.live.erase(model.live.begin() + (r - model.live.data()));
        } else if (roll < delete_share[phase] + 15 && r) {
          r->k = numbered("k", static_cast<int>(random() % 40));
          r->n = pick_number();
          ASSERT_EQ(store.db_record_update("t", id, "n,k", {r->n, r->k}), 0);
        } else {
          insert();
        }
        if (op % 1000 == 999) expect_same(store, model, "phase " + std::to_string(phase));
      }

      // After each phase the file holds the visible rows, the streaming reader takes it
      // without the general one, both give the model, and the table read back goes on alike.
      const std::string path = scratch_path("random.table");
      ASSERT_TRUE(store.db_table_write("t", path)) << store.last_error();
      const std::size_t general_reads = table_reads_by_general_reader();
      TableStore back;
      ASSERT_TRUE(back.db_table_read(path)) << back.last_error();
      EXPECT_EQ(table_reads_by_general_reader(), general_reads);
      set_table_read_general_only(true);
      TableStore general;
      const bool general_read = general.db_table_read(path);
      set_table_read_general_only(false);
      fs::remove(path);
      ASSERT_TRUE(general_read) << general.last_error();
      const std::string when = "read back after phase " + std::to_string(phase);
      expect_same(back, model, when);
      expect_same(general, model, when + ", general reader");
      EXPECT_EQ(back.db_record_insert("t", {"k1", 1.0}), model.next_id);
    }
  }
}

// Texts whose block outgrows 64 KiB, then updates that change their length and deletes.
TEST(Maintenance, LongTextsKeepTheirCells) {
  TableStore store;
  store.db_table_create("t", "k|string");
  std::vector<std::string> texts;
  for (int i = 0; i < 1500; ++i) {
    // Lengths run from 100 to 399 letters, about 374,000 bytes in all. The number at the end makes
    // each text unique, so a lookup can have only one right answer.
    texts.push_back(numbered(std::string(static_cast<std::size_t>(100 + i % 300), 'a' + i % 26), i));
    ASSERT_EQ(store.db_record_insert("t", {texts.back()}), i + 1);
  }
  // Looks up a key before the updates and deletes, so the index exists by then and must follow
  // them.
  ASSERT_EQ(store.db_record_find_first("t", "k", texts[700]), 701);
  for (int i = 0; i < 1500; i += 3) {
    // Even positions shrink and odd ones grow: record 7 becomes "zzz6", while record 4 becomes a
    // thousand letters and a 3.
    texts[i] = numbered(std::string(i % 2 ? 1000 : 3, 'z'), i);
    ASSERT_EQ(store.db_record_update("t", i + 1, "k", {texts[i]}), 0);
  }
  // Removes positions 1, 6, 11 and so on, that is ids 2, 7 and 12. Some of them, such as position
  // 6, were updated just before.
  for (int i = 1; i < 1500; i += 5) ASSERT_EQ(store.db_record_delete("t", i + 1), 0);
  const std::string path = scratch_path("long.table");
  ASSERT_TRUE(store.db_table_write("t", path));
  TableStore back;
  ASSERT_TRUE(back.db_table_read(path));
  fs::remove(path);
  // The table that went through all the changes and the one read from its file must answer alike.
  for (const TableStore* s : {&store, &back}) {
    for (int i = 0; i < 1500; ++i) {
      const bool live = i % 5 != 1;
      // For a deleted record the expected value is the number -1, although the column holds text.
      ASSERT_EQ(s->db_record_get("t", i + 1, "k"), live ? Value(texts[i]) : Value(-1.0)) << i;
      ASSERT_EQ(s->db_record_find_first("t", "k", texts[i]), live ? i + 1 : -1) << i;
    }
  }
}

// Pins down the exact bytes of a file written after a delete.
TEST(Maintenance, AFileAfterDeletesHoldsTheVisibleRows) {
  TableStore store;
  store.db_table_create("t", "a|string,b|real");
  store.db_record_insert("t", {"x", 1.0});
  store.db_record_insert("t", {"y", 2.5});
  store.db_record_insert("t", {"z", -3.0});
  store.db_record_delete("t", 2);
  const std::string path = scratch_path("small.table");
  ASSERT_TRUE(store.db_table_write("t", path));
  // The cells of id 2 are gone, so id 3 moves up to row 1, counted from 0. The index still lists
  // id 2, with -1 for its row, which keeps the ids dense. The names stand in alphabetical order,
  // and the column numbers tell which array belongs to which.
  EXPECT_EQ(read_text(path),
            "t\n{\"a\":1,\"b\":2,\"id\":0}\n[[1,3],[\"x\",\"z\"],[1,-3]]\n[[1,0],[2,-1],[3,1]]\n"
            "{\"a\":\"string\",\"b\":\"real\",\"id\":\"real\"}");
  fs::remove(path);
}

TEST(KeyIndex, FollowsInsertsUpdatesDeletesAndClears) {
  TableStore store;
  store.db_table_create("t", "k|string,n|real");
  store.db_record_insert("t", {"a", 1.0});  // 1
  store.db_record_insert("t", {"b", 2.0});  // 2
  ASSERT_EQ(store.db_record_find_first("t", "k", "b"), 2);  // builds the index
  store.db_record_insert("t", {"b", 3.0});                  // 3: a later duplicate
  store.db_record_insert("t", {"c", 4.0});                  // 4
  // Id 3 has the same key, but the earlier record stays the answer.
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), 2);
  EXPECT_EQ(store.db_record_find_first("t", "k", "c"), 4);

  ASSERT_EQ(store.db_record_delete("t", 2), 0);
  // With id 2 gone, the later duplicate has to take its place.
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), 3);
  ASSERT_EQ(store.db_record_update("t", 1, "k", {"b"}), 0);  // an earlier record takes the key
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), 1);
  // The update must also take the record out from under its old key.
  EXPECT_EQ(store.db_record_find_first("t", "k", "a"), -1);
  // One text for two columns is split at the comma, so k becomes "z" and n becomes 9.
  ASSERT_EQ(store.db_record_update("t", 1, "k,n", {"z,9"}), 0);  // the CSV form too
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), 3);
  EXPECT_EQ(store.db_record_find_first("t", "k", "z"), 1);
  EXPECT_EQ(store.db_record_find_first("t", "n", 9.0), 1);  // the index of n is built now
  EXPECT_EQ(store.db_record_find_first("t", "n", 1.0), -1);
  // The column turns the text into a number, and the index must hold that number: the next lookup
  // asks for 1.0.
  ASSERT_EQ(store.db_record_update("t", 4, "n", {"1"}), 0);
  EXPECT_EQ(store.db_record_find_first("t", "n", 1.0), 4);

  store.db_table_clear("t");
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), -1);
  // Ids start again at 1 after a clear, so an entry left in the index could point at the wrong
  // record.
  EXPECT_EQ(store.db_record_insert("t", {"b", 1.0}), 1);
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), 1);

  store.db_table_create("t", "k|string");  // a new table starts without the old index
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), -1);
}

// Many distinct keys, so that slots collide and deletes shift slots back: every key,
// live, deleted or renamed, answers as a scan would, whether the index was built before
// the writes or after them.
TEST(KeyIndex, ManyDistinctKeysThroughDeletesAndRenames) {
  for (bool index_first : {true, false}) {
    TableStore store;
    store.db_table_create("t", "k|string,n|real");
    if (index_first) {
      store.db_record_find_first("t", "k", "none");
      store.db_record_find_first("t", "n", 0.0);
    }
    std::map<std::string, double> first_k;  // key to the first live id holding it
    std::map<double, double> first_n;
    std::vector<std::pair<std::string, double>> cells = {{"", 0}};  // by id, from 1
    std::vector<bool> live = {false};
    std::mt19937 random(11);
    for (int i = 1; i <= 6000; ++i) {
      cells.emplace_back(numbered("u", i), static_cast<double>(i % 2500));
      live.push_back(true);
      store.db_record_insert("t", {cells.back().first, cells.back().second});
    }
    for (int op = 0; op < 4000; ++op) {
      const auto id = static_cast<double>(1 + random() % 6000);
      if (random() % 3 == 0) {
        cells[static_cast<std::size_t>(id)].first = numbered("r", static_cast<int>(random() % 3000));
        store.db_record_update("t", id, "k", {cells[static_cast<std::size_t>(id)].first});
      } else {
        store.db_record_delete("t", id);
        live[static_cast<std::size_t>(id)] = false;
      }
    }
    for (std::size_t id = 1; id < cells.size(); ++id) {
      if (!live[id]) continue;
      first_k.try_emplace(cells[id].first, static_cast<double>(id));
      first_n.try_emplace(cells[id].second, static_cast<double>(id));
    }
    for (int i = 1; i <= 6000; ++i) {
      for (const std::string& k : {numbered("u", i), numbered("r", i)}) {
        auto it = first_k.find(k);
        ASSERT_EQ(store.db_record_find_first("t", "k", k), it == first_k.end() ? -1 : it->second) << k;
      }
      auto it = first_n.find(i);
      ASSERT_EQ(store.db_record_find_first("t", "n", static_cast<double>(i)), it == first_n.end() ? -1 : it->second)
          << i;
    }
  }
}

// A key matches only values of its own kind, and among numbers by value.
TEST(KeyIndex, NumbersAndTextsAreDifferentKeys) {
  TableStore store;
  store.db_table_create("t", "k|string,n|real");
  store.db_record_insert("t", {"7", 7.0});     // 1
  store.db_record_insert("t", {"-0", -0.0});   // 2
  store.db_record_insert("t", {"nan", kNan});  // 3
  store.db_record_insert("t", {"0", 0.0});     // 4
  struct Case {
    const char* column;
    Value key;
    double id;
  };
  // The text column finds "7" but not 7.0, and the number column the other way round. Both zeros
  // find id 2, the earlier of the two records, while the texts "0" and "-0" stay apart. "07" is
  // not "7", and 2.5 and 5 are no ids.
  const Case cases[] = {
      {"k", "7", 1},      {"k", 7.0, -1},  {"n", 7.0, 1},  {"n", "7", -1},   {"n", 0.0, 2},   {"n", -0.0, 2},
      {"n", kNan, -1},    {"k", "nan", 3}, {"k", "0", 4},  {"k", "-0", 2},   {"id", 3.0, 3},  {"id", "3", -1},
      {"id", 2.5, -1},    {"id", 5.0, -1}, {"k", "07", -1}, {"n", 7.000001, -1},
  };
  // The second pass repeats every lookup on indexes that the first has already used, and the
  // answers must not change.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      EXPECT_EQ(store.db_record_find_first("t", c.column, c.key), c.id) << c.column << " " << value_to_text(c.key);
    }
  }
  store.db_record_delete("t", 2);
  // With the -0.0 record deleted, the same key must now find the 0.0 record.
  EXPECT_EQ(store.db_record_find_first("t", "n", -0.0), 4);
  store.db_record_delete("t", 3);
  EXPECT_EQ(store.db_record_find_first("t", "id", 3.0), -1);
}

TEST(KeyIndex, ACopyKeepsItsOwn) {
  TableStore store;
  store.db_table_create("t", "k|string");
  store.db_record_insert("t", {"a"});
  ASSERT_EQ(store.db_record_find_first("t", "k", "a"), 1);
  // Copied after a lookup, so the index exists; if the two stores shared it, the update of the
  // copy would show in the original.
  TableStore copy = store;
  copy.db_record_update("t", 1, "k", {"b"});
  EXPECT_EQ(copy.db_record_find_first("t", "k", "b"), 1);
  EXPECT_EQ(copy.db_record_find_first("t", "k", "a"), -1);
  EXPECT_EQ(store.db_record_find_first("t", "k", "a"), 1);
  EXPECT_EQ(store.db_record_find_first("t", "k", "b"), -1);
}

TEST(KeyIndex, AFailedReadLeavesItAndAGoodOneReplacesIt) {
  TableStore store;
  store.db_table_create("t", "k|string");
  store.db_record_insert("t", {"old"});
  ASSERT_EQ(store.db_record_find_first("t", "k", "old"), 1);

  const std::string bad = scratch_path("bad.table");
  // The last line lacks a type for k, so the file is well formed almost to its end before it has
  // to be refused.
  std::ofstream(bad, std::ios::binary) << "t\n{\"id\":0,\"k\":1}\n[[1],[\"new\"]]\n[[1,0]]\n{\"id\":\"real\"}";
  EXPECT_FALSE(store.db_table_read(bad));
  fs::remove(bad);
  EXPECT_EQ(store.db_record_find_first("t", "k", "old"), 1);
  EXPECT_EQ(store.db_record_find_first("t", "k", "new"), -1);
  // After the failed read the old table and its index must still take writes, with ids going on
  // from where they were.
  store.db_record_insert("t", {"later"});
  EXPECT_EQ(store.db_record_find_first("t", "k", "later"), 2);

  TableStore other;
  other.db_table_create("t", "k|string");
  other.db_record_insert("t", {"x"});
  // Placed second, so that "new" has id 2, the id "later" has in the store about to be
  // overwritten. An index left from before would give itself away.
  other.db_record_insert("t", {"new"});
  const std::string good = scratch_path("good.table");
  ASSERT_TRUE(other.db_table_write("t", good));
  ASSERT_TRUE(store.db_table_read(good));
  fs::remove(good);
  EXPECT_EQ(store.db_record_find_first("t", "k", "old"), -1);
  EXPECT_EQ(store.db_record_find_first("t", "k", "later"), -1);
  EXPECT_EQ(store.db_record_find_first("t", "k", "new"), 2);
}

// The reader takes the file as this store writes it in place; anything else JSON allows
// (white space, escapes, surrogate pairs, exponents) goes to the general reader. Both
// must give the same table.
TEST(TableFiles, BothReadersGiveTheSameTable) {
  // Mixes escaped and raw UTF-8 text, an integer -0, an exponent and an infinity, which is written
  // as an object because JSON numbers have none.
  const std::string canonical =
      "t\n{\"id\":0,\"k\":1,\"n\":2}\n"
      "[[1,2,3],[\"\\u00e9\\\"\\\\\\n\\/x\",\"\xF0\x9F\x98\x80\",\"\"],[-0,1e2,{\"number\":\"-inf\"}]]\n"
      "[[1,0],[2,1],[3,2]]\n{\"id\":\"real\",\"k\":\"string\",\"n\":\"real\"}";
  // Holds the same values in another spelling: white space, capital hex digits, a plain slash, a
  // surrogate pair for the four-byte character and 100.0 for 1e2.
  const std::string spaced =
      "t\n{\"id\":0,\"k\":1,\"n\":2}\n"
      "[ [1, 2, 3], [\"\\u00E9\\\"\\\\\\n/x\", \"\\ud83d\\ude00\", \"\"], [-0, 100.0, { \"number\" : \"-inf\" }] ]\n"
      "[ [1,0], [2,1], [3,2] ]\n{\"id\":\"real\",\"k\":\"string\",\"n\":\"real\"}";
  for (const std::string& content : {canonical, spaced}) {
    const std::string path = scratch_path("readers.table");
    std::ofstream(path, std::ios::binary) << content;
    TableStore store;
    ASSERT_TRUE(store.db_table_read(path)) << store.last_error();
    fs::remove(path);
    EXPECT_EQ(store.db_record_get("t", 1, "k"), Value("\xC3\xA9\"\\\n/x"));
    EXPECT_EQ(store.db_record_get("t", 2, "k"), Value("\xF0\x9F\x98\x80"));
    EXPECT_EQ(store.db_record_get("t", 3, "k"), Value(""));
    // Since -0.0 equals 0.0, the comparison alone cannot tell them apart and the sign bit is
    // looked at separately. The ASSERT comes first so that std::get does not throw on a value of
    // another kind.
    const Value zero = store.db_record_get("t", 1, "n");
    ASSERT_EQ(zero, Value(0.0));
    EXPECT_FALSE(std::signbit(std::get<double>(zero)));  // an integer -0 reads as 0
    EXPECT_EQ(store.db_record_get("t", 2, "n"), Value(100.0));
    EXPECT_EQ(store.db_record_get("t", 3, "n"), Value(-std::numeric_limits<double>::infinity()));
    // Looking up by the decoded text shows that the index works on it and not on the spelling in
    // the file.
    EXPECT_EQ(store.db_record_find_first("t", "k", "\xF0\x9F\x98\x80"), 2);
  }
}

// Numbers, ids and entries of line 4 as the reader's short cuts take them and just past
// them (more digits, a sign, a fraction, an exponent, a leading zero, ids that skip or
// repeat, entries out of order): each file reads, or fails with its reason, as through
// the general reader alone.
TEST(TableFiles, ShortCutsReadAsTheGeneralReader) {
  const std::string numbers[] = {"0",        "-0",        "7",          "-7",          "1234567",   "-1234567",
                                 "12345678", "123456789", "2147483647", "-2147483648", "2147483648", "99999999999",
                                 "1.5",      "1e3",       "1E3",        "-0.0",        "01",        "-",
                                 "1x"};
  struct Case {
    std::string ids, index;
  };
  const Case cases[] = {
      {"1,2,3", "[1,0],[2,1],[3,2]"},
      {"1,3,4", "[1,0],[2,-1],[3,1],[4,2]"},
      {"2,3,4", "[1,-1],[2,0],[3,1],[4,2]"},
      {"1,2,3", "[1,0],[2,1],[3,2],[4,-1],[5,-1]"},
      {"3,2,1", "[1,2],[2,1],[3,0]"},
      {"1,2,3", "[1,0],[3,2],[2,1]"},
      {"1,2,3", "[1,0],[2,2],[3,1]"},
      {"1,2,2", "[1,0],[2,1],[3,2]"},
      {"1,2,3", "[1,0],[2,1],[3,02]"},
      {"1,2,3", "[1,0],[2,1],[3,2.0]"},
      {"1,2,3.0", "[1,0],[2,1],[3,2]"},
      {"1,2,30", "[1,0],[2,1],[30,2]"},
      {"1,2,3", "[1,0],[2,1],[3,2] "},
  };
  // The types are long enough that the short cuts, which look some way ahead, take every
  // entry of line 4 in the file as written.
  const std::string types = "{\"id\":\"real\",\"n\":\"real\",\"padding of the types line\":\"string\"}";
  auto read_both = [](const std::string& path, TableStore& streamed, TableStore& general) {
    const bool first = streamed.db_table_read(path);
    set_table_read_general_only(true);
    const bool second = general.db_table_read(path);
    set_table_read_general_only(false);
    EXPECT_EQ(first, second) << path;
    EXPECT_EQ(streamed.last_error(), general.last_error());
    return first && second;
  };
  auto all = [](const TableStore& store) {
    return store.db_record_find_values("t", "id,n", nullptr, "", "", 0, 0);
  };
  const std::string path = scratch_path("shortcuts.table");
  for (const Case& c : cases) {
    for (const std::string& number : numbers) {
      std::ofstream(path, std::ios::binary)
          << "t\n{\"id\":0,\"n\":1,\"padding of the types line\":2}\n[[" << c.ids << "],[" << number << ",5,"
          << number << "],[\"a\",\"b\",\"c\"]]\n[" << c.index << "]\n" << types;
      TableStore streamed, general;
      if (!read_both(path, streamed, general)) continue;
      const Grid a = all(streamed), b = all(general);
      ASSERT_EQ(a.height(), b.height()) << c.ids << " " << number;
      for (int r = 0; r < a.height(); ++r) {
        for (int col = 0; col < 2; ++col) {
          const double x = std::get<double>(a.get(col, r)), y = std::get<double>(b.get(col, r));
          EXPECT_TRUE(x == y && std::signbit(x) == std::signbit(y)) << c.ids << " " << number << " row " << r;
        }
      }
      EXPECT_EQ(streamed.db_record_insert("t", {1.0, "z"}), general.db_record_insert("t", {1.0, "z"}));
    }
  }
  fs::remove(path);
}

}  // namespace
}  // namespace tarot
