// The framework on demo kinds: frame order, screens, kinds, timers, touch,
// drawing state, canvases, the headless sound clock and the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "engine/assets.h"
#include "engine/game.h"
#include "engine/locale.h"
#include "engine/numeric.h"
#include "engine/script.h"
#include "engine/state_dump.h"
#include "files/whole_file.h"
#include "tests/engine/fake_renderer.h"

namespace tarot {
namespace {

using testing::FakeDevice;
using testing::FakeRenderer;

// The object behind most demo kinds. A test uses value as it likes, and both fields go into the
// state dump through write_fields, where the canvas appears as true or false and not as its
// handle.
class Probe : public Object {
 public:
  int value = 0;
  CanvasHandle surface = 0;
  void write_fields(FieldWriter& w) const override {
    w.add("value", value);
    w.add_canvas("surface", surface);
  }
};
// A C++ type apart from Probe, so that a kind built on it belongs to another family and
// change_kind can be seen to refuse it.
class Other : public Object {};

// A whole game on fake devices. The member order matters: game is given the addresses of the four
// devices and must come after them, and the references below it need a game that is already built.
struct World {
  FakeRenderer renderer;
  HeadlessAudio audio;
  FakeDevice device;
  // What the ad network reports goes into the device's log, the same list where tests look for
  // refusals. The lambda keeps this, so a World must stay where it was made.
  RecordingAdNetwork ads{[this](const std::string& l) { device.log(l); }};
  Game game{{&renderer, &audio, &device, &ads}};
  Registry& registry = game.registry();
  Objects& objects = game.objects();
  Screens& screens = game.screens();
  Input& input = game.input();
  Drawing& drawing = game.drawing();
  std::vector<std::string> trace;

  World() {
    SpriteInfo box;
    box.sheet = 1;
    // 200 x 100 pixels at density 2 are 100 x 50 logical units. Drawn about its middle at (100,
    // 100), the box covers x 50 to 150 and y 75 to 125; the touch tests count on these sizes.
    box.frame_w = 200;  // 100 x 50 logical
    box.frame_h = 100;
    box.density = 2;
    registry.add_sprite("spr_box", box);
    registry.add_font("font_a", 1);
    registry.add_font("font_b", 2);
  }

