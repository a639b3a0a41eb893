#pragma once
// Reading back a report the program wrote: its pages, counted in the PDF.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <string>

#include "platform/TextFile.h"

namespace apptest {

inline int PagesOf(const std::string& path) {
    std::string pdf, error;
    EXPECT_TRUE(vantrel::ReadTextFile(path, pdf, error)) << error;
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b"));
    return static_cast<int>(
        QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size())).count(page));
}

}  // namespace apptest
