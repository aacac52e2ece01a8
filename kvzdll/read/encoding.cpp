#include "encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include "failure.h"
#include "not_well_formed.h"
#include "xml_characters.h"
#include "xml_declaration.h"

namespace kvzdll {
namespace {

// How the first bytes are laid out: the family decides how the declaration is read.
enum class Family { kUtf8, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be };

struct Start {
    Family family;
    std::size_t byteOrderMark;  // its length in bytes; 0 when there is none
};

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

Start StartOf(std::string_view bytes) {
    using namespace std::string_view_literals;
    // Most files start "<?" or "<" and a name: UTF-8 with no mark, told by two bytes where the
    // forms below would each be compared.
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] != '\0') return {Family::kUtf8, 0};
    if (StartsWith(bytes, "\x00\x00\xFE\xFF"sv)) return {Family::kUtf32Be, 4};
    if (StartsWith(bytes, "\xFF\xFE\x00\x00"sv)) return {Family::kUtf32Le, 4};
    if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return {Family::kUtf8, 3};
    if (StartsWith(bytes, "\xFE\xFF"sv)) return {Family::kUtf16Be, 2};
    if (StartsWith(bytes, "\xFF\xFE"sv)) return {Family::kUtf16Le, 2};
    if (StartsWith(bytes, "\x00\x00\x00\x3C"sv)) return {Family::kUtf32Be, 0};
    if (StartsWith(bytes, "\x3C\x00\x00\x00"sv)) return {Family::kUtf32Le, 0};
    if (StartsWith(bytes, "\x00\x3C\x00\x3F"sv)) return {Family::kUtf16Be, 0};
    if (StartsWith(bytes, "\x3C\x00\x3F\x00"sv)) return {Family::kUtf16Le, 0};
    return {Family::kUtf8, 0};
}

std::size_t UnitSize(Family family) {
    switch (family) {
        case Family::kUtf8: return 1;
        case Family::kUtf16Le:
        case Family::kUtf16Be: return 2;
        default: return 4;
    }
}

