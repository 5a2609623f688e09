// The table store against SQLite on the same work, at 1,000 and 10,000 records, and
// at 100,000 and 1,000,000 as well with TAROT_BENCH_SIZES=all (by hand: a full run
// takes some minutes and 2 GB of memory).
//
// Table: id, clave (text key, unique), nombre (text of 18 bytes), descripcion (text of
// 60 bytes), tag (text, 100 distinct values), valor (number, distinct). SQLite runs in
// memory with prepared statements and one transaction per batch of writes, its
// fastest way; every text it returns is copied into a std::string, as the store returns
// its cells by value. Each operation is measured on SQLite twice where an index
// changes it: without any index but the rowid ("sqlite"), and with the index that
// answers it ("sqlite_indexed": clave, tag, (tag, valor) and valor).
//
// Names: <operation>/<store|sqlite|sqlite_indexed>/<records>. Time is per operation.
// Keys and ids are random (the same each run), so lookups go through the whole index
// rather than one hot entry.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "table_store/table_store.h"

// Every allocation of this program is counted by its usable size, as sqlite3_memory_used
// counts SQLite's, so the store's bytes can be set beside SQLite's.
namespace {
long long heap_in_use = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  heap_in_use += static_cast<long long>(malloc_usable_size(p));
  return p;
}
// The pointer came from malloc above, which GCC cannot see.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (!p) return;
  heap_in_use -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using tarot::TableStore;
using tarot::Value;

constexpr const char* kColumns = "clave|string,nombre|string,descripcion|string,tag|string,valor|real";

struct Row {
  std::string clave, nombre, descripcion, tag;
  double valor;
};

const std::vector<Row>& rows_for(int n) {
  static std::map<int, std::vector<Row>> cache;
  auto& rows = cache[n];
  if (rows.empty()) {
    // Built with append: GCC 12 at -O3 warns falsely on "literal" + std::string.
    auto text = [](const char* prefix, int number, const char* suffix = "") {
      return std::string(prefix).append(std::to_string(number)).append(suffix);
    };
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      rows.push_back({text("k", 1000000 + i), text("Carta numero ", i),
                      text("Una descripcion de sesenta bytes para la carta ", 1000000 + i, "."), text("t", i % 100),
                      static_cast<double>((static_cast<long long>(i) * 7919) % n)});
    }
  }
  return rows;
}

const std::vector<std::vector<Value>>& values_for(int n) {
  static std::map<int, std::vector<std::vector<Value>>> cache;
  auto& values = cache[n];
  if (values.empty()) {
    for (const Row& r : rows_for(n)) values.push_back({r.clave, r.nombre, r.descripcion, r.tag, r.valor});
  }
  return values;
}

void fill_store(TableStore& store, int n) {
  store.db_table_create("cards", kColumns);
  for (const auto& v : values_for(n)) store.db_record_insert("cards", v);
}

// `count` numbers from 0 to n - 1, random, the same each run; distinct when asked.
std::vector<int> random_picks(int n, int count, bool distinct, unsigned seed = 42) {
  std::mt19937 random(seed);
  if (distinct) {
    std::vector<int> all(static_cast<std::size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    std::shuffle(all.begin(), all.end(), random);
    all.resize(static_cast<std::size_t>(std::min(n, count)));
    return all;
  }
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::vector<int> picks(static_cast<std::size_t>(count));
  for (int& p : picks) p = pick(random);
  return picks;
}

// SQLite helpers.

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

constexpr const char* kIndexes[] = {
    "CREATE INDEX cards_clave ON cards (clave)",
    "CREATE INDEX cards_tag ON cards (tag)",
    "CREATE INDEX cards_tag_valor ON cards (tag, valor)",
    "CREATE INDEX cards_valor ON cards (valor)",
};

struct Sqlite {
  sqlite3* db = nullptr;
  Sqlite() { check(sqlite3_open(":memory:", &db), db); }
  ~Sqlite() { sqlite3_close(db); }
  Sqlite(const Sqlite&) = delete;
  Sqlite& operator=(const Sqlite&) = delete;
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    return stmt;
  }
  void create() {
    exec(db, "DROP TABLE IF EXISTS cards");
    exec(db,
         "CREATE TABLE cards (id INTEGER PRIMARY KEY, clave TEXT, nombre TEXT, descripcion TEXT, tag TEXT, "
         "valor REAL)");
  }
  void insert_all(const std::vector<Row>& rows) {
    sqlite3_stmt* insert = prepare("INSERT INTO cards (clave, nombre, descripcion, tag, valor) VALUES (?, ?, ?, ?, ?)");
    exec(db, "BEGIN");
    for (const Row& r : rows) {
      sqlite3_bind_text(insert, 1, r.clave.data(), static_cast<int>(r.clave.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, r.nombre.data(), static_cast<int>(r.nombre.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 3, r.descripcion.data(), static_cast<int>(r.descripcion.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 4, r.tag.data(), static_cast<int>(r.tag.size()), SQLITE_STATIC);
      sqlite3_bind_double(insert, 5, r.valor);
      check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    exec(db, "COMMIT");
    sqlite3_finalize(insert);
  }
  // A filled table; with `indexed`, every index of kIndexes made after the fill.
  void fill(int n, bool indexed) {
    create();
    insert_all(rows_for(n));
    if (indexed) {
      for (const char* sql : kIndexes) exec(db, sql);
    }
  }
  // Runs `stmt` to the end, copying every cell out; the statement is reset.
  void drain(sqlite3_stmt* stmt) {
    std::vector<Value> cells;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const int width = sqlite3_column_count(stmt);
      for (int c = 0; c < width; ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
          cells.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, c))));
        } else {
          cells.emplace_back(sqlite3_column_double(stmt, c));
        }
      }
    }
    benchmark::DoNotOptimize(cells);
    sqlite3_reset(stmt);
  }
};

