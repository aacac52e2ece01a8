#pragma once
// expat checks names by the fourth edition of XML 1.0, whose name characters are far fewer
// than the fifth's. So the strict reader hands it the text with every character outside ASCII
// written as an escape that expat takes for name characters, "\u00C0" then the code point in
// hex then ".", checks the names itself by the fifth edition, and turns the escapes back in
// every name and value that it keeps.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kvzdll {

class EscapedText {
public:
    // utf8 with its characters outside ASCII escaped; it stays a view of utf8 when there are
    // none. Throws Failure naming the line and column of invalid UTF-8 or of a character that
    // XML does not allow.
    EscapedText(std::string_view utf8, const char* fileName);

    std::string_view Text() const { return text_; }
    // The offset in the original text of the byte at offset of the escaped one.
    std::size_t OriginalOffset(std::size_t offset) const;

private:
    std::string_view text_;
    std::string storage_;
    // For each escape, where it starts in the escaped text and in the original.
    struct Shift {
        std::size_t escaped;
        std::size_t escapedEnd;
        std::size_t original;
        std::size_t originalEnd;
    };
    std::vector<Shift> shifts_;
};

// text with the escapes turned back into their characters.
std::string Unescaped(std::string_view text);

// Whether text holds the start of an escape: then it must go through unescaped.
bool HasEscape(std::string_view text);

}  // namespace kvzdll
