#pragma once
// Lays out a guide written in Markdown, with its pictures, as a PDF.
#include <QImage>
#include <QString>
#include <map>

// `markdown` refers to pictures as ![caption](picture:NAME). Returns false,
// saying why on stderr, when a picture is unknown or the file cannot be
// written.
bool WritePdfGuide(const QString& path, const QString& title, const QString& markdown,
                   const std::map<QString, QImage>& pictures);