  // A kind that writes every handler it runs into the trace.
  KindOf<Probe> traced(const std::string& name) {
    // The name and the event are copied into each handler, because the handlers run long after
    // traced() has returned.
    auto t = [this, name](const std::string& what) { return [this, name, what](Probe&) { trace.push_back(name + ":" + what); }; };
    return std::move(KindOf<Probe>(name)
                         .sprite("spr_box")
                         .on_create(t("create"))
                         .on_update(t("update"))
                         .on_end_update(t("end"))
                         .on_draw(t("draw"))
                         .on_press(t("press"))
                         .on_release(t("release"))
                         .on_leave(t("leave"))
                         .on_destroy(t("destroy")));
  }
};

// The parent creates the child in the middle of the update phase, which shows at what point of the
// frame a new object starts to take part.
TEST(FrameLoop, RunsPhasesInOrderAndNewObjectsJoinTheNextPhase) {
  World w;
  w.registry.add_kind(w.traced("child"));
  w.registry.add_kind(KindOf<Probe>("parent")
                          .on_create([&](Probe& p) { p.set_timer(0, 1); })
                          .on_timer([&](Probe&, int t) { w.trace.push_back("parent:timer" + std::to_string(t)); })
                          .on_update([&](Probe& p) {
                            w.trace.push_back("parent:update");
                            // Only the first update creates a child, so the second frame shows the
                            // steady order with exactly one.
                            if (p.value++ == 0) w.objects.create("child", 10, 10);
                          }));
  w.registry.add_screen({"rm_a", {{"parent", 0, 0, {}}}, {}});
  w.game.start();
  w.game.run_frame();
  // A timer of one frame fires in the first frame, before the update. The child is created at once
  // and misses this update, but takes part in the end and draw phases of the same frame.
  EXPECT_EQ(w.trace, (std::vector<std::string>{"parent:timer0", "parent:update", "child:create", "child:end",
                                               "child:draw"}));
  w.trace.clear();
  w.game.run_frame();
  // The timer entry is gone because a timer fires once, and the child now has its update after its
  // parent's.
  EXPECT_EQ(w.trace, (std::vector<std::string>{"parent:update", "child:update", "child:end", "child:draw"}));
}

TEST(FrameLoop, FramesWithoutDrawingStillUpdateAndKeepTheLastDrawnTexts) {
  World w;
  w.registry.add_kind(w.traced("p"));
  int updates = 0;
  w.registry.add_kind(KindOf<Probe>("writer")
                          .on_update([&](Probe&) { ++updates; })
                          .on_draw([&](Probe&) {
                            // The text carries the number of the frame that drew it, so the check
                            // can tell a kept text from a new one.
                            w.drawing.draw_text(0, 0, "frame " + std::to_string(w.game.frame()));
                          }));
  w.registry.add_screen({"rm_a", {{"p", 0, 0, {}}, {"writer", 0, 0, {}}}, {}});
  w.game.start();
  w.game.run_frame();
  w.trace.clear();
  // Frame 1 is drawn, frames 2 and 3 are not, and frame 4 is drawn again.
  w.game.set_drawing(false);
  w.game.run_frame();
  w.game.run_frame();
  EXPECT_EQ(w.trace, (std::vector<std::string>{"p:update", "p:end", "p:update", "p:end"}));
  EXPECT_EQ(updates, 3);
  ASSERT_EQ(w.drawing.drawn_texts().size(), 1u);
  // Two undrawn frames have passed, yet the list still holds what frame 1 drew; it is neither
  // emptied nor added to.
  EXPECT_EQ(w.drawing.drawn_texts()[0].text, "frame 1");
  w.game.set_drawing(true);
  w.game.run_frame();
  ASSERT_EQ(w.drawing.drawn_texts().size(), 1u);
  EXPECT_EQ(w.drawing.drawn_texts()[0].text, "frame 4");
}

TEST(FrameLoop, MotionMovesBySpeedAfterTheUpdate) {
  World w;
  double seen_x = -1;
  w.registry.add_kind(KindOf<Probe>("mover").on_update([&](Probe& p) { seen_x = p.x; }));
  // Placement code sets the speed to 10 units a frame towards the right, before the first frame
  // runs.
  w.registry.add_screen({"rm_a", {{"mover", 100, 100, [](Object& o) { o.move_towards(200, 100, 10); }}}, {}});
  w.game.start();
  w.game.run_frame();
  // The update still sees the starting place. The step to 110 comes later in the same frame, so a
  // handler works with the position from before the move.
  EXPECT_EQ(seen_x, 100);
  EXPECT_NEAR(w.objects.first("mover")->x, 110, 1e-9);
  EXPECT_NEAR(w.objects.first("mover")->y, 100, 1e-9);
}

TEST(Screens, SwitchIsDeferredLeavesThenEntersAndKeepsPersistentObjects) {
  World w;
  w.registry.add_kind(w.traced("a1"));
  w.registry.add_kind(w.traced("b1"));
  w.registry.add_kind(KindOf<Probe>("keeper").persistent());
  w.registry.add_kind(KindOf<Probe>("switcher").on_update([&](Probe& p) {
        // Only a request: the handler goes on, and the screen changes once the frame has run all
        // its phases.
        w.screens.goto_next_screen();
        w.trace.push_back("switcher:after-request");
        p.value = 1;
      }));
  w.registry.add_screen({"rm_a", {{"keeper", 0, 0, {}}, {"switcher", 0, 0, {}}, {"a1", 0, 0, {}}}, {}});
  w.registry.add_screen({"rm_b",
                     {{"b1", 0, 0, [&](Object&) { w.trace.push_back("b1:code"); }}},
                     {[&](Game&) { w.trace.push_back("rm_b:start"); }}});
  w.game.start();
  // The id is kept to show that the same object lives on, not a second one created by the new
  // screen.
  ObjectId keeper = w.objects.first("keeper")->id();
  // Drops the entries written while the first screen was created.
  w.trace.clear();
  w.game.run_frame();
  EXPECT_EQ(w.screens.screen_name(), "rm_b");
  // a1 still gets its update, end and draw after the request, and then leaves before it is
  // destroyed. On the new screen the object's creation comes first, then its placement code, then
  // the screen's start code.
  EXPECT_EQ(w.trace, (std::vector<std::string>{"switcher:after-request", "a1:update", "a1:end", "a1:draw", "a1:leave",
                                               "a1:destroy", "b1:create", "b1:code", "rm_b:start"}));
  EXPECT_NE(w.objects.find(keeper), nullptr);
  EXPECT_EQ(w.objects.count("switcher"), 0);
  EXPECT_EQ(w.objects.count("b1"), 1);
}

TEST(Screens, RestartRecreatesAndEndStopsTheLoop) {
  World w;
  int creations = 0;
  w.registry.add_kind(KindOf<Probe>("p").on_create([&](Probe&) { ++creations; }));
  w.registry.add_screen({"rm_a", {{"p", 0, 0, {}}}, {}});
  w.game.start();
  w.screens.restart_screen();
  w.game.run_frame();
  // One creation from the start and one from the restart. The old object is gone, so a single p
  // remains.
  EXPECT_EQ(creations, 2);
  EXPECT_EQ(w.objects.count("p"), 1);
  w.screens.end_app();
  w.game.run_frame();
  EXPECT_TRUE(w.screens.ended());
  w.game.run_frame();
  // The frame in which the end was asked for still counts as the second; the call after it does
  // nothing, and the number stays at 2.
  EXPECT_EQ(w.game.frame(), 2);
}

// A layer adds its objects and start code to a screen another layer made: both
// come after what stands there, and a missing screen changes nothing.
TEST(Screens, PlaceAndStartCodeAddToWhatIsThere) {
  World w;
  for (const char* k : {"a", "b", "c"}) w.registry.add_kind(w.traced(k));
  w.registry.add_screen({"rm_a", {{"a", 0, 0, {}}}, {[&](Game&) { w.trace.push_back("start:1"); }}});
  const std::vector<Placed> more = {{"b", 0, 0, {}}, {"c", 0, 0, {}}};
  EXPECT_TRUE(w.registry.place("rm_a", more));
  EXPECT_TRUE(w.registry.add_start_code("rm_a", [&](Game&) { w.trace.push_back("start:2"); }));
  EXPECT_FALSE(w.registry.place("rm_none", more));
  EXPECT_FALSE(w.registry.add_start_code("rm_none", [&](Game&) { w.trace.push_back("never"); }));
  // Each of the two refused calls leaves one line in the log.
  EXPECT_EQ(w.device.lines.size(), 2u);
  w.game.start();
  // All objects, the added ones included, are created before any start code runs, so start code
  // can rely on finding them.
  EXPECT_EQ(w.trace, (std::vector<std::string>{"a:create", "b:create", "c:create", "start:1", "start:2"}));
}

TEST(Kinds, ChangeInPlaceKeepsIdentityAndFieldsAndRunsTheNewCreation) {
  World w;
  w.registry.add_kind(KindOf<Probe>("back").on_release([&](Probe& p) { w.objects.change_kind(p, "face"); }));
  w.registry.add_kind(KindOf<Probe>("face").sprite("spr_box").on_create([](Probe& p) { p.xscale = 0.65; }));
  w.registry.add_kind(KindOf<Other>("stranger"));
  w.registry.add_screen({"rm_a", {}, {}});
  w.game.start();
  Probe* p = w.objects.create_as<Probe>("back", 5, 6);
  p->value = 42;
  p->alpha = 0.5;
  ObjectId id = p->id();
  // The object is changed directly, not through a touch. Nothing is made anew, so pointers and ids
  // held elsewhere stay good.
  w.objects.change_kind(*p, "face");
  EXPECT_EQ(p->id(), id);
  EXPECT_TRUE(p->is("face"));
  EXPECT_EQ(p->value, 42);
  // Alpha keeps its value because the new kind's creation does not touch it, while xscale is set
  // by that creation code and takes its 0.65.
  EXPECT_EQ(p->alpha, 0.5);
  EXPECT_EQ(p->xscale, 0.65);
  EXPECT_EQ(p->x, 5);
  // The stranger kind is built on Other, and a living Probe cannot become one. The object keeps
  // its kind and the refusal is logged.
  w.objects.change_kind(*p, "stranger");  // another family: refused
  EXPECT_TRUE(p->is("face"));
  EXPECT_FALSE(w.device.lines.empty());
  // An unknown kind gives a null pointer, so code that creates by name has to be ready for it.
  EXPECT_EQ(w.objects.create("no_such_kind", 0, 0), nullptr);
}

TEST(Timers, FireAfterTheirFrames) {
  World w;
  std::vector<std::int64_t> fired;
  w.registry.add_kind(KindOf<Probe>("t").on_create([](Probe& p) { p.set_timer(2, 3); }).on_timer([&](Probe&, int t) {
        // Packs frame and timer into one number: 32 is timer 2 in frame 3.
        fired.push_back(w.game.frame() * 10 + t);
      }));
  w.registry.add_screen({"rm_a", {{"t", 0, 0, {}}}, {}});
  w.game.start();
  // Twice as many frames as the timer needs, so a second firing would show in the list.
  for (int i = 0; i < 6; ++i) w.game.run_frame();
  EXPECT_EQ(fired, (std::vector<std::int64_t>{32}));
}

TEST(Touch, GoesToTheTopmostImageUnderThePoint) {
  World w;
  w.registry.add_kind(w.traced("low"));
  w.registry.add_kind(w.traced("high"));
  // The negative depth puts the panel above the two kinds left at the default depth.
  w.registry.add_kind(KindOf<Probe>("panel").sprite("spr_box").depth(-10));  // handles nothing, blocks taps
  w.registry.add_screen({"rm_a", {{"low", 100, 100, {}}, {"high", 120, 100, {}}}, {}});
  w.game.start();
  struct Case {
    double x, y;
    std::vector<std::string> expected;
  };
  // Boxes are 100 x 50 logical: low spans x 50..150, high 70..170.
  std::vector<Case> cases = {{60, 100, {"low:press", "low:release"}},
                             {100, 100, {"high:press", "high:release"}},
                             {160, 100, {"high:press", "high:release"}},
                             {100, 130, {}}};
  for (const Case& c : cases) {
    w.trace.clear();
    // Down and up arrive before the same frame, and the object still gets both its press and its
    // release.
    w.input.touch_down(c.x, c.y);
    w.input.touch_up();
    w.game.run_frame();
    // Removes the create, update, end and draw entries, so that only the touch handlers are
    // compared.
    std::erase_if(w.trace, [](const std::string& s) { return s.find("press") == std::string::npos && s.find("release") == std::string::npos; });
    EXPECT_EQ(w.trace, c.expected) << c.x << "," << c.y;
  }
  w.objects.create("panel", 110, 100);
  w.trace.clear();
  w.input.touch_down(100, 100);
  w.input.touch_up();
  w.game.run_frame();
  // The panel covers x 60 to 160 and has no press handler, yet the touch does not fall through to
  // the kinds beneath it.
  EXPECT_EQ(std::count_if(w.trace.begin(), w.trace.end(), [](auto& s) { return s.find("press") != std::string::npos; }), 0);
}

TEST(Touch, HitFollowsScaleMirrorAndRotation) {
  World w;
  w.registry.add_kind(KindOf<Probe>("p").sprite("spr_box"));
  w.registry.add_screen({"rm_a", {}, {}});
  w.game.start();
  Object* o = w.objects.create("p", 0, 0);
  o->xscale = -1;
  // A negative scale mirrors the image but leaves its extent: 45 is still within half the width of
  // 50.
  EXPECT_TRUE(w.objects.point_on(*o, 45, 0));
  o->xscale = 0;  // a card seen edge-on
  // With no width left not even the object's own position is a hit, so a card in the middle of
  // turning cannot be pressed.
  EXPECT_FALSE(w.objects.point_on(*o, 0, 0));
  o->xscale = 1;
  o->angle = 90;  // now 50 wide and 100 high
  // Turned by 90 degrees the box reaches 25 to either side and 50 up and down, so 45 is inside
  // vertically and outside horizontally.
  EXPECT_TRUE(w.objects.point_on(*o, 0, 45));
  EXPECT_FALSE(w.objects.point_on(*o, 45, 0));
}

TEST(Touch, SpriteOriginPlacesTheFrameAndItsHitArea) {
  World w;
  w.registry.add_kind(KindOf<Probe>("p").sprite("spr_box"));
  w.registry.add_screen({"rm_a", {}, {}});
  w.game.start();
  // An unknown sprite is reported by the return value.
  EXPECT_FALSE(w.registry.set_sprite_origin("spr_none", 0, 0));
  ASSERT_TRUE(w.registry.set_sprite_origin("spr_box", 0, 0));  // by its top-left corner
  Object* o = w.objects.create("p", 10, 20);
  // With the corner at (10, 20) the box covers x 10 to 110 and y 20 to 70. The points tested lie
  // just within and just beyond these edges.
  EXPECT_TRUE(w.objects.point_on(*o, 11, 21));
  EXPECT_TRUE(w.objects.point_on(*o, 109, 69));
  EXPECT_FALSE(w.objects.point_on(*o, 9, 21));
  EXPECT_FALSE(w.objects.point_on(*o, 60, 71));
  w.game.run_frame();
  ASSERT_EQ(w.renderer.calls.size(), 1u);
  // The renderer is given the middle of the frame whatever the origin: 10 + 50 = 60 and 20 + 25 =
  // 45.
  EXPECT_DOUBLE_EQ(w.renderer.calls[0].x, 60);
  EXPECT_DOUBLE_EQ(w.renderer.calls[0].y, 45);
  o->angle = 90;  // turned about the corner: the frame now runs upwards from it
  // The box now covers x 10 to 60 and y -80 to 20, with its middle at (35, -30).
  EXPECT_TRUE(w.objects.point_on(*o, 35, -30));
  EXPECT_FALSE(w.objects.point_on(*o, 35, 30));
  w.game.run_frame();
  // Compared with a tolerance, since the sine and cosine of a right angle in radians are not exact
  // in floating point.
  EXPECT_NEAR(w.renderer.calls[0].x, 35, 1e-9);
  EXPECT_NEAR(w.renderer.calls[0].y, -30, 1e-9);
}

TEST(Touch, PollsHeldPositionAndReleaseOutside) {
  World w;
  w.registry.add_kind(w.traced("b"));
  w.registry.add_screen({"rm_a", {{"b", 100, 100, {}}}, {}});
  w.game.start();
  w.input.touch_down(100, 100);
  w.game.run_frame();
  // pressed is true only for the frame in which the touch began, while held lasts as long as the
  // finger stays down.
  EXPECT_TRUE(w.input.touch().pressed);
  EXPECT_TRUE(w.input.touch().held);
  w.input.touch_move(400, 400);
  w.game.run_frame();
  EXPECT_FALSE(w.input.touch().pressed);
  EXPECT_EQ(w.input.touch().x, 400);
  w.trace.clear();
  w.input.touch_up();
  w.game.run_frame();
  EXPECT_TRUE(w.input.touch().released);
  // The finger went down on the button but was lifted at (400, 400). The input still reports the
  // release, but the button's handler does not run, so sliding off cancels a press.
  EXPECT_EQ(std::count(w.trace.begin(), w.trace.end(), "b:release"), 0);
}

TEST(Drawing, StateCarriesOverBetweenObjectsAndFrames) {
  World w;
  std::vector<std::string> fonts_seen;
  int frame_of_setter = 0;
  w.registry.add_kind(KindOf<Probe>("setter").depth(10).on_draw([&](Probe&) {
        // Sets the font on its first draw only. The second frame can show font_b only if the
        // drawing state outlives the frame.
        if (++frame_of_setter == 1) w.drawing.set_font("font_b");
      }));
  w.registry.add_kind(KindOf<Probe>("reader").on_draw([&](Probe&) {
        w.drawing.draw_text(0, 0, "x");
        fonts_seen.push_back(w.drawing.draw_state().font);
      }));
  // The reader is placed first, but the setter's depth of 10 has it drawn earlier, so the reader
  // already sees the new font in frame 1.
  w.registry.add_screen({"rm_a", {{"reader", 0, 0, {}}, {"setter", 0, 0, {}}}, {}});
  // A different font to start from, so that a lost setting would show as font_a.
  w.drawing.set_font("font_a");
  w.game.start();
  w.game.run_frame();
  w.game.run_frame();
  EXPECT_EQ(fonts_seen, (std::vector<std::string>{"font_b", "font_b"}));
  ASSERT_EQ(w.drawing.drawn_texts().size(), 1u);
  EXPECT_EQ(w.drawing.drawn_texts()[0].font, "font_b");
}

// A text drawn every frame is broken into lines once; one left undrawn for
// longer than the layouts are kept (300 frames, trimmed every 60) is broken
// again when it comes back, so the kept layouts do not grow without bound.
TEST(Drawing, ALayoutIsKeptWhileDrawnAndDroppedOnceUnused) {
  World w;
  bool drawing = true;
  w.registry.add_kind(KindOf<Probe>("writer").on_draw([&](Probe&) {
        if (drawing) w.drawing.draw_text_ext(0, 0, "some words to wrap here", 20, 60);
      }));
  w.registry.add_screen({"rm_a", {{"writer", 0, 0, {}}}, {}});
  w.game.start();
  w.game.run_frame();
  // Shows that measuring is noticed at all; without it the zero below would prove nothing.
  ASSERT_GT(w.renderer.measured, 0);
  w.renderer.measured = 0;
  // A hundred frames take in at least one trim, which must leave a layout that is in use alone.
  for (int f = 0; f < 100; ++f) w.game.run_frame();
  EXPECT_EQ(w.renderer.measured, 0) << "a layout drawn every frame was made again";
  drawing = false;
  // 300 frames of keeping and up to 60 until the next trim make 360, so 400 is enough wherever the
  // trims fall.
  for (int f = 0; f < 400; ++f) w.game.run_frame();
  drawing = true;
  w.game.run_frame();
  EXPECT_GT(w.renderer.measured, 0) << "a layout unused for 400 frames was still kept";
}

TEST(Drawing, AlignmentPlacesEveryLine) {
  World w;
  w.registry.add_kind(KindOf<Probe>("t").on_draw([&](Probe&) {
        w.drawing.set_halign(HAlign::center);
        w.drawing.set_valign(VAlign::middle);
        // The line step is 30 and the width 45. The whole text would need more, so it breaks at
        // the space. The x values come from centring on 500: 500 - 40 / 2 = 480 and 500 - 20 / 2 =
        // 490.
        w.drawing.draw_text_ext(500, 300, "abcd ab", 30, 45);
      }));
  w.registry.add_screen({"rm_a", {{"t", 0, 0, {}}}, {}});
  w.game.start();
  w.game.run_frame();
  std::vector<std::pair<double, double>> at;
  for (auto& c : w.renderer.calls) {
    // Looks at text calls only, leaving aside whatever else was sent to the renderer.
    if (c.what == "text") at.emplace_back(c.x, c.y);
  }
  // Two lines of 40 and 20 pixels, 30 apart, the block of 60 centred on y 300;
  // each 20-pixel line sits centred in its 30-pixel slot.
  EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{480, 275}, {490, 305}}));
}

