// Grid, PriorityQueue and draining a queue into a list.

#include <cmath>
#include <iterator>

#include "table_store/table_store.h"

namespace tarot {

// A negative size becomes 0 before the cast to size_t, which would make it huge.
Grid::Grid(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Value(0.0)) {}

// The cells must come row by row, width times height of them, because get() and set() check only
// column and row.
Grid::Grid(int width, int height, std::vector<Value> cells)
    : width_(width), height_(height), cells_(std::move(cells)) {}

const Value& Grid::get(int column, int row) const {
  static const Value kOutside(-1.0);
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return kOutside;
  return cells_[static_cast<std::size_t>(row) * width_ + column];
}

void Grid::set(int column, int row, Value value) {
  if (column < 0 || row < 0 || column >= width_ || row >= height_) return;
  cells_[static_cast<std::size_t>(row) * width_ + column] = std::move(value);
}

// NaN sorts after every number and ties with other NaNs, which gives the multimap the strict weak
// ordering it needs; a plain < would not.
bool PriorityQueue::Less::operator()(double a, double b) const {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

void PriorityQueue::add(Value value, double priority) {
  // A multimap puts an entry after those of equal priority, so they keep their order.
  entries_.emplace(priority, std::move(value));
}

std::optional<Value> PriorityQueue::take_lowest() {
  if (entries_.empty()) return std::nullopt;
  auto it = entries_.begin();
  Value value = std::move(it->second);
  entries_.erase(it);
  return value;
}

std::optional<Value> PriorityQueue::take_highest() {
  if (entries_.empty()) return std::nullopt;
  // The first-added of the entries that share the highest priority.
  auto it = entries_.lower_bound(std::prev(entries_.end())->first);
  Value value = std::move(it->second);
  entries_.erase(it);
  return value;
}

// Skipped entries leave the queue too. With 10 entries, offset 2.5 and limit 4, skip is 3 and
// count 4: the list gains the fourth to seventh, and 3 stay queued. A limit that is zero, negative
// or NaN sets no limit.
void priority_to_list(PriorityQueue& queue, std::vector<Value>& list, std::string_view order, double limit,
                      double offset) {
  double skip = offset > 0 ? std::ceil(offset) : 0;  // NaN counts as 0 too
  double size = static_cast<double>(queue.size());
  // Returning here leaves the queue untouched and keeps an infinite offset from the cast below.
  if (!(skip < size)) return;
  double count = size - skip;
  if (limit > 0 && std::ceil(limit) < count) count = std::ceil(limit);

  bool descending = order.size() == 4;
  for (std::size_t i = 0; descending && i < 4; ++i) {
    char c = order[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    descending = c == "DESC"[i];
  }
  auto take = [&]() { return descending ? queue.take_highest() : queue.take_lowest(); };
  for (auto n = static_cast<std::size_t>(skip); n > 0; --n) take();
  // count is at most size - skip, so take() has an entry each time.
  for (auto n = static_cast<std::size_t>(count); n > 0; --n) list.push_back(*take());
}

}  // namespace tarot
