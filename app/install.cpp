/*
 * Sets up the app on a given game, and writes the card catalogue out as CSV files. The caller owns
 * the App that install_app returns and must keep it while the game can still call its globals
 * writer. export_catalogue needs no game, as it fills a table store of its own.
 */
#include <filesystem>
#include <memory>

#include "catalogue/catalogue.h"
#include "engine/game.h"
#include "engine/script.h"
#include "readings/readings.h"
#include "shell/app.h"
#include "shell/texts_check.h"
#include "spreads/spreads.h"

namespace tarot {

std::unique_ptr<App> install_app(Game& game, const std::string& assets_dir) {
  auto app = std::unique_ptr<App>(new App{game, {}, {}, (std::filesystem::path(assets_dir) / "textos.ini").string(),
                                          build_settings()});
  App& a = *app;
  // The app runs on without its captions, as it must; the log says why they are empty.
  if (const std::string problem = texts_file_problem(a.texts_path); !problem.empty()) game.device().log(problem);
  // The lambda refers to the App on the heap, whose address stays the same when the unique_ptr
  // passes to the caller.
  game.set_globals_writer([&a](nlohmann::json& out) { a.state.write(out); });
  register_shell(a);
  register_readings(a);
  register_spreads(a);
  return app;
}

bool export_catalogue(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error code is not read: the folder test below decides, so a folder that already exists
  // will do.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    error = "cannot create the folder " + dir;
    return false;
  }
  TableStore store;
  store.db_init();
  build_catalogue(store);
  for (const char* table : {"arcanosMayores_es", "arcanosMenores_es", "arcanosMayores_en", "arcanosMenores_en"}) {
    const std::string path = (fs::path(dir) / (std::string(table) + ".csv")).string();
    if (!store.db_table_to_csv(table, path, ",")) {
      error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace tarot
