#include "encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>

#include "failure.h"
#include "text_position.h"

namespace kvz {
namespace {

// How the first bytes are laid out: the family decides how the declaration is read.
enum class Family { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

struct Start {
    Family family;
    std::size_t byte_order_mark;  // its length in bytes; 0 when there is none
};

bool starts_with(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

Start start_of(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (starts_with(bytes, "\x00\x00\xFE\xFF"sv)) return {Family::Utf32Be, 4};
    if (starts_with(bytes, "\xFF\xFE\x00\x00"sv)) return {Family::Utf32Le, 4};
    if (starts_with(bytes, "\xEF\xBB\xBF"sv)) return {Family::Utf8, 3};
    if (starts_with(bytes, "\xFE\xFF"sv)) return {Family::Utf16Be, 2};
    if (starts_with(bytes, "\xFF\xFE"sv)) return {Family::Utf16Le, 2};
    if (starts_with(bytes, "\x00\x00\x00\x3C"sv)) return {Family::Utf32Be, 0};
    if (starts_with(bytes, "\x3C\x00\x00\x00"sv)) return {Family::Utf32Le, 0};
    if (starts_with(bytes, "\x00\x3C\x00\x3F"sv)) return {Family::Utf16Be, 0};
    if (starts_with(bytes, "\x3C\x00\x3F\x00"sv)) return {Family::Utf16Le, 0};
    return {Family::Utf8, 0};
}

std::size_t unit_size(Family family) {
    switch (family) {
        case Family::Utf8: return 1;
        case Family::Utf16Le:
        case Family::Utf16Be: return 2;
        default: return 4;
    }
}

// The ASCII characters at the start of the text, as far as the end of an XML declaration: each
// unit of the family whose value is below 0x80, up to the first that is not.
std::string ascii_head(std::string_view text, Family family) {
    const std::size_t size = unit_size(family);
    const bool big_endian = family == Family::Utf16Be || family == Family::Utf32Be;
    std::string head;
    for (std::size_t at = 0; at + size <= text.size() && head.size() < 1024; at += size) {
        unsigned long value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(text[at + (big_endian ? i : size - 1 - i)]);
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

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The encoding named in the XML declaration at the start of head, if there is one. Its syntax
// is the parser's to check; this only finds the name.
std::optional<Declared> declared_encoding(std::string_view head) {
    if (!starts_with(head, "<?xml") || head.size() < 6 || !is_space(head[5])) return std::nullopt;
    const std::size_t end = head.find("?>");
    const std::string_view declaration = head.substr(0, end);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return std::nullopt;
    std::size_t at = key + 8;
    while (at < declaration.size() && is_space(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
    ++at;
    while (at < declaration.size() && is_space(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return std::nullopt;
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return Declared{std::string(declaration.substr(at + 1, close - at - 1)), at + 1};
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// [81] EncName: a Latin letter, then letters, digits, '.', '_' and '-'. Anything else (iconv's
// "//TRANSLIT" suffixes, say) is no encoding name.
bool is_encoding_name(std::string_view name) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.empty() || !letter(name[0])) return false;
    for (const char c : name) {
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
    }
    return true;
}

const char* family_name(Family family) {
    switch (family) {
        case Family::Utf8: return "UTF-8";
        case Family::Utf16Le: return "UTF-16LE";
        case Family::Utf16Be: return "UTF-16BE";
        case Family::Utf32Le: return "UTF-32LE";
        default: return "UTF-32BE";
    }
}

// Whether the declared name fits the family that the first bytes show.
bool fits(Family family, std::string_view name) {
    switch (family) {
        case Family::Utf16Le:
        case Family::Utf16Be:
            return same_name(name, "UTF-16") || same_name(name, family_name(family)) ||
                   same_name(name, "ISO-10646-UCS-2");
        case Family::Utf32Le:
        case Family::Utf32Be:
            return same_name(name, "UTF-32") || same_name(name, family_name(family)) ||
                   same_name(name, "ISO-10646-UCS-4");
        default:
            // Names of a multi-byte family on bytes that are ASCII-compatible contradict them.
            return !starts_with(name, "UTF-16") && !starts_with(name, "utf-16") &&
                   !starts_with(name, "UTF-32") && !starts_with(name, "utf-32") &&
                   !same_name(name, "ISO-10646-UCS-2") && !same_name(name, "ISO-10646-UCS-4");
    }
}

[[noreturn]] void fail_on_name(const char* file_name, std::string_view head, const Declared& declared,
                               const std::string& why) {
    const TextPosition at = position_in(head, declared.offset);
    fail_in_text(file_name, at.line, at.column, why);
}

struct IconvClose {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

// A converter from encoding to UTF-8; null when iconv does not know the encoding.
Converter to_utf8_from(const char* encoding) {
    iconv_t converter = iconv_open("UTF-8", encoding);
    // iconv_open's failure is the handle (iconv_t)-1.
    if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;  // NOLINT(performance-no-int-to-ptr)
    return Converter(converter);
}

// text converted from encoding to UTF-8 into storage; an invalid or truncated sequence is
// refused at the place of the character where it starts.
void convert(std::string_view text, const Converter& converter, const std::string& shown_name,
             std::string& storage, const char* file_name) {
    storage.resize(text.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    std::size_t done = 0;
    while (in_left > 0) {
        char* out = storage.data() + done;
        std::size_t out_left = storage.size() - done;
        const std::size_t result = iconv(converter.get(), &in, &in_left, &out, &out_left);
        done = storage.size() - out_left;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            storage.resize(storage.size() * 2);
            continue;
        }
        const TextPosition at = position_in(std::string_view(storage.data(), done), done);
        fail_in_text(file_name, at.line, at.column, "the bytes here are not valid " + shown_name);
    }
    storage.resize(done);
}

}  // namespace

Utf8Text to_utf8(std::string_view bytes, std::string& storage, const char* file_name) {
    const Start start = start_of(bytes);
    const std::string_view text = bytes.substr(start.byte_order_mark);
    const std::string head = ascii_head(text, start.family);
    const std::optional<Declared> declared = declared_encoding(head);
    if (declared) {
        if (!is_encoding_name(declared->name)) {
            fail_on_name(file_name, head, *declared, quoted(declared->name) + " is not an encoding name");
        }
        if (!fits(start.family, declared->name) ||
            (start.family == Family::Utf8 && start.byte_order_mark != 0 &&
             !same_name(declared->name, "UTF-8"))) {
            fail_on_name(file_name, head, *declared,
                         "unsupported encoding " + quoted(declared->name) + ": the file begins as " +
                             family_name(start.family));
        }
    }
    if (start.family != Family::Utf8) {
        const Converter converter = to_utf8_from(family_name(start.family));
        if (!converter) throw std::bad_alloc();  // glibc knows these: only memory can be short
        convert(text, converter, family_name(start.family), storage, file_name);
        return {storage, false};
    }
    if (!declared || same_name(declared->name, "UTF-8")) return {text, true};
    const Converter converter = to_utf8_from(declared->name.c_str());
    if (!converter)
        fail_on_name(file_name, head, *declared, "unsupported encoding " + quoted(declared->name));
    convert(text, converter, declared->name, storage, file_name);
    return {storage, false};
}

}  // namespace kvz
