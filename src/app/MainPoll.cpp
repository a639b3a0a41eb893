// Polling: the timer, the busy image, the frame every poll runs in and the
// common failure.
#include "app/AppTexts.h"
#include "app/CTrendPane.h"
#include "app/CVantrelDlg.h"
#include "app/pages/CPageView.h"
#include "ui/Services.h"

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
        CSerialPort::ExchangeGuard guard(port_, "Poll");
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
    const ModelBinding& binding = BindingOf(*model);
    if (!binding.poll) return 1;
    const PollOutcome outcome = binding.poll(MakeDriverContext(), CurrentVariant());
    port_.SetExchangeResult(outcome.result);
    ApplyPollOutcome(outcome);
    return outcome.Failed() ? 1 : 0;
}

// The page shows what the poll wrote, also when it failed part way; then
// the failure's box.
void CVantrelDlg::ApplyPollOutcome(const PollOutcome& outcome) {
    // What the page shows, as a record: the totals a clear keeps in the
    // change journal.
    if (!outcome.Failed()) shownRecordJson_ = outcome.recordJson;
    // The trend records only while it is shown.
    if (trend_ && trend_->isVisible()) trend_->AddPoll(outcome);
    for (const PageWrite& write : outcome.writes) {
        const QString id = QString::fromStdString(write.id);
        const QString value = QString::fromStdString(write.value);
        if (write.kind == PageWrite::Kind::Markup)
            page_->SetElementMarkup(id, value);
        else
            page_->SetElementText(id, value);
    }
    if (!outcome.Failed()) return;
    if (!outcome.failureText.empty())
        Messages().Show(this, QString::fromStdString(outcome.failureText),
                        QString::fromStdString(outcome.failureCaption), MsgButtons::Ok,
                        MsgIcon::None);
    if (outcome.uncheckAutoPoll) UncheckAutoPoll();
    if (!outcome.pane0.empty()) SetStatusText(0, QString::fromStdString(outcome.pane0));
}

const ModelVariant* CVantrelDlg::ChosenVariant() {
    const ModelBinding& binding = BindingOf(CurrentModel().value_or(Model::Alder));
    for (const ModelVariant& variant : binding.variants)
        if (variant.letter != 0 && IsDeviceProtocol(variant.letter)) return &variant;
    return nullptr;
}

const ModelVariant& CVantrelDlg::CurrentVariant() {
    const ModelVariant* chosen = ChosenVariant();
    return chosen ? *chosen : BindingOf(CurrentModel().value_or(Model::Alder)).variants.front();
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
