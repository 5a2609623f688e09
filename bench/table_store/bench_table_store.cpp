// The table store against SQLite (in memory, prepared statements, no index but the
// rowid unless a row says so) on the same work, at 1,000, 10,000 and 100,000 rows.
//
// Table: id, clave (text key), nombre (text), descripcion (text of 60 bytes),
// tag (text, 100 distinct values), valor (number, distinct). Writes in SQLite run
// inside one transaction per batch, its fastest way.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <map>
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
    for (int i = 0; i < n; ++i) {
      rows.push_back({text("k", 100000 + i), text("Carta numero ", i),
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

// SQLite helpers.

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }

struct Sqlite {
  sqlite3* db = nullptr;
  Sqlite() { check(sqlite3_open(":memory:", &db), db); }
  ~Sqlite() { sqlite3_close(db); }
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
  void insert_all(sqlite3_stmt* insert, const std::vector<Row>& rows) {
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
  }
  void fill(int n, bool indexed = false) {
    create();
    if (indexed) exec(db, "CREATE INDEX cards_clave ON cards (clave)");
    sqlite3_stmt* insert =
        prepare("INSERT INTO cards (clave, nombre, descripcion, tag, valor) VALUES (?, ?, ?, ?, ?)");
    insert_all(insert, rows_for(n));
    sqlite3_finalize(insert);
  }
};

void per_op(benchmark::State& state, int ops_per_iteration) {
  state.SetItemsProcessed(state.iterations() * ops_per_iteration);
  // Seconds per operation.
  state.counters["per_op"] = benchmark::Counter(static_cast<double>(state.iterations()) * ops_per_iteration,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Insert: N records into a new table, values form.

void BM_Insert_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto& values = values_for(n);
  TableStore store;
  for (auto _ : state) {
    store.db_table_create("cards", kColumns);
    for (const auto& v : values) benchmark::DoNotOptimize(store.db_record_insert("cards", v));
  }
  per_op(state, n);
}

void BM_Insert_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto& rows = rows_for(n);
  Sqlite sql;
  for (auto _ : state) {
    sql.create();
    sqlite3_stmt* insert =
        sql.prepare("INSERT INTO cards (clave, nombre, descripcion, tag, valor) VALUES (?, ?, ?, ?, ?)");
    sql.insert_all(insert, rows);
    sqlite3_finalize(insert);
  }
  per_op(state, n);
}

// find_first on a text column: range(1) picks the key: 0 start, 1 middle, 2 end, 3 missing.

std::string key_for(int n, int where) {
  const auto& rows = rows_for(n);
  switch (where) {
    case 0: return rows.front().clave;
    case 1: return rows[n / 2].clave;
    case 2: return rows.back().clave;
    default: return "missing";
  }
}

void BM_FindFirst_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableStore store;
  fill_store(store, n);
  const Value key = key_for(n, static_cast<int>(state.range(1)));
  for (auto _ : state) benchmark::DoNotOptimize(store.db_record_find_first("cards", "clave", key));
  per_op(state, 1);
}

// SQLite's lookup of a key, with or without an index on the key column.
void find_first_sqlite(benchmark::State& state, bool indexed) {
  const int n = static_cast<int>(state.range(0));
  Sqlite sql;
  sql.fill(n, indexed);
  const std::string key = key_for(n, static_cast<int>(state.range(1)));
  sqlite3_stmt* find = sql.prepare("SELECT id FROM cards WHERE clave = ? LIMIT 1");
  for (auto _ : state) {
    sqlite3_bind_text(find, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    double id = sqlite3_step(find) == SQLITE_ROW ? static_cast<double>(sqlite3_column_int64(find, 0)) : -1;
    benchmark::DoNotOptimize(id);
    sqlite3_reset(find);
  }
  sqlite3_finalize(find);
  per_op(state, 1);
}

void BM_FindFirst_Sqlite(benchmark::State& state) { find_first_sqlite(state, false); }
void BM_FindFirst_SqliteIndexed(benchmark::State& state) { find_first_sqlite(state, true); }

// 1,000 random ids from 1 to n, the same each run.
std::vector<int> random_ids(int n) {
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pick(1, n);
  std::vector<int> ids(1000);
  for (int& id : ids) id = pick(random);
  return ids;
}

// The two ways of keeping the key index: built on the first lookup and kept in step
// (what the store does), or dropped by every write and built again on the next lookup.
// The first costs every insert an index entry; the second costs the lookup after a write
// a whole build, which is what this measures (a fresh table's first lookup).

void BM_FindFirstAfterWrite_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableStore store;
  const Value key = key_for(n, 1);
  for (auto _ : state) {
    state.PauseTiming();
    fill_store(store, n);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.db_record_find_first("cards", "clave", key));
  }
  per_op(state, 1);
}

void BM_InsertIndexed_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto& values = values_for(n);
  TableStore store;
  for (auto _ : state) {
    store.db_table_create("cards", kColumns);
    store.db_record_find_first("cards", "clave", Value("none"));  // the index now exists
    for (const auto& v : values) benchmark::DoNotOptimize(store.db_record_insert("cards", v));
  }
  per_op(state, n);
}

