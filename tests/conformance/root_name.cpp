#include "root_name.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "file_bytes.h"

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// bytes in encoding, as UTF-8; the bytes as they are when iconv does not know the encoding.
std::string Utf8(const std::string& bytes, const std::string& encoding) {
    const iconv_t converter = ::iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) return bytes;
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    // A mistake further on does not matter: what was converted up to it is kept.
    ::iconv(converter, &in, &inLeft, &to, &outLeft);
    ::iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

std::string DeclaredEncoding(std::string_view text) {
    if (!StartsWith(text, "<?xml")) return "";
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return "";
    const std::size_t open = declaration.find_first_of("\"'", key);
    if (open == std::string_view::npos) return "";
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return "";
    return std::string(declaration.substr(open + 1, close - open - 1));
}

std::string Decoded(const std::string& bytes) {
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    if (StartsWith(bytes, "\xFE\xFF")) return Utf8(bytes.substr(2), "UTF-16BE");
    if (StartsWith(bytes, "\xFF\xFE")) return Utf8(bytes.substr(2), "UTF-16LE");
    if (StartsWith(bytes, std::string_view("\0<\0?", 4))) return Utf8(bytes, "UTF-16BE");
    if (StartsWith(bytes, std::string_view("<\0?\0", 4))) return Utf8(bytes, "UTF-16LE");
    const std::string encoding = DeclaredEncoding(bytes);
    return encoding.empty() ? bytes : Utf8(bytes, encoding);
}

// The position after the first end, or the end of text.
std::size_t After(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// The position after a document type declaration at from: quoted literals, comments and PIs of
// the internal subset may hold '>' and ']'.
std::size_t AfterDoctype(std::string_view text, std::size_t at) {
    bool subset = false;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            at = After(text, at + 1, std::string_view(&c, 1));
        } else if (subset && StartsWith(text.substr(at), "<!--")) {
            at = After(text, at + 4, "-->");
        } else if (subset && StartsWith(text.substr(at), "<?")) {
            at = After(text, at + 2, "?>");
        } else if (c == '[') {
            subset = true;
            ++at;
        } else if (c == ']') {
            subset = false;
            ++at;
        } else if (c == '>' && !subset) {
            return at + 1;
        } else {
            ++at;
        }
    }
    return at;
}

bool EndsName(char c) { return std::strchr(" \t\r\n/>=<\"'", c) != nullptr; }

std::string NameAt(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && !EndsName(text[end])) ++end;
    return std::string(text.substr(at + 1, end - at - 1));
}

// The first start tag after the prolog's declarations, comments and PIs.
std::string AfterProlog(std::string_view view) {
    std::size_t at = 0;
    while ((at = view.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = view.substr(at);
        if (StartsWith(rest, "<?")) {
            at = After(view, at + 2, "?>");
        } else if (StartsWith(rest, "<!--")) {
            at = After(view, at + 4, "-->");
        } else if (StartsWith(rest, "<![CDATA[")) {
            at = After(view, at + 9, "]]>");
        } else if (StartsWith(rest, "<!DOCTYPE")) {
            at = AfterDoctype(view, at + 9);
        } else if (StartsWith(rest, "<!") || StartsWith(rest, "</")) {
            at = After(view, at + 2, ">");
        } else {
            return NameAt(view, at);
        }
    }
    return "";
}

// The first '<' that opens no declaration, PI or end tag, for a prolog broken so badly (an
// unclosed declaration, an encoding that the bytes do not have) that it swallows the rest.
std::string Anywhere(std::string_view bytes) {
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
        if (at + 1 < bytes.size() && std::strchr("!?/", bytes[at + 1]) == nullptr) return NameAt(bytes, at);
    }
    return "";
}

}  // namespace

std::string FirstStartTagName(const std::filesystem::path& file) {
    const std::string bytes = FileBytes(file);
    const std::string name = AfterProlog(Decoded(bytes));
    return name.empty() ? Anywhere(bytes) : name;
}
