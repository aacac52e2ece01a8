#pragma once
// The one way a text is shown on one line with nothing hidden, in the log and in the window:
// each character that could end or start a line, reorder what follows, or not be seen at all is
// written as an escape that names it.
//
// Escaped are the C0 controls ("\r", "\n", "\t", else "\xHH"), DEL ("\x7f"), every byte that is
// not part of valid UTF-8 ("\xHH"), and, as "\uXXXX" (or "\UXXXXXXXX" beyond U+FFFF): the C1
// controls U+0080 to U+009F, NEL among them; the line and paragraph separators; the bidi
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069); the characters that
// show nothing (the soft hyphen, U+034F, U+115F, U+1160, U+180E, U+200B to U+200D, U+2060 to
// U+2065, U+206A to U+206F, U+3164, U+FEFF, U+FFA0, U+FFF9 to U+FFFB, the tags U+E0000 to
// U+E007F); and the noncharacters (U+FDD0 to U+FDEF, and the last two of each plane), which a
// text widget may take for the end of a block.

#include <cstddef>
#include <string>
#include <string_view>

namespace shared_text {

enum class EscapeForm {
    // A log line: a backslash is doubled too, so the original can be recovered from the line.
    kLogLine,
    // A value in the window: a backslash and a TAB show as they are, so a value with nothing
    // to escape shows exactly as it was given.
    kShownValue,
};

// The escaped form of the character that rest (not empty) starts with, appended to out;
// answers how many bytes of rest it took.
std::size_t AppendEscaped(std::string_view rest, std::string& out, EscapeForm form);

// text with each of its characters as AppendEscaped gives it.
std::string Escaped(std::string_view text, EscapeForm form);

}  // namespace shared_text