void BM_InsertIndexed_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto& rows = rows_for(n);
  Sqlite sql;
  for (auto _ : state) {
    sql.create();
    exec(sql.db, "CREATE INDEX cards_clave ON cards (clave)");
    sqlite3_stmt* insert =
        sql.prepare("INSERT INTO cards (clave, nombre, descripcion, tag, valor) VALUES (?, ?, ?, ?, ?)");
    sql.insert_all(insert, rows);
    sqlite3_finalize(insert);
  }
  per_op(state, n);
}

// Memory: heap bytes per record of the full table, without and with the index on clave.

void BM_Memory_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool indexed = state.range(1) != 0;
  values_for(n);
  double bytes = 0;
  for (auto _ : state) {
    TableStore store;
    store.db_table_create("cards", kColumns);  // the empty table is left out, as for SQLite
    const long long before = heap_in_use;
    for (const auto& v : values_for(n)) store.db_record_insert("cards", v);
    if (indexed) store.db_record_find_first("cards", "clave", Value("none"));
    bytes = static_cast<double>(heap_in_use - before);
  }
  state.counters["bytes_per_record"] = bytes / n;
}

void BM_Memory_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool indexed = state.range(1) != 0;
  rows_for(n);
  double bytes = 0;
  for (auto _ : state) {
    Sqlite sql;
    sql.create();
    const sqlite3_int64 before = sqlite3_memory_used();
    sqlite3_stmt* insert =
        sql.prepare("INSERT INTO cards (clave, nombre, descripcion, tag, valor) VALUES (?, ?, ?, ?, ?)");
    sql.insert_all(insert, rows_for(n));
    sqlite3_finalize(insert);
    if (indexed) exec(sql.db, "CREATE INDEX cards_clave ON cards (clave)");
    bytes = static_cast<double>(sqlite3_memory_used() - before);
  }
  state.counters["bytes_per_record"] = bytes / n;
}

// Update: the 60-byte text of 1,000 random records by id, to a text of the same length.

void BM_Update_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableStore store;
  fill_store(store, n);
  const std::vector<int> ids = random_ids(n);
  const std::vector<Value> text = {std::string("Una descripcion cambiada, de sesenta bytes, para la carta.")};
  for (auto _ : state) {
    for (int id : ids) benchmark::DoNotOptimize(store.db_record_update("cards", id, "descripcion", text));
  }
  per_op(state, static_cast<int>(ids.size()));
}

void BM_Update_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sqlite sql;
  sql.fill(n);
  const std::vector<int> ids = random_ids(n);
  const std::string text = "Una descripcion cambiada, de sesenta bytes, para la carta.";
  sqlite3_stmt* update = sql.prepare("UPDATE cards SET descripcion = ? WHERE id = ?");
  for (auto _ : state) {
    exec(sql.db, "BEGIN");
    for (int id : ids) {
      sqlite3_bind_text(update, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      sqlite3_bind_int64(update, 2, id);
      check(sqlite3_step(update), sql.db);
      sqlite3_reset(update);
    }
    exec(sql.db, "COMMIT");
  }
  sqlite3_finalize(update);
  per_op(state, static_cast<int>(ids.size()));
}

// get: one text cell of a record by id, 1,000 random ids per iteration.

void BM_Get_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableStore store;
  fill_store(store, n);
  const std::vector<int> ids = random_ids(n);
  for (auto _ : state) {
    for (int id : ids) benchmark::DoNotOptimize(store.db_record_get("cards", id, "descripcion"));
  }
  per_op(state, static_cast<int>(ids.size()));
}

void BM_Get_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sqlite sql;
  sql.fill(n);
  const std::vector<int> ids = random_ids(n);
  sqlite3_stmt* get = sql.prepare("SELECT descripcion FROM cards WHERE id = ?");
  for (auto _ : state) {
    for (int id : ids) {
      sqlite3_bind_int64(get, 1, id);
      if (sqlite3_step(get) == SQLITE_ROW) {
        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(get, 0)), sqlite3_column_bytes(get, 0));
        benchmark::DoNotOptimize(text);
      }
      sqlite3_reset(get);
    }
  }
  sqlite3_finalize(get);
  per_op(state, static_cast<int>(ids.size()));
}

// Unsorted query: tag equal to one of 100 values (1 record in 100), limit 20.

void BM_Query_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableStore store;
  fill_store(store, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        store.db_record_find_values("cards", "id,nombre", tarot::db_op_equal, "tag|t42", "", 20, 0));
  }
  per_op(state, 1);
}

void BM_Query_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sqlite sql;
  sql.fill(n);
  sqlite3_stmt* query = sql.prepare("SELECT id, nombre FROM cards WHERE tag = ? LIMIT 20");
  for (auto _ : state) {
    sqlite3_bind_text(query, 1, "t42", 3, SQLITE_STATIC);
    std::vector<Value> cells;
    while (sqlite3_step(query) == SQLITE_ROW) {
      cells.emplace_back(static_cast<double>(sqlite3_column_int64(query, 0)));
      cells.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)),
                                     sqlite3_column_bytes(query, 1)));
    }
    benchmark::DoNotOptimize(cells);
    sqlite3_reset(query);
  }
  sqlite3_finalize(query);
  per_op(state, 1);
}

