/*
 * Runs is_store_address over a table of addresses and their expected answers for one configured
 * host. The accepted rows are https links to the exact details path with a non-empty id parameter.
 * The refused rows each break one rule, such as the scheme, the host, the path or the query.
 */
#include <gtest/gtest.h>

#include "shell/store_link.h"

namespace tarot {
namespace {

// Kept in lower case, so the row with Store.Example.COM shows that host case is ignored, while
// /STORE/ shows that path case is not.
constexpr const char* kHost = "store.example.com";

TEST(StoreAddress, OnlyStorePagesOnTheConfiguredHost) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://store.example.com/store/apps/details?id=com.example.tarot", true},
      {"https://store.example.com/store/apps/details?hl=es&id=com.example.tarot", true},
      {"https://store.example.com/store/apps/details?id=com.example.tarot#reviews", true},
      {"HTTPS://Store.Example.COM/store/apps/details?id=com.example.tarot", true},
      {"http://store.example.com/store/apps/details?id=com.example.tarot", false},
      {"ftp://store.example.com/store/apps/details?id=com.example.tarot", false},
      {"https://other.example.com/store/apps/details?id=com.example.tarot", false},
      {"https://store.example.com.evil.test/store/apps/details?id=x", false},
      {"https://evil.test/store.example.com/store/apps/details?id=x", false},
      {"https://store.example.com@evil.test/store/apps/details?id=x", false},
      {"https://user@store.example.com/store/apps/details?id=x", false},
      {"https://store.example.com:8443/store/apps/details?id=x", false},
      {"https://store.example.com/store/apps/details/?id=x", false},
      {"https://store.example.com/store/apps/detailsx?id=x", false},
      {"https://store.example.com/store/apps?id=x", false},
      {"https://store.example.com/STORE/apps/details?id=x", false},
      {"https://store.example.com/store/apps/details", false},
      {"https://store.example.com/store/apps/details?", false},
      {"https://store.example.com/store/apps/details?id=", false},
      {"https://store.example.com/store/apps/details?xid=x", false},
      {"https://store.example.com/store/apps/details#?id=x", false},
      {"https://store.example.com/store/apps/details?id=a b", false},
      {"https://store.example.com/store/apps/details?id=x\n", false},
      {"https://store.example.com", false},
      {"", false},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
  // address tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(is_store_address(c.url, kHost), c.ok) << c.url;
}

// The address names no host either, so a bare comparison would find the two equal; the answer must
// still be false.
TEST(StoreAddress, NoHostConfiguredOpensNothing) {
  EXPECT_FALSE(is_store_address("https:///store/apps/details?id=x", ""));
}

}  // namespace
}  // namespace tarot
