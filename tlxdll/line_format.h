#pragma once
// How a log line is spelt: the time stamp and the escaping that keeps a text on one line.

#include <chrono>
#include <string>
#include <string_view>

namespace tlxdll {

// The local time of instant as "YYYY-MM-DD HH:MM:SS.mmm".
std::string LocalStamp(std::chrono::system_clock::time_point instant);

// text with CR, LF, TAB and the other control bytes escaped ("\r", "\n", "\t", "\xHH"), the
// Unicode line breaks NEL, LS and PS too ("\u0085", "\u2028", "\u2029"), and each backslash
// doubled, so no text can end its line early and the original can be recovered.
std::string Escaped(std::string_view text);

}  // namespace tlxdll