// Filled tables shared by the benchmarks that do not change them (or change them in
// place, as an update of a text to one of the same length), kept for the whole run.
// The folder of the files that write_read makes: one of its own, made on first use and
// removed at exit, so that what else lies in /tmp (a shared folder, with hundreds of
// entries here) costs neither side anything; an app writes in a folder of its own too.
const std::string& bench_folder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_table_store_XXXXXX";
    if (!mkdtemp(name.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string removed_at_exit;
    removed_at_exit = name;
    std::atexit([] { ::rmdir(removed_at_exit.c_str()); });
    return name;
  }();
  return folder;
}

TableStore& shared_store(int n) {
  static std::map<int, std::unique_ptr<TableStore>> stores;
  auto& store = stores[n];
  if (!store) {
    store = std::make_unique<TableStore>();
    fill_store(*store, n);
  }
  return *store;
}

Sqlite& shared_sqlite(int n, bool indexed) {
  static std::map<std::pair<int, bool>, std::unique_ptr<Sqlite>> dbs;
  auto& db = dbs[{n, indexed}];
  if (!db) {
    db = std::make_unique<Sqlite>();
    db->fill(n, indexed);
  }
  return *db;
}

void per_op(benchmark::State& state, double ops_per_iteration) {
  state.counters["per_op"] = benchmark::Counter(static_cast<double>(state.iterations()) * ops_per_iteration,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Iterations for work that fills a table again before each one.
int refill_iterations(int n) { return n >= 1000000 ? 5 : n >= 100000 ? 15 : 60; }

using Body = std::function<void(benchmark::State&)>;

void add(const std::string& operation, const char* side, int n, Body body, int iterations = 0,
         bool real_time = false) {
  auto* b = benchmark::RegisterBenchmark((operation + "/" + side + "/" + std::to_string(n)).c_str(),
                                         [body](benchmark::State& state) { body(state); });
  b->Unit(benchmark::kMicrosecond);
  if (iterations > 0) b->Iterations(iterations);
  if (real_time) b->UseRealTime();
}

// The key of `r`, and keys that no record holds.
std::vector<Value> store_keys(int n, bool missing) {
  const auto& rows = rows_for(n);
  std::vector<Value> keys;
  for (int r : random_picks(n, 1000, false)) {
    keys.emplace_back(missing ? std::string("m").append(std::to_string(r)) : rows[static_cast<std::size_t>(r)].clave);
  }
  return keys;
}

void register_all(int n) {
  const std::string nombre_text = "Una descripcion cambiada, de sesenta bytes, para la carta.";

  // Insert: n records into a new table (the time includes dropping the last one).
  add("insert", "store", n, [n](benchmark::State& state) {
    const auto& values = values_for(n);
    TableStore store;
    for (auto _ : state) {
      store.db_table_create("cards", kColumns);
      for (const auto& v : values) benchmark::DoNotOptimize(store.db_record_insert("cards", v));
    }
    per_op(state, n);
  });
  add("insert", "sqlite", n, [n](benchmark::State& state) {
    Sqlite sql;
    for (auto _ : state) {
      sql.create();
      sql.insert_all(rows_for(n));
    }
    per_op(state, n);
  });
  // With the key index on clave present before the first insert (a lookup built it).
  add("insert_with_key_index", "store", n, [n](benchmark::State& state) {
    const auto& values = values_for(n);
    TableStore store;
    for (auto _ : state) {
      store.db_table_create("cards", kColumns);
      store.db_record_find_first("cards", "clave", Value("none"));
      for (const auto& v : values) benchmark::DoNotOptimize(store.db_record_insert("cards", v));
    }
    per_op(state, n);
  });
  add("insert_with_key_index", "sqlite_indexed", n, [n](benchmark::State& state) {
    Sqlite sql;
    for (auto _ : state) {
      sql.create();
      exec(sql.db, kIndexes[0]);
      sql.insert_all(rows_for(n));
    }
    per_op(state, n);
  });

  // find_first of 1,000 random keys that records hold, and of 1,000 that none holds.
  for (bool missing : {false, true}) {
    const std::string op = missing ? "find_first_missing" : "find_first_random";
    add(op, "store", n, [n, missing](benchmark::State& state) {
      TableStore& store = shared_store(n);
      const std::vector<Value> keys = store_keys(n, missing);
      store.db_record_find_first("cards", "clave", keys[0]);
      for (auto _ : state) {
        for (const Value& key : keys) benchmark::DoNotOptimize(store.db_record_find_first("cards", "clave", key));
      }
      per_op(state, static_cast<double>(keys.size()));
    });
    for (bool indexed : {false, true}) {
      add(op, indexed ? "sqlite_indexed" : "sqlite", n, [n, missing, indexed](benchmark::State& state) {
        Sqlite& sql = shared_sqlite(n, indexed);
        std::vector<Value> keys = store_keys(n, missing);
        // A scan per key: fewer keys at the larger sizes, so a run ends in seconds.
        if (!indexed) keys.resize(n >= 100000 ? 5 : 100);
        sqlite3_stmt* find = sql.prepare("SELECT id FROM cards WHERE clave = ? LIMIT 1");
        for (auto _ : state) {
          for (const Value& key : keys) {
            const std::string& text = std::get<std::string>(key);
            sqlite3_bind_text(find, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            double id = sqlite3_step(find) == SQLITE_ROW ? static_cast<double>(sqlite3_column_int64(find, 0)) : -1;
            benchmark::DoNotOptimize(id);
            sqlite3_reset(find);
          }
        }
        sqlite3_finalize(find);
        per_op(state, static_cast<double>(keys.size()));
      });
    }
  }

  // get: the 60-byte text of 1,000 random records by id.
  add("get", "store", n, [n](benchmark::State& state) {
    TableStore& store = shared_store(n);
    const std::vector<int> picks = random_picks(n, 1000, false);
    for (auto _ : state) {
      for (int p : picks) benchmark::DoNotOptimize(store.db_record_get("cards", p + 1, "descripcion"));
    }
    per_op(state, static_cast<double>(picks.size()));
  });
  add("get", "sqlite", n, [n](benchmark::State& state) {
    Sqlite& sql = shared_sqlite(n, false);
    const std::vector<int> picks = random_picks(n, 1000, false);
    sqlite3_stmt* get = sql.prepare("SELECT descripcion FROM cards WHERE id = ?");
    for (auto _ : state) {
      for (int p : picks) {
        sqlite3_bind_int64(get, 1, p + 1);
        if (sqlite3_step(get) == SQLITE_ROW) {
          std::string text(reinterpret_cast<const char*>(sqlite3_column_text(get, 0)),
                           static_cast<std::size_t>(sqlite3_column_bytes(get, 0)));
          benchmark::DoNotOptimize(text);
        }
        sqlite3_reset(get);
      }
    }
    sqlite3_finalize(get);
    per_op(state, static_cast<double>(picks.size()));
  });

  // update: the 60-byte text of 1,000 random records by id, to one of the same length.
  add("update", "store", n, [n, nombre_text](benchmark::State& state) {
    TableStore& store = shared_store(n);
    const std::vector<int> picks = random_picks(n, 1000, false);
    const std::vector<Value> text = {nombre_text};
    for (auto _ : state) {
      for (int p : picks) benchmark::DoNotOptimize(store.db_record_update("cards", p + 1, "descripcion", text));
    }
    per_op(state, static_cast<double>(picks.size()));
  });
  add("update", "sqlite", n, [n, nombre_text](benchmark::State& state) {
    Sqlite& sql = shared_sqlite(n, false);
    const std::vector<int> picks = random_picks(n, 1000, false);
    sqlite3_stmt* update = sql.prepare("UPDATE cards SET descripcion = ? WHERE id = ?");
    for (auto _ : state) {
      exec(sql.db, "BEGIN");
      for (int p : picks) {
        sqlite3_bind_text(update, 1, nombre_text.data(), static_cast<int>(nombre_text.size()), SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, p + 1);
        check(sqlite3_step(update), sql.db);
        sqlite3_reset(update);
      }
      exec(sql.db, "COMMIT");
    }
    sqlite3_finalize(update);
    per_op(state, static_cast<double>(picks.size()));
  });

  // Deletes, per record: 1,000 random distinct ids, and 1,000 consecutive ids from the
  // middle (all of them at 1,000 records). The table is filled again before each batch,
  // outside the timing; the store has its key index on clave, SQLite every index.
  std::vector<int> random_ids = random_picks(n, 1000, true);
  std::vector<int> consecutive(static_cast<std::size_t>(std::min(n, 1000)));
  std::iota(consecutive.begin(), consecutive.end(), n / 2 - static_cast<int>(consecutive.size()) / 2);
  for (bool random : {true, false}) {
    const std::vector<int> picks = random ? random_ids : consecutive;
    const std::string op = random ? "delete_random" : "delete_consecutive";
    add(op, "store", n, [n, picks](benchmark::State& state) {
      TableStore store;
      for (auto _ : state) {
        state.PauseTiming();
        fill_store(store, n);
        store.db_record_find_first("cards", "clave", Value("none"));
        state.ResumeTiming();
        for (int p : picks) benchmark::DoNotOptimize(store.db_record_delete("cards", p + 1));
      }
      per_op(state, static_cast<double>(picks.size()));
    }, refill_iterations(n));
    for (bool indexed : {false, true}) {
      add(op, indexed ? "sqlite_indexed" : "sqlite", n, [n, picks, indexed](benchmark::State& state) {
        Sqlite sql;
        for (auto _ : state) {
          state.PauseTiming();
          sql.fill(n, indexed);
          sqlite3_stmt* erase = sql.prepare("DELETE FROM cards WHERE id = ?");
          state.ResumeTiming();
          exec(sql.db, "BEGIN");
          for (int p : picks) {
            sqlite3_bind_int64(erase, 1, p + 1);
            check(sqlite3_step(erase), sql.db);
            sqlite3_reset(erase);
          }
          exec(sql.db, "COMMIT");
          state.PauseTiming();
          sqlite3_finalize(erase);
          state.ResumeTiming();
        }
        per_op(state, static_cast<double>(picks.size()));
      }, refill_iterations(n));
    }
  }

  // Queries. Each runs many times on one table; the store's indexes exist after the
  // first run (the rows "first_*" below measure building them).
  struct Query {
    const char* name;
    const char* cond;  // the store's cond_args; "" for no condition
    const char* sort;
    double limit, offset;
    const char* sql;
  };
  const Query queries[] = {
      {"query_tag_sorted", "tag|t42", "valor ASC", 20, 0,
       "SELECT id, nombre FROM cards WHERE tag = 't42' ORDER BY valor LIMIT 20"},
      {"query_all_sorted", "", "valor ASC", 10, 100, "SELECT id, nombre FROM cards ORDER BY valor LIMIT 10 OFFSET 100"},
      {"query_tag", "tag|t42", "", 20, 0, "SELECT id, nombre FROM cards WHERE tag = 't42' LIMIT 20"},
  };
  for (const Query& q : queries) {
    add(q.name, "store", n, [n, q](benchmark::State& state) {
      TableStore& store = shared_store(n);
      tarot::ConditionOp op = q.cond[0] ? tarot::db_op_equal : nullptr;
      store.db_record_find_values("cards", "id,nombre", op, q.cond, q.sort, q.limit, q.offset);
      for (auto _ : state) {
        benchmark::DoNotOptimize(store.db_record_find_values("cards", "id,nombre", op, q.cond, q.sort, q.limit, q.offset));
      }
      per_op(state, 1);
    });
    for (bool indexed : {false, true}) {
      add(q.name, indexed ? "sqlite_indexed" : "sqlite", n, [n, q, indexed](benchmark::State& state) {
        Sqlite& sql = shared_sqlite(n, indexed);
        sqlite3_stmt* query = sql.prepare(q.sql);
        sql.drain(query);
        for (auto _ : state) sql.drain(query);
        sqlite3_finalize(query);
        per_op(state, 1);
      });
    }
  }

  // The first lookup of a fresh table, which builds the store's key index on clave,
  // against SQLite's CREATE INDEX on clave (and its scan for one key, without one); the
  // first sorted query, which builds the store's ordered index on valor, against CREATE
  // INDEX on valor (and SQLite's sort without one).
  add("first_find_first", "store", n, [n](benchmark::State& state) {
    TableStore store;
    const Value key = rows_for(n)[static_cast<std::size_t>(n / 2)].clave;
    for (auto _ : state) {
      state.PauseTiming();
      fill_store(store, n);
      state.ResumeTiming();
      benchmark::DoNotOptimize(store.db_record_find_first("cards", "clave", key));
    }
    per_op(state, 1);
  }, refill_iterations(n));
  add("first_sorted_query", "store", n, [n](benchmark::State& state) {
    TableStore store;
    for (auto _ : state) {
      state.PauseTiming();
      fill_store(store, n);
      state.ResumeTiming();
      benchmark::DoNotOptimize(store.db_record_find_values("cards", "id,nombre", nullptr, "", "valor ASC", 10, 100));
    }
    per_op(state, 1);
  }, refill_iterations(n));
  for (int which = 0; which < 2; ++which) {
    add(which == 0 ? "first_find_first" : "first_sorted_query", "sqlite_indexed", n, [n, which](benchmark::State& state) {
      Sqlite sql;
      for (auto _ : state) {
        state.PauseTiming();
        sql.fill(n, false);
        state.ResumeTiming();
        exec(sql.db, which == 0 ? kIndexes[0] : kIndexes[3]);
      }
      per_op(state, 1);
    }, refill_iterations(n));
  }

  // Write the whole table to a new file and read it back; the store's file is synced to
  // the disk. SQLite: its backup API, from memory to a new file (synced on commit) and
  // from the file into a new in-memory database. Real time, and CPU time beside it.
  add("write_read", "store", n, [n](benchmark::State& state) {
    TableStore& store = shared_store(n);
    TableStore back;
    const std::string path = bench_folder() + "/" + std::to_string(n) + ".table";
    for (auto _ : state) {
      // A new file each time, as for SQLite: renaming over an older file makes ext4
      // flush the new one at once, which is the file system's cost.
      std::remove(path.c_str());
      if (!store.db_table_write("cards", path) || !back.db_table_read(path)) state.SkipWithError("write/read failed");
    }
    std::remove(path.c_str());
    per_op(state, 1);
  }, 0, true);
  add("write_read", "sqlite", n, [n](benchmark::State& state) {
    Sqlite& sql = shared_sqlite(n, false);
    const std::string path = bench_folder() + "/" + std::to_string(n) + ".db";
    auto backup = [](sqlite3* from, sqlite3* to) {
      sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
      if (!b) check(SQLITE_ERROR, to);
      sqlite3_backup_step(b, -1);
      check(sqlite3_backup_finish(b), to);
    };
    for (auto _ : state) {
      std::remove(path.c_str());
      sqlite3* file = nullptr;
      check(sqlite3_open(path.c_str(), &file), file);
      backup(sql.db, file);
      sqlite3_close(file);
      check(sqlite3_open(path.c_str(), &file), file);
      Sqlite back;
      backup(file, back.db);
      sqlite3_close(file);
    }
    std::remove(path.c_str());
    per_op(state, 1);
  }, 0, true);

  // Memory: heap bytes per record of the full table (the empty table left out on both
  // sides), with the key index on clave (CREATE INDEX on clave for SQLite) and without.
  for (bool indexed : {false, true}) {
    const std::string op = indexed ? "memory_with_key_index" : "memory";
    add(op, "store", n, [n, indexed](benchmark::State& state) {
      values_for(n);
      double bytes = 0;
      for (auto _ : state) {
        TableStore store;
        store.db_table_create("cards", kColumns);
        const long long before = heap_in_use;
        for (const auto& v : values_for(n)) store.db_record_insert("cards", v);
        if (indexed) store.db_record_find_first("cards", "clave", Value("none"));
        bytes = static_cast<double>(heap_in_use - before);
      }
      state.counters["bytes_per_record"] = bytes / n;
    }, 1);
    add(op, indexed ? "sqlite_indexed" : "sqlite", n, [n, indexed](benchmark::State& state) {
      rows_for(n);
      double bytes = 0;
      for (auto _ : state) {
        Sqlite sql;
        sql.create();
        const sqlite3_int64 before = sqlite3_memory_used();
        sql.insert_all(rows_for(n));
        if (indexed) exec(sql.db, kIndexes[0]);
        bytes = static_cast<double>(sqlite3_memory_used() - before);
      }
      state.counters["bytes_per_record"] = bytes / n;
    }, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* sizes = std::getenv("TAROT_BENCH_SIZES");
  std::vector<int> ns = {1000, 10000};
  if (sizes && std::strcmp(sizes, "all") == 0) ns = {1000, 10000, 100000, 1000000};
  for (int n : ns) register_all(n);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
