#include "root_name.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "file_bytes.h"

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// bytes in encoding, as UTF-8; the bytes as they are when iconv does not know the encoding.
std::string utf8(const std::string& bytes, const std::string& encoding) {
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

std::string declaredEncoding(std::string_view text) {
    if (!startsWith(text, "<?xml")) return "";
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) return "";
    const std::size_t open = declaration.find_first_of("\"'", key);
    if (open == std::string_view::npos) return "";
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return "";
    return std::string(declaration.substr(open + 1, close - open - 1));
}

std::string decoded(const std::string& bytes) {
    if (startsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    if (startsWith(bytes, "\xFE\xFF")) return utf8(bytes.substr(2), "UTF-16BE");
    if (startsWith(bytes, "\xFF\xFE")) return utf8(bytes.substr(2), "UTF-16LE");
    if (startsWith(bytes, std::string_view("\0<\0?", 4))) return utf8(bytes, "UTF-16BE");
    if (startsWith(bytes, std::string_view("<\0?\0", 4))) return utf8(bytes, "UTF-16LE");
    const std::string encoding = declaredEncoding(bytes);
    return encoding.empty() ? bytes : utf8(bytes, encoding);
}

// The position after the first end, or the end of text.
std::size_t after(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

// The position after a document type declaration at from: quoted literals, comments and PIs of
// the internal subset may hold '>' and ']'.
std::size_t afterDoctype(std::string_view text, std::size_t at) {
    bool subset = false;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            at = after(text, at + 1, std::string_view(&c, 1));
        } else if (subset && startsWith(text.substr(at), "<!--")) {
            at = after(text, at + 4, "-->");
        } else if (subset && startsWith(text.substr(at), "<?")) {
            at = after(text, at + 2, "?>");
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

bool endsName(char c) { return std::strchr(" \t\r\n/>=<\"'", c) != nullptr; }

std::string nameAt(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && !endsName(text[end])) ++end;
    return std::string(text.substr(at + 1, end - at - 1));
}

// The first start tag after the prolog's declarations, comments and PIs.
std::string afterProlog(std::string_view view) {
    std::size_t at = 0;
    while ((at = view.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = view.substr(at);
        if (startsWith(rest, "<?")) {
            at = after(view, at + 2, "?>");
        } else if (startsWith(rest, "<!--")) {
            at = after(view, at + 4, "-->");
        } else if (startsWith(rest, "<![CDATA[")) {
            at = after(view, at + 9, "]]>");
        } else if (startsWith(rest, "<!DOCTYPE")) {
            at = afterDoctype(view, at + 9);
        } else if (startsWith(rest, "<!") || startsWith(rest, "</")) {
            at = after(view, at + 2, ">");
        } else {
            return nameAt(view, at);
        }
    }
    return "";
}

// The first '<' that opens no declaration, PI or end tag, for a prolog broken so badly (an
// unclosed declaration, an encoding that the bytes do not have) that it swallows the rest.
std::string anywhere(std::string_view bytes) {
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
        if (at + 1 < bytes.size() && std::strchr("!?/", bytes[at + 1]) == nullptr) return nameAt(bytes, at);
    }
    return "";
}

}  // namespace

std::string firstStartTagName(const std::filesystem::path& file) {
    const std::string bytes = fileBytes(file);
    const std::string name = afterProlog(decoded(bytes));
    return name.empty() ? anywhere(bytes) : name;
}
