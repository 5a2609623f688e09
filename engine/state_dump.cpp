/*
 * Builds one JSON snapshot of a game by reading its parts in turn, and implements the FieldWriter
 * through which those parts add their own values. state_json() makes an empty JSON object for the
 * globals and for each object visited, lets a FieldWriter fill it, then moves it into the result.
 */
#include "engine/state_dump.h"

#include "engine/game.h"

namespace tarot {
namespace {

// The state dump's names of the alignments, in the order the enums declare them.
constexpr const char* kHAlignNames[] = {"left", "center", "right"};
// These tables are indexed by the enum value with no range check, so a new alignment needs its
// name here too: value 1 gives "center" above and "middle" here.
constexpr const char* kVAlignNames[] = {"top", "middle", "bottom"};

}  // namespace

// --- FieldWriter -------------------------------------------------------------

FieldWriter& FieldWriter::add(std::string_view name, double value) {
  // A name added twice keeps the last value. NaN and infinity have no JSON form and print as null.
  out_[std::string(name)] = value;
  return *this;
}
FieldWriter& FieldWriter::add(std::string_view name, const std::string& value) {
  out_[std::string(name)] = value;
  return *this;
}
FieldWriter& FieldWriter::add(std::string_view name, const std::optional<double>& value) {
  // An empty optional still writes its key, as null, so a reader can tell it from 0 and from a
  // field that is absent.
  out_[std::string(name)] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  return *this;
}
FieldWriter& FieldWriter::add_color(std::string_view name, Color value) {
  out_[std::string(name)] = value;
  return *this;
}
FieldWriter& FieldWriter::add_ref(std::string_view name, ObjectId id) {
  out_[std::string(name)] = id;
  return *this;
}
FieldWriter& FieldWriter::add_refs(std::string_view name, const std::vector<ObjectId>& ids) {
  out_[std::string(name)] = ids;
  return *this;
}
FieldWriter& FieldWriter::add_canvas(std::string_view name, CanvasHandle canvas) {
  // Stores whether the canvas exists, not its handle.
  out_[std::string(name)] = drawing_.canvas_exists(canvas);
  return *this;
}

// --- the state dump -------------------------------------------------------------------------

nlohmann::json state_json(const Game& game) {
  using nlohmann::json;
  const Drawing& drawing = game.drawing();
  json state;
  state["frame"] = game.frame();
  state["room"] = game.screens().screen_name();
  state["ended"] = game.screens().ended();
  // A default json is null, so this starts as an object: with no globals written the dump shows
  // {}.
  json globals = json::object();
  FieldWriter globals_writer(globals, drawing);
  game.registry().write_globals(globals_writer);
  state["globals"] = std::move(globals);

  json objects = json::array();
  game.objects().each([&](const Object& o) {
    json fields = json::object();
    // The writer fills `fields` in place, so write_fields() must run before the move below. Fields
    // sit in their own object, where one named "x" cannot overwrite the position.
    FieldWriter writer(fields, drawing);
    o.write_fields(writer);
    objects.push_back(json{{"id", o.id()},
                           {"kind", o.kind().name},
                           {"x", o.x},
                           {"y", o.y},
                           {"xscale", o.xscale},
                           {"yscale", o.yscale},
                           {"angle", o.angle},
                           {"alpha", o.alpha},
                           {"subimage", o.subimage},
                           {"depth", o.depth},
                           {"fields", std::move(fields)}});
  });
  state["objects"] = std::move(objects);

  state["audio"] = json{{"gain", game.audio().gain()}, {"playing", game.audio().playing()}};
  // Indexing creates the "ads" entry, which write_state() is then handed to fill.
  game.ads().write_state(state["ads"]);
  state["opened_urls"] = game.device().opened_urls();

  json texts = json::array();
  for (const Drawing::DrawnText& t : drawing.drawn_texts()) {
    texts.push_back(json{{"text", t.text},
                         {"font", t.font},
                         {"color", t.color},
                         {"x", t.x},
                         {"y", t.y},
                         {"halign", kHAlignNames[static_cast<int>(t.halign)]},
                         {"valign", kVAlignNames[static_cast<int>(t.valign)]},
                         {"alpha", t.alpha},
                         {"canvas", t.canvas}});
  }
  state["texts"] = std::move(texts);
  return state;
}

}  // namespace tarot
