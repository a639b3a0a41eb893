#pragma once
// The main window's side of the model bindings: which parameter dialog
// opens for which variant, and the actions a model's page adds to the
// common ones (Alarm Status and the like). One entry per model, in the
// order of the model table.
#include <QString>
#include <span>

#include "models/ModelBinding.h"

class CVantrelDlg;
class MainWindowLink;

// A page element (and menu command) that starts a model's own action.
struct PageAction {
    const char* elementId;  // matched without regard to case; null for none
    int menuCommand;        // 0 for none
    void (*run)(CVantrelDlg& window);
};

struct ModelWindowEntry {
    Model model;
    // Runs the variant's parameter dialog modally; null while the model has
    // no dialog.
    void (*runParameters)(MainWindowLink& main, const ModelVariant& variant, const QString& status0,
                          const QString& status1);
    std::span<const PageAction> actions;
};

const ModelWindowEntry& WindowEntryOf(Model model);
