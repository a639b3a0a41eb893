#pragma once
// Estimates an insertion sensor's K factor and offset from the inside
// diameter of its pipe. Closes with Accepted and the two results, or with
// Rejected after telling why no estimate is possible.
#include "dialogs/CIdDialog.h"

class CCalculateDlg : public CIdDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 138;
    enum ControlId { kCalculateId = 1, kCancelId = 2, kDiameterId = 1046, kUnitId = 1037 };

    explicit CCalculateDlg(QWidget* parent = nullptr);

    double KFactor() const { return kFactor_; }
    double Offset() const { return offset_; }

    // Button 1: computes, then closes (Accepted with results, else Rejected).
    void Calculate();

private:
    double kFactor_ = 0;
    double offset_ = 0;
};
