#pragma once
// What a run of the window shows and logs: the lines a read of the order document adds to Text6,
// and the lines of the log.

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <string>

#include "fixtures.h"
#include "qstring_printer.h"

// The 14 lines that a read of OrderXml() shows in Text6 under its heading, each after its CR LF.
inline QString OrderValueLines() {
    QString lines;
    for (const std::string& line : TestFileLines("fixtures/order_values.txt")) {
        lines += QStringLiteral("\r\n") + QString::fromStdString(line);
    }
    return lines;
}

// The lines of the log file at path, each without its LF; an empty line stays a line.
inline QStringList LogLines(const QString& path) {
    QFile log(path);
    EXPECT_TRUE(log.open(QIODevice::ReadOnly)) << path.toStdString();
    QString text = QString::fromUtf8(log.readAll());
    if (text.isEmpty()) return {};
    if (text.endsWith(u'\n')) text.chop(1);
    return text.split(u'\n');
}