TEST(Canvas, LossIsReportedAndAnOwnerCanRecreateIt) {
  World w;
  w.registry.add_kind(KindOf<Probe>("owner")
                          .on_create([&](Probe& p) { p.surface = w.drawing.canvas_create(600, 400); })
                          .on_update([&](Probe& p) {
                            // Checked in the update, which runs before the draw, so the canvas is
                            // there again in the very frame after it was lost.
                            if (!w.drawing.canvas_exists(p.surface)) p.surface = w.drawing.canvas_create(600, 400);
                          })
                          .on_draw([&](Probe& p) {
                            w.drawing.canvas_target(p.surface);
                            // The owner redraws the contents each time, so a recreated canvas
                            // needs no special treatment.
                            w.drawing.canvas_clear(0x404040, 0);
                            w.drawing.draw_text(0, 0, "inside");
                            // Target 0 is the screen. Without this step the canvas would still be
                            // the target when it is itself drawn on the next line.
                            w.drawing.canvas_target(0);
                            w.drawing.canvas_draw(p.surface, 10, 20);
                          })
                          .on_destroy([&](Probe& p) { w.drawing.canvas_free(p.surface); }));
  w.registry.add_screen({"rm_a", {{"owner", 0, 0, {}}}, {}});
  w.game.start();
  w.game.run_frame();
  w.drawing.lose_canvases();
  // The object still holds its old handle, but the dump asks whether the canvas exists and so
  // gives false.
  EXPECT_FALSE(state_json(w.game)["objects"][0]["fields"]["surface"].get<bool>());
  w.game.run_frame();
  EXPECT_TRUE(state_json(w.game)["objects"][0]["fields"]["surface"].get<bool>());
  ASSERT_EQ(w.drawing.drawn_texts().size(), 1u);
  // The text was drawn while a canvas was the target, and its record says so.
  EXPECT_TRUE(w.drawing.drawn_texts()[0].canvas);
  EXPECT_EQ(w.renderer.calls.back().what, "canvas");
  Object* owner = w.objects.first("owner");
  w.objects.destroy(*owner);
  // The destroy handler frees the canvas made after the loss, checked here as handle 2.
  EXPECT_FALSE(w.renderer.canvas_alive(2));
}

