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
    static const std::string kFile = PrivateFolder() + "/Qarvex.xml";
    PutFile(kFile, std::string_view(reinterpret_cast<const char*>(data), size));

    const bool loaded = KVZ_readFile(kFile.c_str(), "Order") != 0;
    if (!loaded) Require(!LastError().empty(), "a failed call says why");
    for (const order::Step& step : order::kReadSteps) {
        std::string value;
        if (Perform(step, value) != 0) {
            Require(loaded, "without a document no step succeeds");
        } else {
            Require(!LastError().empty(), "a failed call says why");
        }
    }
    Require(KVZ_reset() != 0, "reset always succeeds");
    return 0;
}
