#include "bench/order_document.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace bench {

std::size_t write_order_document(const std::string& path, std::size_t items, bool internal_subset) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", file);
    if (internal_subset) {
        std::fputs(
            "<!DOCTYPE Order [\n"
            "  <!ENTITY widget \"Production-Class Widget\">\n"
            "  <!ATTLIST Part-number warehouse CDATA \"Warehouse11\">\n"
            "  <!ATTLIST ITEM ID NMTOKEN #REQUIRED>\n"
            "]>\n",
            file);
    }
    std::fputs(
        "<Order number=\"1234\">\n"
        "  <Date>2000/1/1</Date>\n"
        "  <Customer ID=\"1234A\">Acme Ltd</Customer>\n",
        file);
    // The values vary from item to item, so that no library gains from repeated strings.
    for (std::size_t n = 1; n <= items && internal_subset; ++n) {
        std::fprintf(file,
                     "  <ITEM ID=\" %02zu \">\n"
                     "    <Part-number%s>E%02zu-%02zu%c</Part-number>\n"
                     "    <Description>&widget; %c%zu</Description>\n"
                     "    <Quantity>%zu</Quantity>\n"
                     "  </ITEM>\n",
                     n, n % 9 == 0 ? " warehouse=\"Warehouse12\"" : "", 10 + n % 90, 10 + n * 7 % 90,
                     static_cast<int>('A' + n % 26), static_cast<int>('A' + n * 11 % 26), n,
                     1 + n * 13 % 100);
    }
    for (std::size_t n = 1; n <= items && !internal_subset; ++n) {
        std::fprintf(file,
                     "  <ITEM ID=\"%02zu\">\n"
                     "    <Part-number warehouse=\"Warehouse%zu\">E%02zu-%02zu%c</Part-number>\n"
                     "    <Description>Production-Class Widget %c%zu</Description>\n"
                     "    <Quantity>%zu</Quantity>\n"
                     "  </ITEM>\n",
                     n, 10 + n % 8, 10 + n % 90, 10 + n * 7 % 90, static_cast<int>('A' + n % 26),
                     static_cast<int>('A' + n * 11 % 26), n, 1 + n * 13 % 100);
    }
    std::fputs("</Order>\n", file);
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed) throw std::runtime_error("cannot write " + path);
    return static_cast<std::size_t>(std::filesystem::file_size(path));
}

}  // namespace bench
