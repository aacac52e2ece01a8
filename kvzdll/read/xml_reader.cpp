#include "xml_reader.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "encoding.h"
#include "failure.h"
#include "not_well_formed.h"
#include "page_mapping.h"
#include "text_scan.h"
#include "xml_parser.h"

namespace kvzdll {
namespace {

// The document of fileName, whose bytes contents holds, into tree, which is empty.
void Parse(Tree& tree, FileContents contents, const char* fileName, const char* root) {
    DecodedText decoded = Decode(std::move(contents), fileName);
    const char* const text = decoded.text;
    const std::size_t size = decoded.size;
    // Names and values stay in the text, which the tree keeps from here on.
    tree.Keep(std::move(decoded.block));
    try {
        ParseDocument(text, text + size, decoded.declarationLength, decoded.standalone, root, tree);
    } catch (const NotWellFormed& error) {
        FailOnRule(fileName, std::string_view(text, size), ToldFault(std::string_view(text, size), error));
    } catch (const WrongRoot& wrong) {
        throw Failure("root of " + Quoted(fileName) + " is " + Quoted(wrong.name) + ", expected " +
                      Quoted(root));
    }
}

// Replaces tree with what read parses, or leaves it empty when read fails.
template <typename Read>
void Replace(Tree& tree, const char* fileName, Read read) {
    // Let go of the old tree first, so that it and the new one never use memory at the same time.
    tree.Clear();
    const MappingsOfARead mappings;
    try {
        read();
    } catch (const std::bad_alloc&) {
        tree.Clear();
        throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    } catch (...) {
        tree.Clear();
        throw;
    }
}

}  // namespace

void ReadDocument(Tree& tree, const char* fileName, const char* root) {
    Replace(tree, fileName, [&] { Parse(tree, ReadFileContents(fileName), fileName, root); });
}

void ReadDocument(Tree& tree, FileContents contents, const char* fileName, const char* root) {
    Replace(tree, fileName, [&] { Parse(tree, std::move(contents), fileName, root); });
}

}  // namespace kvzdll