// Sorted query: every record sorted by valor, limit 10, offset 100.

void BM_SortedQuery_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableStore store;
  fill_store(store, n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.db_record_find_values("cards", "id,nombre", nullptr, "", "valor ASC", 10, 100));
  }
  per_op(state, 1);
}

void BM_SortedQuery_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sqlite sql;
  sql.fill(n);
  sqlite3_stmt* query = sql.prepare("SELECT id, nombre FROM cards ORDER BY valor LIMIT 10 OFFSET 100");
  for (auto _ : state) {
    std::vector<Value> cells;
    while (sqlite3_step(query) == SQLITE_ROW) {
      cells.emplace_back(static_cast<double>(sqlite3_column_int64(query, 0)));
      cells.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(query, 1)),
                                     sqlite3_column_bytes(query, 1)));
    }
    benchmark::DoNotOptimize(cells);
    sqlite3_reset(query);
  }
  sqlite3_finalize(query);
  per_op(state, 1);
}

// Delete from the middle: a batch of deletes (N/10, at most 1,000) of consecutive ids
// from the middle of a full table; the table is filled again between batches, outside
// the timing.

void BM_Delete_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int batch = std::min(n / 10, 1000);
  TableStore store;
  for (auto _ : state) {
    state.PauseTiming();
    fill_store(store, n);
    state.ResumeTiming();
    for (int k = 0; k < batch; ++k) benchmark::DoNotOptimize(store.db_record_delete("cards", n / 2 - batch / 2 + k));
  }
  per_op(state, batch);
}

void BM_Delete_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int batch = std::min(n / 10, 1000);
  Sqlite sql;
  for (auto _ : state) {
    state.PauseTiming();
    sql.fill(n);
    sqlite3_stmt* erase = sql.prepare("DELETE FROM cards WHERE id = ?");
    state.ResumeTiming();
    exec(sql.db, "BEGIN");
    for (int k = 0; k < batch; ++k) {
      sqlite3_bind_int64(erase, 1, n / 2 - batch / 2 + k);
      check(sqlite3_step(erase), sql.db);
      sqlite3_reset(erase);
    }
    exec(sql.db, "COMMIT");
    state.PauseTiming();
    sqlite3_finalize(erase);
    state.ResumeTiming();
  }
  per_op(state, batch);
}

// Write the whole table to a file and read it back. SQLite: its backup API, from the
// in-memory database to a file and from the file into a new in-memory database.

std::string scratch_path(const char* what) { return "/tmp/bench_table_store_" + std::string(what); }

void BM_WriteRead_Store(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TableStore store;
  fill_store(store, n);
  const std::string path = scratch_path("store.table");
  for (auto _ : state) {
    // A new file each time, as for SQLite below: renaming over an older file makes ext4
    // flush the new one at once (some 3 ms here), which is the file system's cost.
    std::remove(path.c_str());
    if (!store.db_table_write("cards", path) || !store.db_table_read(path)) state.SkipWithError("write/read failed");
  }
  std::remove(path.c_str());
  per_op(state, 1);
}

void backup(sqlite3* from, sqlite3* to) {
  sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
  if (!b) check(SQLITE_ERROR, to);
  sqlite3_backup_step(b, -1);
  check(sqlite3_backup_finish(b), to);
}

void BM_WriteRead_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Sqlite sql;
  sql.fill(n);
  const std::string path = scratch_path("sqlite.db");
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
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Arg(n);
}

void sizes_and_index(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) {
    for (int indexed = 0; indexed < 2; ++indexed) b->Args({n, indexed});
  }
}

void sizes_and_keys(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) {
    for (int where = 0; where < 4; ++where) b->Args({n, where});
  }
}

}  // namespace

BENCHMARK(BM_Insert_Store)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Insert_Sqlite)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindFirst_Store)->Apply(sizes_and_keys);
BENCHMARK(BM_FindFirst_Sqlite)->Apply(sizes_and_keys);
BENCHMARK(BM_FindFirst_SqliteIndexed)->Apply(sizes_and_keys);
BENCHMARK(BM_FindFirstAfterWrite_Store)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertIndexed_Store)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertIndexed_Sqlite)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memory_Store)->Apply(sizes_and_index)->Iterations(1);
BENCHMARK(BM_Memory_Sqlite)->Apply(sizes_and_index)->Iterations(1);
BENCHMARK(BM_Update_Store)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Update_Sqlite)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Get_Store)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Get_Sqlite)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Query_Store)->Apply(sizes);
BENCHMARK(BM_Query_Sqlite)->Apply(sizes);
BENCHMARK(BM_SortedQuery_Store)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortedQuery_Sqlite)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Delete_Store)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Delete_Sqlite)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteRead_Store)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteRead_Sqlite)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