TEST(Audio, HeadlessClockCountsWholeFramesFromTheStartingFrame) {
  HeadlessAudio a;
  std::string error;
  ASSERT_TRUE(a.load("half", "", 0.5, error));   // 30 frames
  ASSERT_TRUE(a.load("odd", "", 0.51, error));   // 30.6: 31 frames
  ASSERT_TRUE(a.load("loop", "", 1.0, error));
  a.play("half", false, 0);
  a.play("odd", false, 0);
  a.play("loop", true, 1);
  // Runs 29 frames, one short of the end of "half". The 30th ends it and the 31st ends "odd",
  // whose 30.6 frames are rounded up.
  for (int f = 1; f < 30; ++f) a.advance_frame();
  EXPECT_TRUE(a.is_playing("half"));
  a.advance_frame();
  EXPECT_FALSE(a.is_playing("half"));
  EXPECT_TRUE(a.is_playing("odd"));
  a.advance_frame();
  EXPECT_FALSE(a.is_playing("odd"));
  // A gain of 0 silences sounds but does not stop them: the loop is still listed as playing after
  // 1000 frames, until it is stopped by name.
  a.set_gain(0);
  for (int f = 0; f < 1000; ++f) a.advance_frame();
  EXPECT_EQ(a.playing(), (std::vector<std::string>{"loop"}));
  a.stop("loop");
  EXPECT_TRUE(a.playing().empty());
}

