#pragma once
// The main window's side of the model bindings: beside each variant's row
// its window row (the parameter dialog it opens), and the actions a model's
// page adds to the common ones (Alarm Status and the like). One entry per
// model, in the order of the model table; one window row per variant, in
// the order of the binding's variant rows (checked by the variant tables'
// test).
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

// The window's side of one variant.
struct VariantWindowRow {
    char letter;  // the variant row's page letter, as a check of the order
    // Runs the variant's parameter dialog modally; null for none.
    void (*runParameters)(MainWindowLink& main, const ModelVariant& variant, const QString& status0,
                          const QString& status1);
};

struct ModelWindowEntry {
    Model model;
    std::span<const VariantWindowRow> variants;  // beside the binding's, in its order
    std::span<const PageAction> actions;
    // A page whose device-type list chooses none of the variants opens no
    // dialog and says so.
    bool parametersNeedAChoice = false;
};

const ModelWindowEntry& WindowEntryOf(Model model);
// The window row beside the variant's row of the model's binding.
const VariantWindowRow& WindowRowOf(Model model, const ModelVariant& variant);
// Parameters: the dialog of the variant the page chooses (null: none
// chosen, so the model's first variant unless its page needs a choice).
void RunParameters(MainWindowLink& main, Model model, const ModelVariant* chosen,
                   const QString& status0, const QString& status1);
