#include "xml_reader.h"

#include <new>
#include <string>
#include <utility>

#include "encoding.h"
#include "failure.h"
#include "file_contents.h"
#include "not_well_formed.h"
#include "text_scan.h"
#include "xml_parser.h"

namespace kvzdll {
void ReadDocument(Tree& tree, const char* fileName, const char* root) {
    // Let go of the old tree first, so that it and the new one never use memory at the same time.
    tree.Clear();
    try {
        DecodedText decoded = Decode(ReadFileContents(fileName), fileName);
        const char* const text = decoded.text;
        const std::size_t size = decoded.size;
        // Names and values stay in the text, which the tree keeps from here on.
        tree.Keep(std::move(decoded.block));
        try {
            ParseDocument(text, text + size, decoded.declarationLength, decoded.standalone, root, tree);
        } catch (const NotWellFormed& error) {
            FailOnRule(fileName, std::string_view(text, size),
                       ToldFault(std::string_view(text, size), error));
        } catch (const WrongRoot& wrong) {
            throw Failure("root of " + Quoted(fileName) + " is " + Quoted(wrong.name) + ", expected " +
                          Quoted(root));
        }
    } catch (const std::bad_alloc&) {
        tree.Clear();
        throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    } catch (...) {
        tree.Clear();
        throw;
    }
}

}  // namespace kvzdll
