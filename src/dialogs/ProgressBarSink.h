#pragma once
// Shows a driver's progress on one of a dialog's progress bars.
#include "devices/ProgressSink.h"

class CIdDialog;

class ProgressBarSink : public ProgressSink {
public:
    ProgressBarSink(CIdDialog& dialog, int barId) : dialog_(dialog), barId_(barId) {}

    void SetRange(int lower, int upper) override;
    void SetPosition(int position) override;
    void SetStep(int step) override;
    void Step() override;

private:
    CIdDialog& dialog_;
    int barId_;
};
