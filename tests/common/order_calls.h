#pragma once
// The commands' steps (order/order_steps.h) made straight through the C entry points, for the
// library's tests and the fuzzers, which run without the window.

#include <cstdint>
#include <string>

#include "order_steps.h"

// Makes the step's call; a kGetAttribute fills fetched with the value cut at the first NUL.
int32_t Perform(const order::Step& step, std::string& fetched);
