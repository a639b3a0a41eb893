#pragma once
// Pictures the program saves (the trend's PNG, the window grab), written
// under the same rule as every other file it writes (see
// platform/TextFile.h): whole or not at all, regular files only.
#include <QString>
#include <string>

class QPixmap;

// `format` as Qt names it ("PNG"); none: from the path's ending. False with
// the reason in `error`.
bool WriteImageFile(const QPixmap& picture, const QString& path, std::string& error,
                    const char* format = nullptr);
