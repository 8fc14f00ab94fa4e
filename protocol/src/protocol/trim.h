#pragma once

#include <cstddef>
#include <string_view>

namespace korvanta::protocol {

// The text without leading and trailing white space: ASCII blanks and
// control blanks plus the Unicode space characters (no-break space, the
// typographic spaces, line and paragraph separators, ideographic space,
// byte-order mark), so a name pasted from another app trims like one typed.
// The text is UTF-8; malformed sequences are kept as they are.
std::string_view trimWhitespace(std::string_view text);

// Number of Unicode code points in UTF-8 text (a malformed byte counts as one).
std::size_t codePointCount(std::string_view text);

}  // namespace korvanta::protocol
