/*
 * Drives KVZDLL, pugixml and libxml2 through one load, save and release interface, so the caller
 * needs no library-specific code. XmlLibraries builds the adapters on its first call and
 * LibraryNamed searches the same list. The pugixml and libxml2 adapters hold their tree as a
 * member, while the KVZDLL calls take no handle and work on a document kept inside that library.
 * The two free functions at the end parse a file and report only success.
 */
#include "xml_libraries.h"

#include <expat.h>
#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <array>
#include <memory>
#include <pugixml.hpp>

#include "kvzdll.h"

namespace bench {
namespace {

class Kvzdll final : public XmlLibrary {
public:
    std::string_view Name() const override { return "KVZDLL"; }
    // The root name is fixed, so this adapter suits only documents whose root is Order.
    bool Load(const char* file) override { return KVZ_readFile(file, "Order") != 0; }
    bool Save(const char* file) override { return KVZ_writeFile(file) != 0; }
    void Release() override { KVZ_reset(); }
};

// pugixml drops the whitespace between elements on loading and indents again on saving: two
// spaces, as the documents are written.
class Pugixml final : public XmlLibrary {
public:
    std::string_view Name() const override { return "pugixml"; }
    bool Load(const char* file) override { return static_cast<bool>(document_.load_file(file)); }
    bool Save(const char* file) override { return document_.save_file(file, "  "); }
    void Release() override { document_.reset(); }

private:
    pugi::xml_document document_;
};

// libxml2 keeps the whitespace between elements as text, so saving writes it back as it was.
class Libxml2 final : public XmlLibrary {
public:
    Libxml2() { xmlInitParser(); }
    ~Libxml2() override { Release(); }
    std::string_view Name() const override { return "libxml2"; }
    bool Load(const char* file) override {
        // The pointer is overwritten next, so a tree still loaded would leak without this.
        Release();
        document_ = xmlReadFile(file, nullptr, XML_PARSE_NONET);
        return document_ != nullptr;
    }
    // xmlSaveFile returns the number of bytes written, or -1 on failure.
    bool Save(const char* file) override { return xmlSaveFile(file, document_) >= 0; }
    void Release() override {
        xmlFreeDoc(document_);
        // Load and the destructor both call Release; the null keeps the same tree from being freed
        // twice.
        document_ = nullptr;
    }

private:
    xmlDocPtr document_ = nullptr;
};

}  // namespace

std::span<XmlLibrary* const> XmlLibraries() {
    static Kvzdll kvzdll;
    static Pugixml pugixml;
    static Libxml2 libxml2;
    static const std::array<XmlLibrary*, 3> kAll = {&kvzdll, &pugixml, &libxml2};
    return kAll;
}

bool Libxml2ReadWithSubset(const char* file) {
    const xmlDocPtr document =
        xmlReadFile(file, nullptr, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_DTDATTR);
    xmlFreeDoc(document);
    return document != nullptr;
}

bool ExpatParse(const char* file) {
    struct Free {
        void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
    };
    const std::unique_ptr<XML_ParserStruct, Free> parser(XML_ParserCreate(nullptr));
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (!parser || fd < 0) return false;
    constexpr int kPiece = 1 << 20;
    bool ok = true;
    // End of file is passed on as a last, empty piece, which lets expat report an unfinished
    // document. A regular file of 2.5 MiB usually takes four rounds: 1 MiB, 1 MiB, 0.5 MiB and 0
    // bytes with the final flag.
    for (bool last = false; ok && !last;) {
        void* buffer = XML_GetBuffer(parser.get(), kPiece);
        // A null buffer counts as a read error: got is -1, and ok turns false before
        // XML_ParseBuffer is reached.
        const ssize_t got = buffer != nullptr ? ::read(fd, buffer, kPiece) : -1;
        last = got == 0;
        ok = got >= 0 && XML_ParseBuffer(parser.get(), static_cast<int>(got), last ? 1 : 0) == XML_STATUS_OK;
    }
    ::close(fd);
    return ok;
}

XmlLibrary* LibraryNamed(std::string_view name) {
    for (XmlLibrary* library : XmlLibraries()) {
        if (library->Name() == name) return library;
    }
    return nullptr;
}

}  // namespace bench
