#pragma once
// File choosers go through one service: the desktop's file dialog in the
// program, a script of paths in tests.
#include <QString>
#include <deque>
#include <vector>

class QWidget;

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The path chosen; empty when the user cancelled. `filter` as Qt's file
    // dialogs take it ("Settings files (*.json)"); `suffix` is added to a
    // name typed without one.
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suffix) = 0;
    virtual QString OpenFileName(QWidget* parent, const QString& caption,
                                 const QString& filter) = 0;
};

FileDialogService& FileDialogs();
// Replaces the service (tests); null puts the real one back.
void SetFileDialogService(FileDialogService* service);

// Answers from a script, in order; an empty script cancels.
class ScriptedFileDialogService : public FileDialogService {
public:
    std::deque<QString> paths;
    std::vector<QString> captions;  // every chooser asked for
    QString SaveFileName(QWidget*, const QString& caption, const QString&,
                         const QString&) override {
        return Next(caption);
    }
    QString OpenFileName(QWidget*, const QString& caption, const QString&) override {
        return Next(caption);
    }

private:
    QString Next(const QString& caption) {
        captions.push_back(caption);
        if (paths.empty()) return {};
        QString path = paths.front();
        paths.pop_front();
        return path;
    }
};
