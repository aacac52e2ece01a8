#include "xml_reader.h"

#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "encoding.h"
#include "failure.h"
#include "file_contents.h"
#include "plain_document.h"
#include "pugi_to_tree.h"
#include "strict_reader.h"

namespace kvzdll {
namespace {

void CheckRoot(const Tree& tree, const char* fileName, const char* root) {
    // Both readers refuse a second root.
    const std::string_view name = tree.Name(tree.Root());
    if (name != root) {
        throw Failure("root of " + Quoted(fileName) + " is " + Quoted(name) + ", expected " + Quoted(root));
    }
}

}  // namespace

void ReadDocument(Tree& tree, const char* fileName, const char* root) {
    // Let go of the old tree first, so that it and the new one never use memory at the same time.
    tree.Clear();
    try {
        pugi::xml_document document;
        FileContents contents = ReadFileContents(fileName);
        std::string converted;
        Utf8Text utf8 = ToUtf8(std::string_view(contents.bytes.get(), contents.size), converted, fileName);
        const std::optional<unsigned> plain = utf8.inPlace ? PlainParseOptions(utf8.text) : std::nullopt;
        if (plain) {
            const pugi::xml_parse_result result = document.load_buffer_inplace(
                contents.bytes.get(), contents.size + 1, *plain, pugi::encoding_utf8);
            if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
            if (result && HasOneRoot(document)) {
                // The names and values lie in the bytes, which the tree keeps.
                CopyToTree(document, tree, std::string_view(contents.bytes.get(), contents.size + 1));
                tree.Keep(std::move(contents.bytes));
                CheckRoot(tree, fileName, root);
                return;
            }
            // Not as plain as its bytes looked, or refused: the strict reader has the last word
            // and the reason. The parse changed the bytes in place; read them again,
            // and check them before building a second tree, which a refused file never needs.
            document.reset();
            contents.bytes.reset();
            contents = ReadFileContents(fileName);
            utf8 = ToUtf8(std::string_view(contents.bytes.get(), contents.size), converted, fileName);
            CheckStrictly(utf8.text, fileName);
        }
        ReadStrictly(document, utf8.text, fileName);
        CopyToTree(document, tree);
        CheckRoot(tree, fileName, root);
    } catch (const std::bad_alloc&) {
        tree.Clear();
        throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    } catch (...) {
        tree.Clear();
        throw;
    }
}

}  // namespace kvzdll
