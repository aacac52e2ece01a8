#include "order_document.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "file_bytes.h"

namespace bench {

namespace {

// The item's text with each run of digits replaced by one of the same width that varies with n
// (the first, the ID, is n itself), and n behind every text value without digits, so that no
// library gains from repeated strings.
std::string Numbered(const std::string& item, std::size_t n) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::string result;
    std::size_t run = 0;
    std::size_t textStart = std::string::npos;  // where the text after the last '>' began
    bool textHasDigits = false;
    for (std::size_t at = 0; at < item.size();) {
        if (digit(item[at])) {
            std::size_t width = 0;
            while (at + width < item.size() && digit(item[at + width])) ++width;
            std::size_t modulus = 1;
            for (std::size_t i = 0; i < width; ++i) modulus *= 10;
            const std::size_t number = run == 0 ? n : n * (7 + 6 * run) % modulus;
            char digits[32];
            std::snprintf(digits, sizeof digits, "%0*zu", static_cast<int>(width), number);
            result += digits;
            at += width;
            ++run;
            textHasDigits = true;
            continue;
        }
        if (item.compare(at, 2, "</") == 0 && textStart != std::string::npos && !textHasDigits &&
            result.find_first_not_of(" \n", textStart) != std::string::npos) {
            result += std::to_string(n);
        }
        if (item[at] == '>') {
            textStart = result.size() + 1;
            textHasDigits = false;
        }
        result += item[at++];
    }
    return result;
}

// The item as a document with the internal subset of WriteOrderDocument holds it: the
// description from the entity, the warehouse from the attribute default but every ninth, and an
// ID with spaces for its NMTOKEN type to take off.
std::string WithInternalSubset(std::string item, std::size_t n) {
    const auto replace = [&item](const std::string& from, const std::string& to) {
        const std::size_t at = item.find(from);
        if (at != std::string::npos) item.replace(at, from.size(), to);
    };
    replace("Production-Class Widget", "&widget;");
    replace("<ITEM ID=\"", "<ITEM ID=\" ");
    replace("\">\n", " \">\n");
    if (n % 9 != 0) {
        const std::size_t at = item.find(" warehouse=\"");
        if (at != std::string::npos) item.erase(at, item.find('"', at + 12) + 1 - at);
    }
    return item;
}

// The descriptions in CJK: the same text in characters outside ASCII.
std::string WithCjkText(std::string item) {
    const std::string latin = "Production-Class Widget";
    const std::size_t at = item.find(latin);
    if (at != std::string::npos) item.replace(at, latin.size(), "\u751F\u7523\u7D1A\u306E\u90E8\u54C1");
    return item;
}

std::string InForm(const std::string& item, std::size_t n, Form form) {
    switch (form) {
        case Form::kSubset: return WithInternalSubset(item, n);
        case Form::kCjk: return WithCjkText(item);
        case Form::kPlain:
        case Form::kComment: break;
    }
    return item;
}

constexpr const char* kInternalSubset =
    "<!DOCTYPE Order [\n"
    "  <!ENTITY widget \"Production-Class Widget\">\n"
    "  <!ATTLIST Part-number warehouse CDATA \"Warehouse11\">\n"
    "  <!ATTLIST ITEM ID NMTOKEN #REQUIRED>\n"
    "]>\n";

}  // namespace

const char* FormName(Form form) {
    switch (form) {
        case Form::kPlain: return "plain";
        case Form::kComment: return "comment";
        case Form::kCjk: return "cjk";
        case Form::kSubset: return "subset";
    }
    return "";
}

std::size_t WriteOrderDocument(const std::string& path, std::size_t items, Form form) {
    // Qarvex.xml as the write command saves it: its head, its first ITEM as the pattern of every
    // item, and its tail.
    const std::string order = FileBytes(QARVEX_ORDER_XML);
    const std::size_t first = order.find("  <ITEM ");
    const std::size_t second = order.find("  <ITEM ", first + 1);
    const std::size_t tail = order.rfind("</Order>");
    if (first == std::string::npos || second == std::string::npos || tail == std::string::npos) {
        throw std::runtime_error(std::string("no two ITEM groups in ") + QARVEX_ORDER_XML);
    }
    const std::string item = order.substr(first, second - first);

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::size_t head = order.find('\n') + 1;  // after the XML declaration
    out << order.substr(0, head);
    if (form == Form::kSubset) out << kInternalSubset;
    out << order.substr(head, first - head);
    for (std::size_t n = 1; n <= items; ++n) out << InForm(Numbered(item, n), n, form);
    out << order.substr(tail);
    if (form == Form::kComment)
        out << "<!-- the order as the bench writes it, with a comment after the root -->\n";
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

}  // namespace bench
