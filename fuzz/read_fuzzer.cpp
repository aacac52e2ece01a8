// The read command on a file of arbitrary bytes: KVZ_readFile(file, "Order"), then, whatever it
// answered, the command's 24 steps with their KVZ_VALUE_SIZE-byte buffer, then KVZ_reset.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "harness.h"
#include "kvzdll.h"
#include "order_calls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = private_folder() + "/Qarvex.xml";
    put_file(file, std::string_view(reinterpret_cast<const char*>(data), size));

    const bool loaded = KVZ_readFile(file.c_str(), "Order") != 0;
    if (!loaded) require(!last_error().empty(), "a failed call says why");
    for (const order::Step& step : order::kReadSteps) {
        std::string value;
        if (perform(step, value) != 0) {
            require(loaded, "without a document no step succeeds");
        } else {
            require(!last_error().empty(), "a failed call says why");
        }
    }
    require(KVZ_reset() != 0, "reset always succeeds");
    return 0;
}
