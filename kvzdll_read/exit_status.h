#pragma once
// The command's exit status: the worst of its files.

namespace kvzdll_read {

inline constexpr int kWellFormed = 0;
inline constexpr int kRefused = 1;
// A usage error, a file that cannot be read, or one that --tree cannot show whole.
inline constexpr int kTrouble = 2;

}  // namespace kvzdll_read
