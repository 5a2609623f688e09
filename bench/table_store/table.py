#!/usr/bin/env python3
"""Turns the JSON output of bench_table_store into the table of bench/README.md:
for each operation and size, the store's time, SQLite's without and with indexes, and
how many times faster the store is than the faster of the two SQLites (its time over
the store's; for memory, the bytes of the SQLite beside it over the store's).

    TAROT_BENCH_SIZES=all bench_table_store --benchmark_repetitions=7 \
        --benchmark_report_aggregates_only=true --benchmark_out=out.json
    bench/table_store/table.py out.json             # one run
    bench/table_store/table.py before.json after.json  # two, side by side
"""
import json
import re
import sys

ROWS = [
    ("insert, per record", "insert", "sqlite", None),
    ("insert with the key index on clave, per record", "insert_with_key_index", None, "sqlite_indexed"),
    ("find_first, 1,000 random keys, per key", "find_first_random", "sqlite", "sqlite_indexed"),
    ("find_first, 1,000 missing keys, per key", "find_first_missing", "sqlite", "sqlite_indexed"),
    ("get, 1,000 random ids, per id", "get", "sqlite", None),
    ("update, 1,000 random ids, per id", "update", "sqlite", None),
    ("delete 1,000 random ids, per record", "delete_random", "sqlite", "sqlite_indexed"),
    ("delete 1,000 consecutive ids, per record", "delete_consecutive", "sqlite", "sqlite_indexed"),
    ("whole-table write + read, wall", "write_read", "sqlite", None),
    ("whole-table write + read, CPU", "write_read:cpu", "sqlite", None),
    ("tag = t42 sorted by valor, limit 20", "query_tag_sorted", "sqlite", "sqlite_indexed"),
    ("all sorted by valor, limit 10 offset 100", "query_all_sorted", "sqlite", "sqlite_indexed"),
    ("tag = t42 unsorted, limit 20", "query_tag", "sqlite", "sqlite_indexed"),
    ("first lookup (key index build) against CREATE INDEX on clave", "first_find_first", None, "sqlite_indexed"),
    ("first sorted query (ordered index build) against CREATE INDEX on valor", "first_sorted_query", None,
     "sqlite_indexed"),
    ("memory per record, no index (bytes)", "memory", "sqlite", None),
    ("memory per record, key index on clave (bytes)", "memory_with_key_index", None, "sqlite_indexed"),
]


def load(path):
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        m = re.match(r"([a-z_]+)/([a-z_]+)/(\d+)", b["name"])
        op, side, n = m.group(1), m.group(2), int(m.group(3))
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        if "bytes_per_record" in b:
            out[(op, side, n)] = b["bytes_per_record"]
        elif op == "write_read":
            out[(op, side, n)] = b["real_time"] * scale
            out[(op + ":cpu", side, n)] = b["cpu_time"] * scale
        else:
            out[(op, side, n)] = b["per_op"]
    return out


def show(x, memory):
    if x is None:
        return "–"
    if memory:
        return f"{x:.0f}"
    for unit, f in (("s", 1), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if x >= f:
            return f"{x / f:.3g} {unit}"
    return f"{x / 1e-9:.3g} ns"


def ratio(store, a, b, memory):
    # Against the SQLite that does best, with or without its indexes; for memory, the
    # SQLite beside the row.
    if memory:
        best = b if b is not None else a
    else:
        best = min(x for x in (a, b) if x is not None) if (a or b) else None
    return f"{best / store:.2f}×" if best and store else "–"


def main():
    """One file: its table. Two (before, after): both, SQLite's figures from the second."""
    runs = [load(path) for path in sys.argv[1:3]]
    data = runs[-1]
    sizes = sorted({n for (_, _, n) in data})
    if len(runs) == 2:
        print("| operation | records | store before | store after | SQLite | SQLite, indexed | before × | after × |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|")
    else:
        print("| operation | records | store | SQLite | SQLite, indexed | store × faster |")
        print("|---|---:|---:|---:|---:|---:|")
    for label, op, plain, indexed in ROWS:
        memory = op.startswith("memory")
        for n in sizes:
            store = data.get((op, "store", n))
            if store is None:
                continue
            a = data.get((op, plain, n)) if plain else None
            b = data.get((op, indexed, n)) if indexed else None
            cells = [label, f"{n:,}"]
            if len(runs) == 2:
                old = runs[0].get((op, "store", n))
                old_a = runs[0].get((op, plain, n)) if plain else None
                old_b = runs[0].get((op, indexed, n)) if indexed else None
                cells += [show(old, memory), show(store, memory), show(a, memory), show(b, memory),
                          ratio(old, old_a, old_b, memory) if old else "–", ratio(store, a, b, memory)]
            else:
                cells += [show(store, memory), show(a, memory), show(b, memory), ratio(store, a, b, memory)]
            print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
