// What a screen reader or a keyboard needs of the current screen.
//
// The engine keeps a snapshot of what the screen shows that can be pressed or
// read, in reading order: each button (an object whose kind answers a press or
// a release) with its place, size and caption, and each text that an object
// draws, whole. A caption is what the object draws itself; a screen gives a
// label only to a kind that draws none (an icon button, a card). The snapshot
// has a version that changes whenever what it holds changes (another screen, a
// popup opened or closed, a card turned, a caption changed) and a second count
// that changes when only places change (a grid scrolled, a button pulsing).
//
// A keyboard focus runs over the buttons in the same order. Pressing a button
// from the keyboard or a screen reader is a touch going down on a point of the
// object where it lies on top, and lifting there: the same input a finger
// gives, so every rule of the screens holds unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ports.h"

namespace tarot {

class Drawing;
class Input;
class Objects;
class Registry;
class Screens;

enum class AccessRole { button, heading, text };

struct AccessNode {
  ObjectId id = kNoObject;
  std::string kind;
  AccessRole role = AccessRole::text;
  double x = 0, y = 0, w = 0, h = 0;  // its box on the screen: top-left corner and size
  std::string caption;                // a button's name
  std::string detail;                 // said after the name; "" for none
  std::vector<std::string> texts;     // a heading or text: each text it draws, whole, in drawing order
  bool on_screen = true;              // some of the box lies on the 1024 x 600 screen
  bool operator==(const AccessNode&) const = default;
};

struct AccessSnapshot {
  std::uint64_t version = 0;  // what it holds
  std::uint64_t places = 0;   // where it stands
  std::string screen;
  std::string title;               // the screen's heading, announced when it opens
  std::vector<AccessNode> nodes;   // in reading order
};

// A screen's words for an object that draws no caption of its own.
struct AccessLabel {
  std::string caption;
  std::string detail;
};
// Called when the snapshot is built. It may read the object's kind, sub-image
// and fields that change with them; an empty caption leaves the object out.
using AccessLabelFn = std::function<AccessLabel(const Object&)>;

enum class AccessKey { tab, shift_tab, enter, space, back };

class Accessibility {
 public:
  // Reads what the services show and presses through `input`; each must outlive it.
  Accessibility(const Registry& registry, const Objects& objects, const Screens& screens, Input& input,
                const Drawing& drawing);
  Accessibility(const Accessibility&) = delete;
  Accessibility& operator=(const Accessibility&) = delete;

  // --- what the layers say, while they register their kinds ---
  // A label for the objects of `kind`; a later one replaces it.
  void label(std::string kind, AccessLabelFn fn);
  // The objects of `kind` carry the screen's heading: their first text (or label).
  void heading(std::string kind);
  // The heading announced for `screen`, taking the place of a heading object's.
  void title(std::string screen, std::function<std::string()> fn);

  // --- what the page and the tests read ---
  // What the last frame drawn showed; built again only when something in it may
  // have changed. Valid until the next call.
  const AccessSnapshot& snapshot();
  // The snapshot as one JSON document (the page's mirror reads it).
  std::string snapshot_json();
  // Only the places, one node a line: "id x y w h", whole pixels. What the page
  // asks for when the places alone changed (a grid moving), at a tenth of the cost.
  std::string places_text();

  // --- the keyboard ---
  // Tab and Shift+Tab move the focus at once; Enter and Space press the focused
  // button (the touch goes down in the next frame) and their release lifts it;
  // back is the device back key. A key that means nothing here does nothing.
  void key_down(AccessKey key);
  void key_up(AccessKey key);
  ObjectId focus() const { return focus_; }
  // Focuses a button of the snapshot; false, and the focus cleared, for anything else.
  bool set_focus(ObjectId id);
  // Presses a button of the snapshot: the touch goes down in the next frame and
  // is lifted in the one after, as a tap. False when `id` is no button of the
  // snapshot or a touch is held already; nothing happens then.
  bool activate(ObjectId id);
  // Presses and holds until release(); false as for activate.
  bool press(ObjectId id);
  void release();

  // --- hooks of the frame loop ---
  // After each frame: notes whether the snapshot may have changed, lifts a
  // pressed tap, and drops a focus whose object is gone, whose screen was left,
  // or that a finger's touch took over from.
  // `drew`: the frame was drawn; `switched`: a screen was entered after it was.
  void frame_done(bool drew, bool switched);
  // Draws the focus ring over the focused button, last in the frame.
  void draw_focus(Renderer& renderer);

 private:
  struct Candidate;
  void collect(std::vector<Candidate>& out);
  void build();
  bool touch_point(ObjectId id, double& px, double& py);
  std::vector<ObjectId> focus_order();

  const Registry& registry_;
  const Objects& objects_;
  const Screens& screens_;
  Input& input_;
  const Drawing& drawing_;
  std::map<std::string, AccessLabelFn, std::less<>> labels_;
  std::map<std::string, bool, std::less<>> headings_;
  std::map<std::string, std::function<std::string()>, std::less<>> titles_;

  AccessSnapshot snap_;
  bool built_ = false;
  std::uint64_t content_sig_ = 0, place_sig_ = 0;  // of the objects when the snapshot was built
  std::uint64_t seen_content_ = 0, seen_place_ = 0;  // after the last frame
  std::string screen_seen_;
  // A screen entered after the last drawing has drawn no caption yet: until it
  // is drawn, the snapshot stays that of the screen last seen.
  bool undrawn_ = false;

  ObjectId focus_ = kNoObject;
  // A press from the keyboard or the page: queued, seen down by a frame, or to
  // be lifted after the frame that sees it go down.
  enum class Tap { none, down_queued, held, lift_after_down };
  Tap tap_ = Tap::none;
  bool key_held_ = false;  // Enter or Space is down on a button
};

}  // namespace tarot
