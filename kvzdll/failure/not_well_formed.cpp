/*
 * Puts a name, quoted by Quoted, between two pieces of text and throws the result through Refuse.
 */
#include "not_well_formed.h"

#include "failure.h"

namespace kvzdll {

void RefuseNamed(const char* at, Rule rule, std::string_view before, std::string_view name,
                 std::string_view after) {
    std::string what(before);
    what += Quoted(name);
    what += after;
    Refuse(at, rule, std::move(what));
}

}  // namespace kvzdll
