#pragma once
// The order document as the write command saves it: the bytes that the library's own tests and
// the tests of the whole program compare against.

#include <string_view>

// Qarvex.xml after a write, byte for byte.
inline constexpr std::string_view kOrderXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Order number=\"1234\">\n"
    "  <Date>2000/1/1</Date>\n"
    "  <Customer ID=\"1234A\">Acme Ltd</Customer>\n"
    "  <ITEM ID=\"01\">\n"
    "    <Part-number warehouse=\"Warehouse11\">E16-25A</Part-number>\n"
    "    <Description>Production-Class Widget A</Description>\n"
    "    <Quantity>16</Quantity>\n"
    "  </ITEM>\n"
    "  <ITEM ID=\"02\">\n"
    "    <Part-number warehouse=\"Warehouse11\">E23-45B</Part-number>\n"
    "    <Description>Production-Class Widget B</Description>\n"
    "    <Quantity>12</Quantity>\n"
    "  </ITEM>\n"
    "</Order>\n";