// The ASCII characters at the start of the text, as far as the end of an XML declaration: each
// unit of the family whose value is below 0x80, up to the first that is not. Each is one byte
// of the text once converted to UTF-8, so a place in it is a place in that text.
std::string AsciiHead(std::string_view text, Family family) {
    const std::size_t size = UnitSize(family);
    const bool bigEndian = family == Family::kUtf16Be || family == Family::kUtf32Be;
    std::string head;
    for (std::size_t at = 0; at + size <= text.size(); at += size) {
        unsigned long value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(text[at + (bigEndian ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        if (value == 0 || value >= 0x80) break;
        head += static_cast<char>(value);
        if (head.ends_with("?>")) break;
    }
    return head;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const char* FamilyName(Family family) {
    switch (family) {
        case Family::kUtf8: return "UTF-8";
        case Family::kUtf16Le: return "UTF-16LE";
        case Family::kUtf16Be: return "UTF-16BE";
        case Family::kUtf32Le: return "UTF-32LE";
        default: return "UTF-32BE";
    }
}

// Whether the declared name fits the family that the first bytes show.
bool Fits(Family family, std::string_view name) {
    switch (family) {
        case Family::kUtf16Le:
        case Family::kUtf16Be:
            return SameName(name, "UTF-16") || SameName(name, FamilyName(family)) ||
                   SameName(name, "ISO-10646-UCS-2");
        case Family::kUtf32Le:
        case Family::kUtf32Be:
            return SameName(name, "UTF-32") || SameName(name, FamilyName(family)) ||
                   SameName(name, "ISO-10646-UCS-4");
        default:
            // Names of a multi-byte family on bytes that are ASCII-compatible contradict them.
            return !StartsWith(name, "UTF-16") && !StartsWith(name, "utf-16") &&
                   !StartsWith(name, "UTF-32") && !StartsWith(name, "utf-32") &&
                   !SameName(name, "ISO-10646-UCS-2") && !SameName(name, "ISO-10646-UCS-4");
    }
}

struct IconvClose {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

// A converter from encoding to UTF-8; null when iconv does not know the encoding.
Converter ToUtf8From(const char* encoding) {
    iconv_t converter = iconv_open("UTF-8", encoding);
    // iconv_open's failure is the handle (iconv_t)-1.
    if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;  // NOLINT(performance-no-int-to-ptr)
    return Converter(converter);
}

// text converted from encoding to UTF-8 into a block of its own, with a NUL after it; an
// invalid or truncated sequence is refused at the place of the character where it starts.
DecodedText Convert(std::string_view text, const Converter& converter, std::string_view shownName,
                    const char* fileName) {
    std::size_t capacity = text.size() * 3 / 2 + 16;
    Block block(static_cast<char*>(std::malloc(capacity)));
    if (!block) throw std::bad_alloc();
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t done = 0;
    while (inLeft > 0) {
        char* out = block.get() + done;
        std::size_t outLeft = capacity - 1 - done;
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        done = capacity - 1 - outLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            capacity *= 2;
            char* larger = static_cast<char*>(std::realloc(block.get(), capacity));
            if (larger == nullptr) throw std::bad_alloc();
            (void)block.release();
            block.reset(larger);
            continue;
        }
        block.get()[done] = '\0';
        FailOnRule(fileName, std::string_view(block.get(), done),
                   NotWellFormed{block.get() + done, Rule::kEncoding,
                                 "the bytes here are not valid " + std::string(shownName)});
    }
    char* converted = block.get();
    converted[done] = '\0';
    return {std::move(block), converted, NormalizeLineEnds(converted, done), false, 0};
}

}  // namespace

std::size_t NormalizeLineEnds(char* text, std::size_t size) {
    char* from = static_cast<char*>(std::memchr(text, '\r', size));
    if (from == nullptr) return size;
    char* const end = text + size;
    char* to = from;
    while (from < end) {
        char* cr = static_cast<char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
        if (cr == nullptr) cr = end;
        std::memmove(to, from, static_cast<std::size_t>(cr - from));
        to += cr - from;
        if (cr == end) break;
        *to++ = '\n';
        from = cr + 1;
        if (from < end && *from == '\n') ++from;
    }
    *to = '\0';
    return static_cast<std::size_t>(to - text);
}

DecodedText Decode(FileContents contents, const char* fileName) {
    const Start start = StartOf(std::string_view(contents.bytes.get(), contents.size));
    char* const text = contents.bytes.get() + start.byteOrderMark;
    std::size_t size = contents.size - start.byteOrderMark;
    // The declaration is read where it stands when the file is UTF-8, else from its ASCII
    // characters; either way by the one parser of declarations, on text with its line ends
    // normalised as the reader will see it.
    std::string head;
    if (start.family == Family::kUtf8) {
        size = NormalizeLineEnds(text, size);
    } else {
        head = AsciiHead(std::string_view(text, size), start.family);
        head.resize(NormalizeLineEnds(head.data(), head.size()));
    }
    const std::string_view declared = start.family == Family::kUtf8 ? std::string_view(text, size) : head;
    XmlDeclaration declaration;
    std::size_t declarationLength = 0;
    try {
        if (OpensXmlDeclaration(declared.data(), declared.data() + declared.size())) {
            declarationLength = static_cast<std::size_t>(
                ReadXmlDeclaration(declared.data(), declared.data() + declared.size(), declaration) -
                declared.data());
        }
        const std::optional<std::string_view> name = declaration.encoding;
        if (start.family != Family::kUtf8 && start.byteOrderMark == 0 && !name) {
            // 4.3.3: only UTF-8 may go without both.
            Refuse(declared.data(), Rule::kEncoding,
                   std::string("the file is ") + FamilyName(start.family) +
                       " with neither a byte order mark nor an encoding declaration");
        }
        if (name && (!Fits(start.family, *name) || (start.family == Family::kUtf8 &&
                                                    start.byteOrderMark != 0 && !SameName(*name, "UTF-8")))) {
            Refuse(declaration.encodingAt, Rule::kEncoding,
                   "the encoding " + Quoted(*name) + " contradicts the file, which begins as " +
                       FamilyName(start.family));
        }
    } catch (const NotWellFormed& error) {
        FailOnRule(fileName, declared, error);
    }
    if (start.family != Family::kUtf8) {
        const Converter converter = ToUtf8From(FamilyName(start.family));
        if (!converter) throw std::bad_alloc();  // glibc knows these: only memory can be short
        DecodedText decoded =
            Convert(std::string_view(text, size), converter, FamilyName(start.family), fileName);
        decoded.standalone = declaration.standalone;
        decoded.declarationLength = declarationLength;
        return decoded;
    }
    if (!declaration.encoding || SameName(*declaration.encoding, "UTF-8")) {
        return {std::move(contents.bytes), text, size, declaration.standalone, declarationLength};
    }
    const std::string name(*declaration.encoding);
    const Converter converter = ToUtf8From(name.c_str());
    if (!converter) {
        FailOnRule(
            fileName, declared,
            NotWellFormed{declaration.encodingAt, Rule::kEncoding, "unsupported encoding " + Quoted(name)});
    }
    DecodedText decoded = Convert(std::string_view(text, size), converter, name, fileName);
    decoded.standalone = declaration.standalone;
    decoded.declarationLength = declarationLength;
    return decoded;
}

}  // namespace kvzdll
