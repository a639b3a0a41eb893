// What the page's buttons and the Configuration and Help menus start.
#include "app/AppTexts.h"
#include "app/CAboutDlg.h"
#include "app/CVantrelDlg.h"
#include "app/ModelWindowTable.h"
#include "dialogs/SendJournal.h"
#include "models/RecordJournal.h"
#include "ui/Services.h"

namespace {
// Sets a flag for the life of a scope.
class FlagHolder {
public:
    explicit FlagHolder(int& flag) : flag_(flag) { flag_ = 1; }
    ~FlagHolder() { flag_ = 0; }
    FlagHolder(const FlagHolder&) = delete;
    FlagHolder& operator=(const FlagHolder&) = delete;

private:
    int& flag_;
};

bool Is(const QString& id, const char* name) {
    return id.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}
}  // namespace

void CVantrelDlg::OnElementClicked(const QString& id) {
    if (Is(id, "ButtonPoll"))
        OnPollButton();
    else if (Is(id, "ButtonParameters"))
        OnParameters();
    else if (Is(id, "ButtonClearTotals"))
        OnClearTotals();
    else if (const auto model = CurrentModel()) {
        // The model's own buttons (Alarm Status and the like).
        for (const PageAction& action : WindowEntryOf(*model).actions)
            if (action.elementId && Is(id, action.elementId)) action.run(*this);
    }
    // CheckboxAutoPoll: the timer reads the box.
}

void CVantrelDlg::OnPollButton() {
    if (RefuseWhileBusy()) return;
    if (lineLost_) {
        // The device may be back under its path; one try, and no poll of a
        // port that is still missing (the open error has said why).
        OpenPort();
        if (!port_.IsOpen()) return;
    }
    {
        CSerialPort::ExchangeGuard guard(port_, "Poll");
        PollNow();
    }
    RunDeferred();
}

// The busy flag keeps the automatic poll off the line while the dialog is
// open; the page is polled once after it closes, however it closes.
void CVantrelDlg::OnParameters() {
    if (RefuseWhileBusy()) return;
    const auto model = CurrentModel();
    if (!model) return;
    {
        FlagHolder busy(busy_);
        RunParameters(*this, *model, ChosenVariant(), StatusText(0), StatusText(1));
        CSerialPort::ExchangeGuard guard(port_, "Poll");
        PollNow();
    }
    RunDeferred();
}

// Holds the busy flag from the question on, so that no automatic poll gets
// between the clear and the poll that shows its result.
void CVantrelDlg::OnClearTotals() {
    if (RefuseWhileBusy()) return;
    const auto model = CurrentModel();
    if (!model) return;
    {
        FlagHolder busy(busy_);
        const bool confirmed =
            Messages().Show(this, AppText::kClearTotalsQuestion, AppText::kWarningCaption,
                            MsgButtons::YesNo, MsgIcon::Warning) == IDYES;
        if (confirmed) {
            CSerialPort::ExchangeGuard guard(port_, "Clear Totals");
            const QString before = BeginActivity(AppText::kClearingTotals);
            ShowBusy(true);
            // The change journal keeps the totals the page showed before the
            // clear and those of the poll after it.
            const auto clear = BindingOf(*model).clearTotals;
            WindowJournal journal(*this);
            if (clear) {
                JournalIntent intent;
                intent.operation = "clear";
                TakeJournalIdentity(intent, shownRecordJson_);
                intent.totalsBefore = RecordJsonValuesNamed(shownRecordJson_, "Total");
                journal.Begin(std::move(intent));
            }
            // A clear that reports failure says so (captioned with the
            // program's name); the poll after it shows what the unit holds.
            const int cleared = clear ? clear(MakeDriverContext(), CurrentVariant()) : 0;
            if (cleared != 0)
                Messages().Show(this, QStringLiteral("Comm Error"), QString(), MsgButtons::Ok,
                                MsgIcon::None);
            port_.Wait(std::chrono::milliseconds(100));
            shownRecordJson_.clear();
            PollNow();
            if (clear)
                journal.Finish(
                    cleared != 0 ? "failed: the instrument did not take the clear" : "done",
                    RecordJsonValuesNamed(shownRecordJson_, "Total"));
            ShowBusy(false);
            EndActivity(AppText::kClearingTotals, before);
        }
    }
    RunDeferred();
}

void CVantrelDlg::RunHoldingBusy(const std::function<void()>& window) {
    if (RefuseWhileBusy()) return;
    {
        FlagHolder busy(busy_);
        window();
    }
    RunDeferred();
}

void CVantrelDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
}