TEST(Device, FixedSeedRepeatsAndUrlsAreChecked) {
  FakeDevice a, b;
  a.set_fixed_seed(7);
  b.set_fixed_seed(7);
  std::vector<int> ra, rb;
  for (int i = 0; i < 20; ++i) {
    // Reseeds at steps 0, 5, 10 and 15. With a fixed seed a reseed must not bring in chance, or
    // the two devices would drift apart.
    if (i % 5 == 0) {
      a.reseed();
      b.reseed();
    }
    ra.push_back(a.random_int(1, 78));
    rb.push_back(b.random_int(1, 78));
  }
  EXPECT_EQ(ra, rb);
  // Both bounds belong to the range, so 1 and 78 can come up.
  EXPECT_TRUE(std::all_of(ra.begin(), ra.end(), [](int v) { return v >= 1 && v <= 78; }));
  // Refused are other schemes, an address with no host, one with a space in it and plain words
  // that are no address.
  for (std::string bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https://a b", "xdg-open x"}) {
    EXPECT_FALSE(is_web_address(bad)) << bad;
  }
  // The scheme is recognised in capitals too.
  EXPECT_TRUE(is_web_address("HTTPS://store.example.com/store/apps/details?id=x"));
}

TEST(Numeric, EqualStepsReachTheirBound) {
  double a = 0, s = 0.9;
  // 0.02 has no exact binary form, so fifty additions may miss 1 by a rounding error. The helpers
  // allow for that, where a plain comparison could be off by one step.
  for (int i = 0; i < 50; ++i) a += 0.02;
  EXPECT_TRUE(at_least(a, 1));
  EXPECT_FALSE(below(a, 1));
  // Ten steps from 0.9 lead to 1.1. Only the eleventh, to 1.12, counts as above it, so the
  // tolerance has to be much smaller than one step.
  for (int i = 0; i < 10; ++i) s += 0.02;
  EXPECT_FALSE(above(s, 1.1));  // 1.1 reached exactly by steps is not above it
  s += 0.02;
  EXPECT_TRUE(above(s, 1.1));
}

