// Polling: the timer, the busy image, the frame every poll runs in and the
// common failure.
#include "app/AppTexts.h"
#include "app/CVantrelDlg.h"
#include "app/ModelPolls.h"
#include "app/Services.h"
#include "app/pages/CPageView.h"

namespace {
const QString kAutoPoll = QStringLiteral("CheckboxAutoPoll");
const QString kStatusMessage = QStringLiteral("statusMessage");
const QString kChecked = QStringLiteral("CHECKED");
}  // namespace

// The timer stops while its tick runs, so automatic polls never overlap, and
// a tick that finds the line in use skips its turn.
void CVantrelDlg::OnTimer() {
    pollTimer_.stop();
    if (IsAutoPollChecked() && !LineBusy()) {
        CSerialPort::ExchangeGuard guard(port_);
        PollNow();
    }
    const auto model = CurrentModel();
    pollTimer_.start(model ? InfoOf(*model).pollPeriodMs : InfoOf(Model::Alder).pollPeriodMs);
    RunDeferred();
}

void CVantrelDlg::PollNow() {
    const QString before = BeginActivity(AppText::kPolling);
    ShowBusy(true);
    PollDevice();
    ShowBusy(false);
    EndActivity(AppText::kPolling, before);
}

int CVantrelDlg::PollDevice() {
    const auto model = CurrentModel();
    if (!model) return 1;
    const PollRoutine poll = PollRoutineOf(*model);
    return poll ? poll(*this) : 1;
}

void CVantrelDlg::ShowBusy(bool on) {
    page_->SetElementMarkup(kStatusMessage, on ? AppText::kBusyMarkup : QString());
}

bool CVantrelDlg::IsAutoPollChecked() const {
    return page_->ElementMarkup(kAutoPoll).contains(kChecked);
}

void CVantrelDlg::UncheckAutoPoll() {
    QString markup = page_->ElementMarkup(kAutoPoll);
    markup.remove(kChecked);
    page_->SetElementMarkup(kAutoPoll, markup);
}

void CVantrelDlg::ShowPollFailure() {
    Messages().Show(this, AppText::kPollFailed, AppText::kPollFailedCaption, MsgButtons::Ok,
                    MsgIcon::None);
    UncheckAutoPoll();
}
