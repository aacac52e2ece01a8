#pragma once
// The files of a run with the real libraries: the order document as the write command saves it
// (order_xml.h), what the read command shows of it, and the lines of the log.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>

#include "order_xml.h"
#include "qstring_printer.h"

// The 14 lines that a read of kOrderXml shows in Text6 under its heading, each after its CR LF.
inline const QString kOrderValueLines = QStringLiteral(
    "\r\nOrder number    = 1234"
    "\r\n  Date          = 2000/1/1"
    "\r\n  Customer      = Acme Ltd"
    "\r\n  Customer ID   = 1234A"
    "\r\n  ITEM ID       = 01"
    "\r\n    Part-number = E16-25A"
    "\r\n     warehouse  = Warehouse11"
    "\r\n    Description = Production-Class Widget A"
    "\r\n    Quantity    = 16"
    "\r\n  ITEM ID       = 02"
    "\r\n    Part-number = E23-45B"
    "\r\n     warehouse  = Warehouse11"
    "\r\n    Description = Production-Class Widget B"
    "\r\n    Quantity    = 12");

// The lines of the log file at path, each without its LF; an empty line stays a line.
inline QStringList logLines(const QString& path) {
    QFile log(path);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(log.readAll());
    if (text.isEmpty()) return {};
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}
