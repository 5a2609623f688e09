// Words for a screen reader where the shell's objects show none of their own:
// the icon buttons, the scroll arrows, the topic heading picture, and the
// headings of the screens that have no heading object (engine/accessibility.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/accessibility.h"

namespace tarot {

struct App;

// The caption of `key`, read from the captions file the first time it is asked
// for in a language, then kept.
std::function<std::string()> caption_once(App& app, std::string key);

// The caption keys that only a screen reader hears, at the end of each section.
const std::vector<std::string>& access_caption_keys();

// A hold-to-scroll arrow (shell/scroll_arrow.h): named by what it brings into
// view, whatever its picture shows; a negative step shows what comes later.
AccessLabelFn scroll_arrow_label(App& app);

void register_shell_labels(App& app);

}  // namespace tarot
