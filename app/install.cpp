#include <filesystem>
#include <memory>

#include "app/app_root.h"
#include "catalogue/catalogue.h"
#include "engine/game.h"
#include "engine/script.h"
#include "files/whole_file.h"
#include "readings/readings.h"
#include "shell/texts_check.h"
#include "spreads/spreads.h"

namespace tarot {

std::unique_ptr<App> install_app(Game& game, const std::string& assets_dir) {
  auto app = std::unique_ptr<App>(new App{game, {}, {}, (std::filesystem::path(assets_dir) / "textos.ini").string(),
                                          build_settings()});
  App& a = *app;
  // The app runs on without its captions, as it must; the log says why they are empty.
  if (const std::string problem = texts_file_problem(a.texts_path); !problem.empty()) game.device().log(problem);
  game.registry().set_globals_writer([&a](FieldWriter& out) { a.state.write(out); });
  register_shell(a);
  register_readings(a);
  register_spreads(a);
  return app;
}

bool export_catalogue(const std::string& dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) {
    error = "cannot create the folder " + shown(dir) + (ec ? ": " + ec.message() : "");
    return false;
  }
  TableStore store;
  store.db_init();
  build_catalogue(store);
  // All four or none: each table is written whole beside its file first, and
  // only then are the four put in place (a full disk fails before any is).
  FileSet files;
  for (const char* table : {"arcanosMayores_es", "arcanosMenores_es", "arcanosMayores_en", "arcanosMenores_en"}) {
    const std::string path = (fs::path(dir) / (std::string(table) + ".csv")).string();
    const std::string staged = files.stage(path, error);
    if (staged.empty()) {
      error += "; no file was changed";
      return false;
    }
    if (!store.db_table_to_csv(table, staged, ",")) {
      // The reason alone: the temporary's name would tell the user nothing.
      const std::string& why = store.last_error();
      const std::size_t colon = why.rfind(": ");
      error = "cannot write " + shown(path) + ": " + (colon == std::string::npos ? why : why.substr(colon + 2)) +
              "; no file was changed";
      return false;
    }
  }
  return files.commit(error);
}

}  // namespace tarot
