/*
 * Maps each model to the routine that polls it. The Alder and the Birch share one template that
 * reads the whole record, with retries, and writes the rate, its unit and the firmware version
 * into the page. Other models get no poll routine, and no model gets a clear routine.
 */
#include "app/ModelPolls.h"

#include "app/CVantrelDlg.h"
#include "app/pages/CPageView.h"
#include "devices/CAlderDevice.h"
#include "devices/CBirchDevice.h"
#include "devices/FlowDisplay.h"

namespace {

// How a page takes a value: literally, or as markup.
enum class Write { Text, Markup };

void Show(CPageView& page, Write how, const QString& id, const std::string& value) {
    const QString text = QString::fromStdString(value);
    if (how == Write::Text)
        page.SetElementText(id, text);
    else
        page.SetElementMarkup(id, text);
}

// The Alder and the Birch: the rate in the instrument's display unit and the
// firmware version.
template <class Device, class Record, Write how>
int PollFlowMonitor(CVantrelDlg& window) {
    Device device(window.MakeDriverContext());
    Record record;
    // A failed read shows the window's poll failure and returns 1, leaving the page's fields as
    // they were.
    if (ReadWithRetry([&] { return device.ReadAll(record); }) != 0) {
        window.ShowPollFailure();
        return 1;
    }
    const FlowDisplayTexts shown =
        MakeFlowDisplay(device.RateUnits(), record.CurrentRate, record.UnitsCode, record.Version);
    CPageView& page = window.Page();
    // how decides the form: the Alder writes text, the Birch markup. The version label and value
    // are always text.
    Show(page, how, QStringLiteral("FlowRate"), shown.FlowRate);
    Show(page, how, QStringLiteral("FlowRateUnits"), shown.FlowRateUnits);
    page.SetElementText(QStringLiteral("verlbtext"), QStringLiteral("Ver"));
    page.SetElementText(QStringLiteral("vertext"), QString::fromStdString(shown.Version));
    return 0;
}

}  // namespace

PollRoutine PollRoutineOf(Model model) {
    switch (model) {
        case Model::Alder:
            return &PollFlowMonitor<CAlderDevice, AlderRecord, Write::Text>;
        case Model::Birch:
            return &PollFlowMonitor<CBirchDevice, BirchRecord, Write::Markup>;
        // Any other model yields null, so a caller has to test it before calling.
        default:
            return nullptr;
    }
}

ClearRoutine ClearRoutineOf(Model) {
    return nullptr;
}
