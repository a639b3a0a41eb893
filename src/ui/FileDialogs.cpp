/*
 * Supplies the file chooser service: Qt's file dialogs by default, or a service installed with
 * SetFileDialogService, which FileDialogs returns while it is set.
 */
#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

class DesktopFileDialogs final : public FileDialogService {
public:
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suffix) override {
        QString path = QFileDialog::getSaveFileName(parent, caption, QString(), filter);
        // Adds the suffix only to a chosen name without one: "setup" becomes "setup.json" for
        // suffix json.
        if (!path.isEmpty() && !suffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + suffix;
        return path;
    }
    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
};

FileDialogService* g_override = nullptr;

}  // namespace

FileDialogService& FileDialogs() {
    static DesktopFileDialogs desktop;
    return g_override ? *g_override : desktop;
}

// The pointer is not owned and must stay valid while it is set.
void SetFileDialogService(FileDialogService* service) {
    g_override = service;
}
