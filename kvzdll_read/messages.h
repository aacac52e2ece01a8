#pragma once
// What the command says on standard error, and the library's reason for a failed call.

#include <string>
#include <string_view>

namespace kvzdll_read {

// One line on standard error, after the command's name as it was started: "kvzdll-read: text".
void Complain(std::string_view text);

// The library's last error text.
std::string LastError();

}  // namespace kvzdll_read
