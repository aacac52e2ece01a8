#include "encoding.h"

#include <iconv.h>

#include <array>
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
#include "text_scan.h"
#include "xml_characters.h"
#include "xml_declaration.h"

namespace kvzdll {
namespace {

// How the first bytes are laid out: the family decides how the declaration is read. kUtf8 is
// any encoding that keeps ASCII where it is; kEbcdic any code page of EBCDIC.
enum class Family { kUtf8, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be, kEbcdic };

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
    if (StartsWith(bytes, "\x4C\x6F\xA7\x94"sv)) return {Family::kEbcdic, 0};
    return {Family::kUtf8, 0};
}

std::size_t UnitSize(Family family) {
    switch (family) {
        case Family::kUtf8:
        case Family::kEbcdic: return 1;
        case Family::kUtf16Le:
        case Family::kUtf16Be: return 2;
        default: return 4;
    }
}

// What the bytes of EBCDIC mean that every code page of it gives the same characters, the ones
// an XML declaration is written in (Appendix F); 0 for the others.
constexpr std::array<char, 256> kEbcdicInvariants = [] {
    std::array<char, 256> table{};
    const auto run = [&table](int from, const char* characters) {
        for (int at = from; *characters != '\0'; ++at, ++characters) table[at] = *characters;
    };
    run(0x81, "abcdefghi");
    run(0x91, "jklmnopqr");
    run(0xA2, "stuvwxyz");
    run(0xC1, "ABCDEFGHI");
    run(0xD1, "JKLMNOPQR");
    run(0xE2, "STUVWXYZ");
    run(0xF0, "0123456789");
    run(0x4B, ".<(+");
    run(0x6D, "_>?");
    run(0x7A, ":#@'=\"");
    table[0x05] = '\t';
    table[0x0D] = '\r';
    table[0x25] = '\n';
    table[0x40] = ' ';
    table[0x60] = '-';
    table[0x61] = '/';
    return table;
}();

// The character of one unit of the family: a code point, or an EBCDIC byte's invariant.
unsigned long UnitValue(std::string_view unit, Family family) {
    if (family == Family::kEbcdic)
        return static_cast<unsigned char>(kEbcdicInvariants[static_cast<unsigned char>(unit[0])]);
    const bool bigEndian = family == Family::kUtf16Be || family == Family::kUtf32Be;
    unsigned long value = 0;
    for (std::size_t i = 0; i < unit.size(); ++i) {
        value = (value << 8) | static_cast<unsigned char>(unit[bigEndian ? i : unit.size() - 1 - i]);
    }
    return value;
}

// The length, in characters, of the XML declaration at the start of a text of size units, in
// ASCII, as far as its '>': each unit whose character (characterAt) is ASCII, up to the first
// that is not; 0 when the text does not start with "<?xml". Each is one byte of the text once
// converted to UTF-8, so a place in it is a place in that text.
template <typename CharacterAt>
std::size_t AsciiHeadLength(std::size_t size, CharacterAt characterAt) {
    constexpr std::string_view kOpening = "<?xml";
    std::size_t length = 0;
    for (; length < kOpening.size(); ++length) {
        if (length == size) return length;
        if (characterAt(length) != static_cast<unsigned char>(kOpening[length])) return 0;
    }
    while (length < size) {
        const unsigned long value = characterAt(length);
        if (value - 1 >= 0x7F) break;  // NUL, or no ASCII
        ++length;
        if (value == '>') break;
    }
    return length;
}

// That declaration's characters: UTF-8's are the text's own bytes, left where they are; the other
// families' are put into converted.
std::string_view AsciiHead(std::string_view text, Family family, std::string& converted) {
    if (family == Family::kUtf8) {
        return text.substr(0, AsciiHeadLength(text.size(), [&](std::size_t at) {
                               return static_cast<unsigned char>(text[at]);
                           }));
    }
    const std::size_t unit = UnitSize(family);
    const auto characterAt = [&](std::size_t at) { return UnitValue(text.substr(at * unit, unit), family); };
    converted.resize(AsciiHeadLength(text.size() / unit, characterAt));
    for (std::size_t at = 0; at < converted.size(); ++at) converted[at] = static_cast<char>(characterAt(at));
    return converted;
}

// written with its line ends normalised as the reader will see them: in normalized when it has a
// CR, else written itself.
std::string_view LineEndsNormalized(std::string_view written, std::string& normalized) {
    if (written.find('\r') == std::string_view::npos) return written;
    normalized.assign(written);
    normalized.resize(NormalizeLineEnds(normalized.data(), normalized.size()));
    return normalized;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Most names are written as they are compared: the case is looked at where a byte differs.
        if (a[i] != b[i] && lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

const char* FamilyName(Family family) {
    switch (family) {
        case Family::kUtf8: return "UTF-8";
        case Family::kUtf16Le: return "UTF-16LE";
        case Family::kUtf16Be: return "UTF-16BE";
        case Family::kUtf32Le: return "UTF-32LE";
        case Family::kUtf32Be: return "UTF-32BE";
        default: return "EBCDIC";
    }
}

// Whether the family's own converter reads the text (the families of 16 and 32 bits), rather
// than the one of the encoding declared.
bool ReadAsFamily(Family family) { return family != Family::kUtf8 && family != Family::kEbcdic; }

// Whether the declared name fits a family of 16 or 32 bits that the first bytes show.
bool Fits(Family family, std::string_view name) {
    switch (family) {
        case Family::kUtf16Le:
        case Family::kUtf16Be:
            return SameName(name, "UTF-16") || SameName(name, FamilyName(family)) ||
                   SameName(name, "ISO-10646-UCS-2");
        default:
            return SameName(name, "UTF-32") || SameName(name, FamilyName(family)) ||
                   SameName(name, "ISO-10646-UCS-4");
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

[[noreturn]] void Contradiction(const XmlDeclaration& declaration, Family family) {
    Refuse(declaration.encodingAt, Rule::kEncoding,
           "the encoding " + Quoted(*declaration.encoding) + " contradicts the file, which begins as " +
               FamilyName(family));
}

// Whether bytes, converted to UTF-8 by converter, are ascii; the converter is left in its
// initial state.
bool ReadsAlike(const Converter& converter, std::string_view bytes, std::string_view ascii) {
    std::string out(ascii.size() + 1, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter.get(), &in, &inLeft, &to, &outLeft);
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    return result != static_cast<std::size_t>(-1) && inLeft == 0 &&
           std::string_view(out.data(), out.size() - outLeft) == ascii;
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
    const std::size_t size = contents.size - start.byteOrderMark;
    // The declaration is read from its ASCII characters by the one parser of declarations, on
    // them with their line ends normalised as the reader will see them.
    std::string converted;
    const std::string_view written = AsciiHead(std::string_view(text, size), start.family, converted);
    std::string normalized;
    const std::string_view head = LineEndsNormalized(written, normalized);
    XmlDeclaration declaration;
    std::size_t declarationLength = 0;
    try {
        if (OpensXmlDeclaration(head.data(), head.data() + head.size())) {
            declarationLength = static_cast<std::size_t>(
                ReadXmlDeclaration(head.data(), head.data() + head.size(), declaration) - head.data());
        }
        const std::optional<std::string_view> name = declaration.encoding;
        if (start.family != Family::kUtf8 && start.byteOrderMark == 0 && !name) {
            // 4.3.3: only UTF-8 may go without both.
            Refuse(head.data(), Rule::kEncoding,
                   std::string("the file is ") + FamilyName(start.family) +
                       " with neither a byte order mark nor an encoding declaration");
        }
        if (name && (ReadAsFamily(start.family) ? !Fits(start.family, *name)
                                                : start.byteOrderMark != 0 && !SameName(*name, "UTF-8"))) {
            Contradiction(declaration, start.family);
        }
    } catch (const NotWellFormed& error) {
        FailOnRule(fileName, head, ToldFault(head, error));
    }
    const auto finish = [&](DecodedText decoded) {
        decoded.standalone = declaration.standalone;
        decoded.declarationLength = declarationLength;
        return decoded;
    };
    if (ReadAsFamily(start.family)) {
        const Converter converter = ToUtf8From(FamilyName(start.family));
        if (!converter) throw std::bad_alloc();  // glibc knows these: only memory can be short
        return finish(Convert(std::string_view(text, size), converter, FamilyName(start.family), fileName));
    }
    if (start.family == Family::kUtf8 &&
        (!declaration.encoding || SameName(*declaration.encoding, "UTF-8"))) {
        return finish({std::move(contents.bytes), text, NormalizeLineEnds(text, size), false, 0});
    }
    const std::string name(*declaration.encoding);
    const Converter converter = ToUtf8From(name.c_str());
    try {
        if (!converter)
            Refuse(declaration.encodingAt, Rule::kEncoding, "unsupported encoding " + Quoted(name));
        // 4.3.3: the declaration must read the same in the encoding it names.
        if (!ReadsAlike(converter, std::string_view(text, written.size()), written))
            Contradiction(declaration, start.family);
    } catch (const NotWellFormed& error) {
        FailOnRule(fileName, head, ToldFault(head, error));
    }
    return finish(Convert(std::string_view(text, size), converter, name, fileName));
}

}  // namespace kvzdll
