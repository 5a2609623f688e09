// Dates whose card of the day was worked out by hand, shared by the rule's own
// test and the start-up test that reads it through the whole app.
#pragma once

namespace tarot::testing {

struct KnownDay {
  const char* date;
  int key;
};

inline constexpr KnownDay kKnownDays[] = {
    {"2025-01-01", 6},   // 3 x 2 x 1
    {"2025-02-23", 1},   // (54 + 23 + 2) is 79: the remainder 0 reads as key 1
    {"2025-12-31", 5},  {"2024-12-31", 57}, {"2025-03-01", 5}, {"2024-03-01", 61},
};

}  // namespace tarot::testing
