// What the paged text display is told by whoever calls it.
#pragma once

namespace virl {

struct TextDisplay {
  // The display ends without its closing "Press Enter" prompt. Callers set and clear it.
  bool no_closing_prompt = false;
};

}  // namespace virl
