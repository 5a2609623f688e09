// The tarot program: a window for people, or a headless run driven by a script.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/app_root.h"
#include "engine/locale.h"
#include "engine/script.h"
#include "engine/sdl/sdl_platform.h"
#include "files/whole_file.h"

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

// A wrong option, or one missing its value: the usage follows the message.
int bad_argument(const std::string& message) {
  std::cerr << "tarot: " << message << "\n" << kUsage;
  return 2;
}

// A value that cannot be used: one line, quoting no more of the value than a
// message can carry (an argument may be a hundred kilobytes long).
int bad_value(const std::string& option, const std::string& why, const std::string& value) {
  std::cerr << "tarot: " << option << ": " << why << ": \"" << tarot::shown(value) << "\"\n";
  return 2;
}

// "" given where a file or folder belongs: it would read as the option not given.
int bad_empty(const std::string& option, const std::string& what) {
  std::cerr << "tarot: " << option << " needs " << what << ", not \"\"\n";
  return 2;
}

// Returns an exit status when the program should stop at once, else nullopt.
std::optional<int> parse(int argc, char** argv, Options& o) {
  namespace fs = std::filesystem;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    // A file or folder name.
    auto path_value = [&](std::string& out, const std::string& what) -> std::optional<int> {
      if (!value(out)) return bad_argument(a + " needs " + what);
      if (out.empty()) return bad_empty(a, what);
      if (out.size() >= tarot::kMaxPathLength) return bad_value(a, "the name is too long", out);
      return std::nullopt;
    };
    std::string v;
    std::error_code ec;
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
      o.lang = tarot::primary_language(v);
      if (!v.empty() && o.lang->empty()) return bad_value(a, "not a language code", v);
    } else if (a == "--date") {
      if (!value(v)) return bad_argument("--date needs a date YYYY-MM-DD");
      o.date = tarot::parse_date(v);
      if (!o.date) return bad_value(a, "not a date YYYY-MM-DD", v);
    } else if (a == "--seed") {
      if (!value(v)) return bad_argument("--seed needs a whole number");
      o.seed = tarot::parse_seed(v);
      if (!o.seed) return bad_value(a, "not a whole number from 0 to 18446744073709551615", v);
    } else if (a == "--script") {
      if (auto stop = path_value(o.script, "a file")) return stop;
      // Not opened here: a pipe given as the script would lose its writer.
      if (o.script != "-" && !fs::exists(o.script, ec)) return bad_value(a, "no such file", o.script);
      if (o.script != "-" && fs::is_directory(o.script, ec)) return bad_value(a, "a folder, not a file", o.script);
    } else if (a == "--log") {
      if (auto stop = path_value(o.log, "a file")) return stop;
    } else if (a == "--assets") {
      if (auto stop = path_value(o.assets, "a folder")) return stop;
    } else if (a == "--export-catalogue") {
      if (auto stop = path_value(o.export_dir, "a folder")) return stop;
    } else {
      return bad_argument("unknown option " + tarot::shown(a));
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (auto stop = parse(argc, argv, opt)) return *stop;
  return tarot::launch(
      {opt.headless, opt.lang, opt.date, opt.seed, opt.script, opt.log, opt.assets, opt.export_dir, argv[0]});
}
