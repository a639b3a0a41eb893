#pragma once
// Runs the parameter dialog of a model modally (the main window's
// "Parameters"). Returns false when the model has no dialog yet.
#include <QString>

#include "devices/ModelTable.h"

class MainWindowLink;

bool RunParameterDialog(Model model, MainWindowLink& main, const QString& status0,
                        const QString& status1);
