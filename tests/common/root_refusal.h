#pragma once
// Whether a refusal of KVZ_readFile is about the root name it was given and nothing else: then
// the same file read with another root is refused with the same text, the one name replaced.

#include <string>

// refused: the text of the refusal with root; withOther: the text of the refusal of the same
// file with otherRoot.
bool RefusedForTheRoot(const std::string& refused, const std::string& root, const std::string& withOther,
                       const std::string& otherRoot);
