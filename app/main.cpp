// The tarot program: a window for people, or a headless run driven by a script.
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdl/sdl_platform.h"
#include "shell/app.h"

namespace {

constexpr const char* kUsage =
    "usage: tarot [options]\n"
    "  --headless              no window and no audio device; frames run as fast as possible\n"
    "  --lang CODE             the device language to report (es, en, fr, \"\" for none)\n"
    "  --date YYYY-MM-DD       today's date to report\n"
    "  --seed N                seed of the random generator\n"
    "  --script FILE           run the commands of FILE (- for standard input), then exit\n"
    "  --log FILE              append every debug-log line to FILE (- for standard output)\n"
    "  --assets DIR            where the assets are\n"
    "  --export-catalogue DIR  write the four card tables as CSV files into DIR, then exit\n"
    "  --help, --version\n";

struct Options {
  bool headless = false;
  std::optional<std::string> lang;
  std::optional<tarot::Date> date;
  std::optional<std::uint64_t> seed;
  std::string script, log, assets, export_dir;
};

int bad_argument(const std::string& message) {
  std::cerr << "tarot: " << message << "\n" << kUsage;
  return 2;
}

// Returns an exit status when the program should stop at once, else nullopt.
std::optional<int> parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "tarot " << TAROT_VERSION << "\n";
      return 0;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--lang") {
      if (!value(v)) return bad_argument("--lang needs a language code");
      if (v.size() > 8) return bad_argument("--lang: not a language code: " + v);
      o.lang = v;
    } else if (a == "--date") {
      if (!value(v)) return bad_argument("--date needs a date YYYY-MM-DD");
      o.date = tarot::parse_date(v);
      if (!o.date) return bad_argument("--date: not a date YYYY-MM-DD: " + v);
    } else if (a == "--seed") {
      if (!value(v)) return bad_argument("--seed needs a whole number");
      try {
        std::size_t used = 0;
        o.seed = std::stoull(v, &used);
        if (used != v.size() || v[0] == '-') throw std::invalid_argument(v);
      } catch (const std::exception&) {
        return bad_argument("--seed: not a whole number: " + v);
      }
    } else if (a == "--script") {
      if (!value(o.script)) return bad_argument("--script needs a file");
    } else if (a == "--log") {
      if (!value(o.log)) return bad_argument("--log needs a file");
    } else if (a == "--assets") {
      if (!value(o.assets)) return bad_argument("--assets needs a folder");
    } else if (a == "--export-catalogue") {
      if (!value(o.export_dir)) return bad_argument("--export-catalogue needs a folder");
    } else {
      return bad_argument("unknown option " + a);
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (auto stop = parse(argc, argv, opt)) return *stop;
  return tarot::launch({opt.headless, opt.lang, opt.date, opt.seed, opt.script, opt.log, opt.assets, opt.export_dir,
                        argv[0]},
                       {[](tarot::Game& game, const std::string& assets) -> std::shared_ptr<void> {
                          return tarot::install_app(game, assets);
                        },
                        tarot::export_catalogue});
}
