#pragma once
// How a log line is spelt: the time stamp and the escaping that keeps a text on one line.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace tlxdll {

// The most bytes of escaped text one line holds, the cut marker included, so that no call is
// one huge write.
inline constexpr std::size_t kMaxLineText = std::size_t{64} * 1024;

// The local time of instant as "YYYY-MM-DD HH:MM:SS.mmm".
std::string LocalStamp(std::chrono::system_clock::time_point instant);

// text as a log line spells it (shared_text/escapes.h): the controls, the line breaks, the bidi
// controls, what shows nothing and every byte that is no UTF-8 escaped, and each backslash
// doubled, so no text can end its line early or hide a part of it, every line is valid UTF-8
// and the original can be recovered. An escaped text longer than maxBytes is cut between two
// characters and ends with "\[cut: N more bytes]", N counting the bytes of text left out; no
// escape spells "\[", so no text can forge the marker.
std::string Escaped(std::string_view text, std::size_t maxBytes = kMaxLineText);

}  // namespace tlxdll