TEST(Script, RunsCommandsWritesStateAndReportsBadLines) {
  World w;
  w.registry.add_kind(w.traced("b"));
  w.registry.add_screen({"rm_a", {{"b", 100, 100, {}}}, {}});
  w.game.start();
  std::ostringstream out, err;
  ScriptRunner runner(w.game, [&] { w.game.run_frame(); }, out);
  // The comment and the blank line are passed over, and "state -" writes to the stream given to
  // the runner instead of to a file.
  std::istringstream script("# a comment\n\nframes 2\ntap 100 100\nstate -\n");
  EXPECT_EQ(runner.run(script, err), 0);
  auto state = nlohmann::json::parse(out.str());
  // Two frames from the frames command and two from the tap, one with the finger down and one for
  // lifting it.
  EXPECT_EQ(state["frame"], 4);
  EXPECT_EQ(state["room"], "rm_a");
  EXPECT_EQ(state["ended"], false);
  EXPECT_EQ(state["objects"][0]["kind"], "b");
  EXPECT_EQ(std::count(w.trace.begin(), w.trace.end(), "b:release"), 1);

  struct Bad {
    std::string line;
  };
  // Besides wrong counts and words there are edge values: nan, the first number above the cap, the
  // largest 64-bit integer and one that no 64-bit integer holds. "up" and "move 1 2" come at a
  // time when no touch is down.
  for (std::string bad : {"frames -1", "frames x", "tap 1", "up", "move 1 2", "jump 3", "frames 1 2", "tap 1 nan",
                          "frames 10000001", "frames 9223372036854775807", "frames 99999999999999999999"}) {
    // A good line goes first, so the number in the message must be counted and cannot simply be 1.
    std::istringstream s("frames 1\n" + bad + "\n");
    std::ostringstream e;
    EXPECT_EQ(runner.run(s, e), 1) << bad;
    EXPECT_EQ(e.str().rfind("line 2: ", 0), 0u) << e.str();
  }
}

