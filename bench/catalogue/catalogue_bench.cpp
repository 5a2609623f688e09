// Building the catalogue at start-up (156 records into four tables), and the
// lookups the screens make.
#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"

namespace tarot {
namespace {

void BM_BuildCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    TableStore store;
    store.db_init();
    build_catalogue(store);
    benchmark::DoNotOptimize(store.db_table_size("arcanosMenores_en"));
  }
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMicrosecond);

void BM_CardTextLookup(benchmark::State& state) {
  TableStore store;
  store.db_init();
  build_catalogue(store);
  int key = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(card_text(store, key, "es", "descripcion"));
    key = key % 78 + 1;
  }
}
BENCHMARK(BM_CardTextLookup);

}  // namespace
}  // namespace tarot

BENCHMARK_MAIN();
