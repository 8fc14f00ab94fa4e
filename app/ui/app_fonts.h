#pragma once

namespace korvanta {

// Registers the fonts built into the app (the text, mono and icon families
// the theme names) with the font database, once per process. Every window
// that draws the app's views needs them first: without them the text falls
// back to the system's font and icon code points draw as stray letters.
void loadAppFonts();

}  // namespace korvanta
