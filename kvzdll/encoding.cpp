#include "encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

#include "failure.h"
#include "text_position.h"
#include "xml_names.h"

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
// unit of the family whose value is below 0x80, up to the first that is not.
std::string AsciiHead(std::string_view text, Family family) {
    const std::size_t size = UnitSize(family);
    const bool bigEndian = family == Family::kUtf16Be || family == Family::kUtf32Be;
    std::string head;
    for (std::size_t at = 0; at + size <= text.size() && head.size() < 1024; at += size) {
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

struct Declared {
    std::string name;
    std::size_t offset;  // of the name, in characters from the start of the text
};

// The encoding named in the XML declaration at the start of head, if there is one. Its syntax
// is the parser's to check; this only finds the name.
std::optional<Declared> DeclaredEncoding(std::string_view head) {
    if (!StartsWith(head, "<?xml") || head.size() < 6 || !IsXmlSpace(head[5])) return std::nullopt;
    const std::size_t end = head.find("?>");
    const std::string_view declaration = head.substr(0, end);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return std::nullopt;
    std::size_t at = key + 8;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
    ++at;
    while (at < declaration.size() && IsXmlSpace(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::nullopt;
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return Declared{std::string(declaration.substr(at + 1, close - at - 1)), at + 1};
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// [81] EncName: a Latin letter, then letters, digits, '.', '_' and '-'. Anything else (iconv's
// "//TRANSLIT" suffixes, say) is no encoding name.
bool IsEncodingName(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.empty() || !letter(name[0])) return false;
    for (const char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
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

[[noreturn]] void FailOnName(const char* fileName, std::string_view head, const Declared& declared,
                             const std::string& why) {
    const TextPosition at = PositionIn(head, declared.offset);
    FailInText(fileName, at.line, at.column, why);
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

// text converted from encoding to UTF-8 into storage; an invalid or truncated sequence is
// refused at the place of the character where it starts.
void Convert(std::string_view text, const Converter& converter, const std::string& shownName,
             std::string& storage, const char* fileName) {
    storage.resize(text.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t done = 0;
    while (inLeft > 0) {
        char* out = storage.data() + done;
        std::size_t outLeft = storage.size() - done;
        const std::size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        done = storage.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            storage.resize(storage.size() * 2);
            continue;
        }
        const TextPosition at = PositionIn(std::string_view(storage.data(), done), done);
        FailInText(fileName, at.line, at.column, "the bytes here are not valid " + shownName);
    }
    storage.resize(done);
}

}  // namespace

Utf8Text ToUtf8(std::string_view bytes, std::string& storage, const char* fileName) {
    const Start start = StartOf(bytes);
    const std::string_view text = bytes.substr(start.byteOrderMark);
    const std::string head = AsciiHead(text, start.family);
    const std::optional<Declared> declared = DeclaredEncoding(head);
    if (declared) {
        if (!IsEncodingName(declared->name)) {
            FailOnName(fileName, head, *declared, Quoted(declared->name) + " is not an encoding name");
        }
        if (!Fits(start.family, declared->name) ||
            (start.family == Family::kUtf8 && start.byteOrderMark != 0 &&
             !SameName(declared->name, "UTF-8"))) {
            FailOnName(fileName, head, *declared,
                       "unsupported encoding " + Quoted(declared->name) + ": the file begins as " +
                           FamilyName(start.family));
        }
    }
    if (start.family != Family::kUtf8) {
        const Converter converter = ToUtf8From(FamilyName(start.family));
        if (!converter) throw std::bad_alloc();  // glibc knows these: only memory can be short
        Convert(text, converter, FamilyName(start.family), storage, fileName);
        return {storage, false};
    }
    if (!declared || SameName(declared->name, "UTF-8")) return {text, true};
    const Converter converter = ToUtf8From(declared->name.c_str());
    if (!converter) FailOnName(fileName, head, *declared, "unsupported encoding " + Quoted(declared->name));
    Convert(text, converter, declared->name, storage, fileName);
    return {storage, false};
}

}  // namespace kvzdll