TEST(Script, FramesBeyondTheCapAreRefusedBeforeAnyRuns) {
  World w;
  w.registry.add_screen({"rm_a", {}, {}});
  w.game.start();
  // The app ends after 1000 frames, so that a count taken without the cap returns.
  int frames = 0;
  ScriptRunner runner(w.game, [&] { if (++frames == 1000) w.screens.end_app(); w.game.run_frame(); }, std::cout);
  std::string error;
  EXPECT_FALSE(runner.run_line("frames 9223372036854775807", error));
  EXPECT_EQ(error, "frames: N must be a whole number from 0 to 10000000");
  // The count is checked before the loop starts, so a refused command runs not even one frame.
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(runner.run_line("frames 10000000", error)) << error;
  // The cap itself is accepted. The runner stops once the app has ended and does not go on to ten
  // million.
  EXPECT_EQ(frames, 1000);
}

TEST(Script, QuotedExcerptKeepsEightyCharactersWholeSequencesIncluded) {
  // Exactly eighty characters stay as they are; the dots appear only when something was cut.
  EXPECT_EQ(shown(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(shown(std::string(81, 'a')), std::string(80, 'a') + "...");
  std::string spanish;
  for (int i = 0; i < 81; ++i) spanish += "\xc3\xb1";  // ñ, two bytes each
  // The limit counts characters, not bytes: eighty times two bytes make 160. A limit in bytes
  // would have kept only forty.
  EXPECT_EQ(shown(spanish), spanish.substr(0, 160) + "...");
}

// A manifest value of the wrong type threw out of load_assets (the program
// aborted), and columns or count of 2^30 overflowed the sheet-size check.
TEST(Assets, EveryManifestValueIsCheckedForTypeAndRange) {
  namespace fs = std::filesystem;
  // The random suffix gives each run its own directory, so runs at the same time do not overwrite
  // each other's manifest.
  const fs::path dir = fs::temp_directory_path() / ("tarot_manifest_" + std::to_string(std::random_device()()));
  fs::create_directories(dir);
  for (const char* f : {"x.png", "f.otf", "s.ogg"}) std::ofstream(dir / f) << "bytes";
  // Opening the stream creates the file and nothing is written, so it exists but is empty. It
  // gives a different message from a missing one.
  std::ofstream(dir / "empty.ogg");
  const nlohmann::json good = nlohmann::json::parse(R"({
    "sprites": {"spr_a": {"file": "x.png", "frame_w": 10, "frame_h": 10, "columns": 2, "count": 2, "density": 2}},
    "fonts": {"font_a": {"file": "f.otf", "size": 24}},
    "sounds": {"snd_a": {"file": "s.ogg", "seconds": 1.5}}})");
  auto load = [&](const nlohmann::json& manifest, const AssetNames& needed, std::string& error) {
    std::ofstream(dir / "manifest.json") << manifest.dump();
    // A fresh World for each load, so assets registered by an earlier case cannot stand in for
    // ones this manifest fails to give.
    World w;
    return load_assets(w.game, dir.string(), error, needed);
  };
  std::string error;
  // The unchanged manifest has to load first; only then can a later failure be put down to the one
  // value a case alters.
  ASSERT_TRUE(load(good, {{"spr_a"}, {"font_a"}, {"snd_a"}}, error)) << error;

  struct Case {
    // The value is JSON text, so R"("10")" stands for a string and 0 for a number.
    std::string pointer, value, message;
  };
  const std::vector<Case> cases = {
      {"/sprites/spr_a/frame_w", R"("10")", "sprite spr_a field frame_w must be a whole number from 1 to 16384"},
      {"/sprites/spr_a/frame_h", "0", "sprite spr_a field frame_h"},
      {"/sprites/spr_a/frame_w", "1.5", "sprite spr_a field frame_w"},
      {"/sprites/spr_a/columns", "1073741824", "sprite spr_a field columns"},
      {"/sprites/spr_a/count", "1073741824", "sprite spr_a field count"},
      {"/sprites/spr_a/count", "-1", "sprite spr_a field count"},
      {"/sprites/spr_a/density", R"("2")", "sprite spr_a field density must be a number from 0.0625 to 16"},
      {"/sprites/spr_a/density", "0", "sprite spr_a field density"},
      {"/sprites/spr_a/file", "3", "sprite spr_a field file"},
      {"/sprites/spr_a", "[]", "sprite spr_a must be an object"},
      {"/sprites", "[]", "sprites must be an object"},
      {"/fonts/font_a/size", R"("24")", "font font_a field size"},
      {"/fonts/font_a/size", "100000", "font font_a field size"},
      {"/sounds/snd_a/seconds", R"("1.5")", "sound snd_a field seconds must be a number from 0 to 3600"},
      {"/sounds/snd_a/seconds", "-1", "sound snd_a field seconds"},
      {"/sounds/snd_a/file", R"("missing.ogg")", "missing.ogg: missing"},
      {"/sounds/snd_a/file", R"("empty.ogg")", "empty.ogg: cannot be read"},
      {"/fonts/font_a/file", R"("missing.otf")", "missing.otf: missing"},
      {"/sprites/spr_a/file", R"("missing.png")", "missing.png: missing"},
      {"/sprites/spr_a/below", R"("x.png")", "sprite spr_a field below must be a list of file names"},
      {"/sprites/spr_a/below", R"(["x.png", 3])", "sprite spr_a field below must be a list of file names"},
      {"/sprites/spr_a/below", R"(["x.png", ""])", "sprite spr_a field below must be a list of file names"},
      {"/sprites/spr_a/below", R"(["x.png", "missing.png"])", "missing.png: missing"},
  };
  for (const Case& c : cases) {
    nlohmann::json manifest = good;
    // Replaces the value at the pointer or adds it where there is none: good has no "below", so
    // those cases create the field.
    manifest[nlohmann::json::json_pointer(c.pointer)] = nlohmann::json::parse(c.value);
    error.clear();
    // No needed names are passed, so a missing name cannot be the cause of the refusal.
    EXPECT_FALSE(load(manifest, {}, error)) << c.pointer << " = " << c.value;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.pointer << " = " << c.value << ": " << error;
    // The message has to fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }

  // What the app needs must be in the manifest: {} names nothing.
  const std::vector<std::pair<AssetNames, std::string>> needs = {
      {{{"spr_fondo"}, {}, {}}, "no sprite spr_fondo"},
      {{{}, {"font_default"}, {}}, "no font font_default"},
      {{{}, {}, {"snd_principal"}}, "no sound snd_principal"},
  };
  for (const auto& [needed, message] : needs) {
    // A name is missing both from a full manifest and from an empty object. The empty one has no
    // sections either, and the message must be the same.
    for (const nlohmann::json& manifest : {good, nlohmann::json::object()}) {
      error.clear();
      EXPECT_FALSE(load(manifest, needed, error)) << message;
      EXPECT_NE(error.find((dir / "manifest.json").string() + ": " + message), std::string::npos) << error;
    }
  }
  fs::remove_all(dir);
}

TEST(Locale, TheDeviceLanguageIsThePrimarySubtagLowerCased) {
  // The tag ends at an underscore, hyphen, dot or @. C and POSIX name no language and give an
  // empty string, as does a tag with a digit or a letter outside ASCII; three letters, as in fil,
  // are fine.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"es", "es"},      {"ES", "es"},   {"es_ES", "es"},    {"es-MX", "es"},     {"es_ES.UTF-8", "es"},
      {"en_US@euro", "en"}, {"fil_PH", "fil"}, {"", ""},      {"C", ""},           {"C.UTF-8", ""},
      {"POSIX", ""},     {"e1", ""},     {"_ES", ""},        {"espa\xc3\xb1ol", ""},
  };
  for (const auto& [locale, language] : cases) EXPECT_EQ(primary_language(locale), language) << locale;
}

TEST(Locale, TheFirstPreferredLanguageTheAppHasWins) {
  // Order decides among the languages the app has: en-US before es gives en. If none fits, the
  // first real language is returned, so fr and de give fr. Entries without a language are passed
  // over, and a list with nothing usable gives an empty string.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"ca-ES", "es"}, "es"},          {{"es_MX.UTF-8"}, "es"},     {{"fr", "de", "en-GB"}, "en"},
      {{"fr", "de"}, "fr"},             {{"C", "", "es"}, "es"},     {{"en-US", "es"}, "en"},
      {{"C.UTF-8", "POSIX"}, ""},       {{}, ""},
  };
  for (const auto& [preferred, language] : cases) EXPECT_EQ(preferred_language(preferred), language);
}

}  // namespace
}  // namespace tarot
