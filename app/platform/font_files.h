#pragma once

namespace korvanta {

// Where fontconfig finds the fonts (Linux), it also lists the web formats,
// WOFF and WOFF2, which some packages install beside the TrueType file of the
// same family (Debian's icon font among them, so the icon family resolves to
// its WOFF2 file). A WOFF2 face is decompressed whole every time a thread
// opens it, about 5 ms for the icon font, and the sign-in form's first frame
// opens it twice, on the GUI thread and on the render thread. This leaves the
// web formats out of the fonts the app lists, so each family opens from its
// installed font file or from the app's own. Call it before the application
// object, before anything lists or matches a font; elsewhere it does nothing.
void leaveWebFontFilesOut();

}  // namespace korvanta
