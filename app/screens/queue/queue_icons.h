#pragma once

// The icon font's glyphs for the icons the queue's rules name. The rules pick
// an icon by its name; the views show the glyph and never pick again.

#include <string>
#include <string_view>

namespace korvanta::queue {

// The glyph (UTF-8) of a named icon; an unknown name gives an empty text.
std::string iconGlyph(std::string_view name);

}  // namespace korvanta::queue
