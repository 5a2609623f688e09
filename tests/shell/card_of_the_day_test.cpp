#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "engine/sdl/sdl_platform.h"
#include "shell/startup.h"
#include "tests/shell/known_days.h"

namespace tarot {
namespace {

using namespace std::chrono;

// Every date of one year, through the same date reading the device uses, against
// a day of the year counted independently by the standard calendar.
void check_year(int year, int days_in_year) {
  const sys_days first = year_month_day{std::chrono::year{year}, January, 1d};
  std::set<int> seen;
  int dates = 0;
  for (sys_days day = first; year_month_day{day}.year() == std::chrono::year{year}; day += std::chrono::days{1}) {
    const year_month_day ymd{day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", year, static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    const auto date = parse_date(text);
    ASSERT_TRUE(date) << text;
    const long long y = (day - first).count() + 1, d = static_cast<unsigned>(ymd.day()),
                    m = static_cast<unsigned>(ymd.month());
    ASSERT_EQ(date->day_of_year, y) << text;
    const long long product = (y + d + m) * (y + d) * y;
    ASSERT_LT(product, 60'000'000) << text;
    const int expected = product % 79 == 0 ? 1 : static_cast<int>(product % 79);
    const int key = card_of_the_day(*date);
    EXPECT_EQ(key, expected) << text;
    EXPECT_GE(key, 1) << text;
    EXPECT_LE(key, 78) << text;
    seen.insert(key);
    ++dates;
  }
  EXPECT_EQ(dates, days_in_year);
  // The rule spreads a year's cards widely; a fault that pins the day would not.
  EXPECT_GT(seen.size(), 60u);
}

TEST(CardOfTheDay, EveryDateOfACommonYear) { check_year(2025, 365); }
TEST(CardOfTheDay, EveryDateOfALeapYear) { check_year(2024, 366); }

TEST(CardOfTheDay, KnownDates) {
  for (const testing::KnownDay& d : testing::kKnownDays) EXPECT_EQ(card_of_the_day(*parse_date(d.date)), d.key) << d.date;
}

}  // namespace
}  // namespace tarot
