// Prints the spread table for scripts, one spread a line:
//   WORD MENU_X MENU_Y X,Y ...
// its caption word, where its button stands on the spread menu, and where each
// of its cards lies, position 1 first.
#include <cstdio>

#include "spreads/spread_table.h"

int main() {
  for (const tarot::SpreadDef& s : tarot::spread_table()) {
    std::printf("%s %g %g", s.word.c_str(), s.menu.x, s.menu.y);
    for (const tarot::CardPlace& p : s.places) std::printf(" %g,%g", p.x, p.y);
    std::printf("\n");
  }
  return 0;
}
