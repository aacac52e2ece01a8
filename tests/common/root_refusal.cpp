/*
 * Tests a refusal by swapping one occurrence of the root name at a time.
 */
#include "root_refusal.h"

bool RefusedForTheRoot(const std::string& refused, const std::string& root, const std::string& withOther,
                       const std::string& otherRoot) {
    // Stepping by one also tries overlapping matches: "aa" in "aaa" is found at 0 and 1.
    for (std::size_t at = refused.find(root); at != std::string::npos; at = refused.find(root, at + 1)) {
        if (refused.substr(0, at) + otherRoot + refused.substr(at + root.size()) == withOther) return true;
    }
    return false;
}
