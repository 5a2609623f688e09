/*
 * Builds the spread rows once, on the first call that asks for them, and serves them read-only
 * from then on. The hand-written rows pass through a filter that splits them into rows kept and
 * lines about rows refused, and both results sit in one static object. The two list accessors and
 * the lookup by name all read that object, so they agree with each other and can be called in any
 * order.
 */
#include "spreads/spread_table.h"

#include <numeric>

namespace tarot {
namespace {

// Counts from 1 because creation orders name positions, not indexes: in_order(5) gives 1, 2, 3, 4,
// 5. Pass the number of places in the row.
std::vector<int> in_order(int n) {
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  return order;
}

// The menu holds the spreads in two columns, from the fewest cards to the most.
std::vector<SpreadDef> make_table() {
  std::vector<SpreadDef> t;

  // Values fill SpreadDef by field order, so moving a field there means moving it in these rows
  // too.
  t.push_back({"fivecards", "fivecards", "rm_fivecards_explain", "rm_fivecards", {336, 230}, 0.65, true,
               FaceOpens::on_release,
               {{512, 300}, {320, 300}, {704, 300}, {512, 480}, {512, 120}},
               in_order(5)});

  t.push_back({"theelipse", "theellipse", "rm_theellipse_explain", "rm_theelipse", {688, 230}, 0.65, true,
               FaceOpens::on_release,
               {{128, 270}, {256, 330}, {384, 390}, {512, 450}, {640, 390}, {768, 330}, {896, 270}},
               in_order(7)});

  t.push_back({"themirror", "themirror", "rm_themirror_explain", "rm_themirror", {336, 340}, 0.65, false,
               FaceOpens::on_release,
               {{128, 300}, {256, 450}, {256, 150}, {512, 450}, {512, 150}, {768, 450}, {768, 150}, {896, 300}},
               in_order(8)});

  // The mandala's faces answer the press rather than the release.
  t.push_back({"themandala", "themandala", "rm_themandala_explain", "rm_themandala", {688, 340}, 0.65, false,
               FaceOpens::on_press,
               {{512, 300}, {384, 210}, {512, 120}, {640, 210}, {768, 330}, {640, 420}, {512, 480}, {384, 420},
                {256, 330}},
               in_order(9)});

  // Card 2 lies across card 1 and over it, as the crossing card of this spread
  // is laid; it is created first, card 1 right after it.
  t.push_back({"thecelticcross", "thecelticcross", "rm_thecelticcross_explain", "rm_thecelticcross", {336, 450},
               0.65, false, FaceOpens::on_release,
               {{256, 300}, {256, 300, 90, -1}, {416, 300}, {256, 480}, {256, 120}, {96, 300}, {832, 390},
                {832, 210}, {640, 390}, {640, 210}},
               {2, 1, 3, 4, 5, 6, 7, 8, 9, 10}});

  // Backs at 0.6; a turned card is drawn at the faces' 0.65.
  t.push_back({"therelationship", "therelationship", "rm_therelationship_explain", "rm_therelationship", {688, 450},
               0.6, false, FaceOpens::on_release,
               {{256, 330}, {384, 330}, {512, 330}, {640, 330}, {768, 330}, {512, 150}, {576, 510}, {448, 510},
                {384, 90}, {640, 90}},
               in_order(10)});
  return t;
}

// `refused` must stay declared before `rows`: members are constructed in declaration order, and
// building `rows` appends to `refused`.
struct BuiltTable {
  std::vector<std::string> refused;
  std::vector<SpreadDef> rows;
  BuiltTable() : rows(keep_layable_rows(make_table(), refused)) {}
};

const BuiltTable& built() {
  // A function-local static is constructed once, even with several threads calling, and its
  // addresses hold until the program exits.
  static const BuiltTable table;
  return table;
}

}  // namespace

// Takes the rows by value so that kept ones can be moved out. Lines are added to `refused` without
// clearing it.
std::vector<SpreadDef> keep_layable_rows(std::vector<SpreadDef> rows, std::vector<std::string>& refused) {
  std::vector<SpreadDef> kept;
  for (SpreadDef& s : rows) {
    // Exactly the maximum passes; with ten slots, an eleventh place refuses the row.
    if (s.cards() > kMaxSpreadCards) {
      refused.push_back("spread " + s.name + " has " + std::to_string(s.cards()) + " cards, more than " +
                        std::to_string(kMaxSpreadCards) + ": left out");
      continue;
    }
    kept.push_back(std::move(s));
  }
  return kept;
}

const std::vector<SpreadDef>& spread_table() { return built().rows; }

const std::vector<std::string>& refused_spread_rows() { return built().refused; }

// Matches `name`, not `word`: "theelipse" is found, "theellipse" gives nullptr. The pointer leads
// into the static table, so callers don't free it.
const SpreadDef* find_spread(std::string_view name) {
  for (const SpreadDef& s : spread_table()) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace tarot
