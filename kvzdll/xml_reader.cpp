#include "xml_reader.h"

#include <cstring>
#include <new>
#include <string>

#include "encoding.h"
#include "failure.h"
#include "file_contents.h"
#include "plain_document.h"
#include "strict_reader.h"

namespace kvzdll {
namespace {

void CheckRoot(const pugi::xml_document& document, const char* fileName, const char* root) {
    // Both readers refuse a second root.
    const pugi::xml_node element = document.document_element();
    if (std::strcmp(element.name(), root) != 0) {
        throw Failure("root of " + Quoted(fileName) + " is " + Quoted(element.name()) + ", expected " +
                      Quoted(root));
    }
}

}  // namespace

void ReadDocument(pugi::xml_document& document, const char* fileName, const char* root) {
    // Let go of the old tree first, so that it and the new one never use memory at the same time.
    document.reset();
    try {
        FileContents contents = ReadFileContents(fileName);
        std::string converted;
        Utf8Text utf8 = ToUtf8(std::string_view(contents.bytes.get(), contents.size), converted, fileName);
        const std::optional<unsigned> plain = utf8.inPlace ? PlainParseOptions(utf8.text) : std::nullopt;
        if (plain) {
            const pugi::xml_parse_result result = document.load_buffer_inplace_own(
                contents.bytes.release(), contents.size + 1, *plain, pugi::encoding_utf8);
            if (result.status == pugi::status_out_of_memory) throw std::bad_alloc();
            if (result && HasOneRoot(document)) {
                CheckRoot(document, fileName, root);
                return;
            }
            // Not as plain as its bytes looked, or refused: the strict reader has the last word
            // and the reason. The parse took the bytes over and changed them; read them again,
            // and check them before building a second tree, which a refused file never needs.
            document.reset();
            contents = ReadFileContents(fileName);
            utf8 = ToUtf8(std::string_view(contents.bytes.get(), contents.size), converted, fileName);
            CheckStrictly(utf8.text, fileName);
        }
        ReadStrictly(document, utf8.text, fileName);
        CheckRoot(document, fileName, root);
    } catch (const std::bad_alloc&) {
        document.reset();
        throw Failure("cannot read " + Quoted(fileName) + ": out of memory");
    } catch (...) {
        document.reset();
        throw;
    }
}

}  // namespace kvzdll
