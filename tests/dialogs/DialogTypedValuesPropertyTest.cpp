// A value typed into a parameter dialog is sent as typed or refused: for
// every model, variant and setting the dialog edits (its table of settings
// and controls), a text typed into the control as a user types it, or
// pasted where the keyboard would stop it, then Send, either leaves the
// instrument holding that value (rounded only in the decimals its command
// cannot carry), or shows a refusal naming the setting and sends nothing at
// all. A list's every row is chosen the same way. Whatever goes out, the
// instrument never ends up holding a value its setting's declaration does
// not allow.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "models/ModelBinding.h"
#include "rules/NumberText.h"
#include "tests/dialogs/DialogBench.h"
#include "tests/dialogs/DialogOfVariant.h"
#include "tests/dialogs/RoundTripRig.h"
#include "tests/dialogs/TypedTexts.h"
#include "ui/Services.h"

namespace {

using namespace roundtrip;

// Numbers of every kind a number field meets: typical, negative, tiny,
// large, more digits than the ten characters carry, an integer part they
// would cut, far more digits than any field holds, and whole numbers single
// precision does not hold exactly.
const char* const kNumbers[] = {
    "2.5",         "-2.751717", "0.000123",  "99999.99",      "-99999.99", "1234.56789",
    "0.123456789", "123456789", "-12345678", "1234567890123", "0",         "1",
    "16777217",    "99999999",
};

// The dialog the window opens for a row, open and set up on its simulator.
struct OpenDialog {
    FakeMainWindow main;
    std::unique_ptr<CParameterDialogBase> dialog;

    explicit OpenDialog(Row& row)
        : main(row.rig->port), dialog(DialogOf(main, row.binding, row.variant)) {
        dialog->show();
        for (int i = 0; i < 1000 && !dialog->IsSetUp(); ++i) QCoreApplication::processEvents();
    }
    QWidget* Control(std::size_t setting) const {
        return dialog->EditedSettings()[setting].control;
    }
    void Send() { dialog->ControlAs<QAbstractButton>(CParameterDialogBase::kSendId)->click(); }
};

// The typed number and the one the read-back shows agree to the digits the
// ten-character command carries, to the six significant digits the
// instruments report, to single precision (the wireless units' form, and
// units converted on the way), or to `wire`: how far the setting's own
// command moves the typed number (the Dune BN/MB's three or four decimals).
bool SameAfterTheWire(double typed, double shown, double wire = 0) {
    if (typed == shown) return true;
    const double magnitude = std::fabs(typed);
    const int integerDigits =
        magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::max(0, 10 - 1 - integerDigits - (typed < 0 ? 1 : 0));
    const double reported =
        magnitude > 0 ? 0.5 * std::pow(10.0, std::floor(std::log10(magnitude)) - 5) : 0;
    const double tolerance =
        std::max({0.5 * std::pow(10.0, -decimals), 1e-6 * magnitude, reported, wire});
    return std::fabs(typed - shown) <= tolerance * 1.0001;
}

std::string Boxes(const RecordingMessageService& messages) {
    std::string text;
    for (const auto& box : messages.boxes) text += "\n  the dialog said: " + box.text.toStdString();
    return text;
}

// Refusals in the dialogs' own words of a rule over two or more settings
// (an alarm's set and release points, a 4/20 mA range, the Grove Battery's
// pulse volume against K, the DuneLW's energy units), which name the rule
// rather than one setting.
const char* const kRulesOverSettings[] = {
    "For High Alarms,",
    "For Low Alarms,",
    "Invalid Analog Loop Settings",
    "Scaled Pulse Output Gallons/Pulse Must Be",
    "an energy unit that is incompatible",
};

// True when one of the boxes names the setting, by the dialog's name for
// it or the record's, or names a rule the setting takes part in.
bool NamesTheSetting(const RecordingMessageService& messages, const EditedSetting& setting) {
    for (const auto& box : messages.boxes) {
        for (const char* rule : kRulesOverSettings)
            if (box.text.contains(QString::fromLatin1(rule))) return true;
        if (!setting.name.isEmpty() && box.text.contains(setting.name)) return true;
        if (box.text.contains(QString::fromLatin1(setting.field.data(),
                                                  static_cast<qsizetype>(setting.field.size()))))
            return true;
    }
    return false;
}

enum class Way { Keys, Paste };
// The kind of control a setting is edited in.
enum class Kind { Field, List, Other };

struct Case {
    Row& row;
    std::size_t setting;  // index into the dialog's table
    std::size_t field;    // index into the record's fields
    std::string what;     // the text typed, or the row chosen
};

// Everything a case found wrong, with what the user did and what was sent.
void Fail(const Case& c, const EditedSetting& setting, const std::string& problem,
          const std::string& sent, const RecordingMessageService& messages) {
    ADD_FAILURE() << c.row.Name() << " " << setting.field << " " << c.what << ": " << problem
                  << "\n  sent: " << Printable(sent.substr(0, 400)) << Boxes(messages);
}

// Sends what `act` put into the control and judges it. `expect` checks the
// read-back of an accepted value; it returns the problem, empty for none.
void SendAndJudge(const Case& c, RecordingMessageService& messages,
                  const std::function<bool(OpenDialog&)>& act,
                  const std::function<std::string(OpenDialog&)>& expect, int& judged) {
    c.row.Fresh();
    const auto held = c.row.Read();
    ASSERT_TRUE(held) << c.row.Name();
    OpenDialog open(c.row);
    const EditedSetting setting = open.dialog->EditedSettings()[c.setting];
    if (!setting.control->isVisibleTo(open.dialog.get()) || !setting.control->isEnabled()) return;
    if (!act(open)) return;
    messages.boxes.clear();
    c.row.rig->sent.clear();
    open.Send();
    const std::string sent = c.row.rig->sent;
    ++judged;
    if (sent.empty()) {
        if (messages.boxes.empty())
            Fail(c, setting, "nothing was sent, and nothing was said", sent, messages);
        else if (!NamesTheSetting(messages, setting))
            Fail(c, setting, "refused without naming the setting", sent, messages);
        return;
    }
    if (const std::string problem = expect(open); !problem.empty())
        Fail(c, setting, problem, sent, messages);
    // Whatever went out, the instrument holds nothing its setting does not
    // take (what it held before goes back as it was).
    open.dialog.reset();
    const auto after = c.row.Read();
    ASSERT_TRUE(after) << c.row.Name();
    const FieldValue now = after->Get(c.field);
    if (now == held->Get(c.field)) return;
    if (const auto why = after->AllowedRefusal(c.field, now))
        Fail(c, setting, "the instrument now holds " + FieldValueText(now) + ", which " + *why,
             sent, messages);
}

// The texts for a number field: never a number, numbers of every kind, and
// those around the setting's declaration.
// The sanitizer build looks for memory faults and undefined behaviour, not
// for another verdict on the same texts: there every other text of the
// fixed tables runs (the declaration's own texts all run), which keeps the
// run inside what a two-core machine does in a few minutes.
#ifdef VANTREL_SANITIZED_TESTS
constexpr std::size_t kTableStep = 2;
#else
constexpr std::size_t kTableStep = 1;
#endif

std::vector<typedtext::TypedText> TextsFor(const SettingsField& field) {
    std::vector<typedtext::TypedText> texts;
    std::size_t i = 0;
    for (const char* text : typedtext::kNeverANumber)
        if (i++ % kTableStep == 0) texts.push_back({text, true});
    for (const char* text : kNumbers)
        if (i++ % kTableStep == 0) texts.push_back({text, false});
    texts.push_back({std::string(40, '9'), true});
    if (field.allowed) {
        const auto around = typedtext::AroundTheDeclaration(*field.allowed);
        texts.insert(texts.end(), around.begin(), around.end());
    }
    return texts;
}

// Types `text` into the field as a user does: everything selected, then
// the keys. With `paste`, the text goes in as a paste would put it.
void Type(QLineEdit* edit, const std::string& text, Way way) {
    edit->setFocus();
    edit->selectAll();
    if (way == Way::Paste) {
        edit->setText(QString::fromUtf8(text));
        return;
    }
    if (text.empty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
        return;
    }
    // Keys of printable ASCII as the keyboard sends them; any other
    // character as a key that carries it as its text.
    for (const QChar c : QString::fromUtf8(text)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            QTest::keyClick(edit, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// How far the setting's command moves `typed` on its way: the number its
// command carries less the number itself.
double WireRounding(const SettingsField& field, double typed) {
    std::string text = field.codec->command(field.settingKey, FieldValue(typed));
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return 0;
    text = text.substr(eq + 1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    const auto wire = ParseNumberText(text);
    return wire ? std::fabs(*wire - typed) : 0;
}

// What the field shows at Send, judged against what the read-back shows.
std::string ExpectShownValue(const QString& atSend, QLineEdit* edit, const SettingsField& field,
                             const FieldValue& held) {
    const auto typed = ParseNumberText(atSend.toStdString());
    if (!typed) return "sent although the field held no number (\"" + atSend.toStdString() + "\")";
    const QString back = edit->text();
    const auto shown = ParseNumberText(back.toStdString());
    const double wire = std::holds_alternative<double>(held) ? WireRounding(field, *typed) : 0;
    if (!shown || !SameAfterTheWire(*typed, *shown, wire))
        return "the field held " + atSend.toStdString() + " at Send, the read-back shows " +
               back.toStdString();
    // Past 16777216 single precision may keep another whole number; what
    // was sent whole must come back whole.
    if (std::fabs(*typed) >= 16777216.0 && std::trunc(*typed) == *typed && *shown != *typed &&
        wire == 0)
        return "the field held " + atSend.toStdString() + " at Send, the instrument keeps " +
               back.toStdString();
    return {};
}

// Runs `body` for every setting every row's dialog edits, with the
// setting's index in the dialog's table and in the record's fields, and
// what the instrument holds there.
void ForEveryEditedSetting(
    const std::function<void(Row&, std::size_t, const EditedSetting&, Kind, std::size_t,
                             const SettingsField&, const FieldValue&)>& body) {
    for (const ModelBinding& binding : ModelBindings()) {
        if (!binding.settings) continue;
        for (const ModelVariant& variant : binding.variants) {
            if (!MakeSimulator(binding, variant)) continue;
            Row row(binding, variant);
            const auto record = row.Read();
            ASSERT_TRUE(record) << row.Name();
            // The table as the dialog gives it; each case opens its own
            // dialog, so the controls here stand only for their kind.
            std::vector<EditedSetting> edited;
            std::vector<Kind> kinds;
            {
                OpenDialog open(row);
                ASSERT_TRUE(open.dialog) << row.Name();
                edited = open.dialog->EditedSettings();
                for (EditedSetting& setting : edited) {
                    kinds.push_back(qobject_cast<QComboBox*>(setting.control)   ? Kind::List
                                    : qobject_cast<QLineEdit*>(setting.control) ? Kind::Field
                                                                                : Kind::Other);
                    setting.control = nullptr;
                }
            }
            EXPECT_FALSE(edited.empty()) << row.Name() << ": the dialog names no setting it edits";
            const auto fields = record->Fields();
            for (std::size_t s = 0; s < edited.size(); ++s) {
                const auto index = record->FieldIndex(edited[s].field);
                ASSERT_TRUE(index) << row.Name() << ": the dialog edits " << edited[s].field
                                   << ", which the record has not";
                ASSERT_TRUE(fields[*index].IsSetting()) << row.Name() << " " << edited[s].field;
                body(row, s, edited[s], kinds[s], *index, fields[*index], record->Get(*index));
            }
        }
    }
}

struct Messages {
    RecordingMessageService service;
    Messages() { SetMessageService(&service); }
    ~Messages() { SetMessageService(nullptr); }
};

TEST(DialogTypedValues, SendSendsWhatIsTypedOrRefusesItNamingTheSettingAndSendsNothing) {
    Messages messages;
    int judged = 0;
    ForEveryEditedSetting([&](Row& row, std::size_t s, const EditedSetting&, Kind kind,
                              std::size_t index, const SettingsField& field,
                              const FieldValue& held) {
        if (std::holds_alternative<std::string>(held)) return;  // a text, not a number
        if (kind == Kind::List) {
            OpenDialog open(row);
            const int rows = qobject_cast<QComboBox*>(open.Control(s))->count();
            for (int r = 0; r < rows; ++r) {
                const Case c{row, s, index, "row " + std::to_string(r)};
                SendAndJudge(
                    c, messages.service,
                    [&](OpenDialog& o) {
                        auto* list = qobject_cast<QComboBox*>(o.Control(s));
                        if (r >= list->count()) return false;
                        list->setCurrentIndex(r);
                        emit list->activated(r);
                        return true;
                    },
                    [&](OpenDialog& o) -> std::string {
                        const int now = qobject_cast<QComboBox*>(o.Control(s))->currentIndex();
                        if (now == r) return {};
                        return "chose row " + std::to_string(r) + ", the read-back shows row " +
                               std::to_string(now);
                    },
                    judged);
            }
            return;
        }
        if (kind != Kind::Field) return;
        for (const auto& t : TextsFor(field)) {
            // What the keys left in the field; a paste follows only where
            // the keyboard stopped some of the text.
            std::string keysLeft;
            for (const Way way : {Way::Keys, Way::Paste}) {
                QString atSend;
                const Case c{row, s, index,
                             std::string(way == Way::Keys ? "typed" : "pasted") + " \"" +
                                 Printable(t.text) + "\""};
                SendAndJudge(
                    c, messages.service,
                    [&](OpenDialog& o) {
                        if (way == Way::Paste && keysLeft == t.text) return false;
                        auto* edit = qobject_cast<QLineEdit*>(o.Control(s));
                        Type(edit, t.text, way);
                        atSend = edit->text();
                        if (way == Way::Keys) keysLeft = atSend.toUtf8().toStdString();
                        return true;
                    },
                    [&](OpenDialog& o) -> std::string {
                        if (way == Way::Paste && t.mustRefuse &&
                            atSend.toUtf8().toStdString() == t.text)
                            return "a text that is no number was taken";
                        return ExpectShownValue(atSend, qobject_cast<QLineEdit*>(o.Control(s)),
                                                field, held);
                    },
                    judged);
            }
        }
    });
    EXPECT_GT(judged, 0);
}

struct GermanLocale {
    QLocale before;
    GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanLocale() { QLocale::setDefault(before); }
};

// Under a locale whose decimal separator is a comma, "2,5" typed into any
// decimal field goes out as 2.5 or is refused; never as 25.
TEST(DialogTypedValues, ADecimalCommaTypedUnderAGermanLocaleIsAPointOrRefused) {
    const GermanLocale german;
    Messages messages;
    int judged = 0;
    ForEveryEditedSetting([&](Row& row, std::size_t s, const EditedSetting&, Kind kind,
                              std::size_t index, const SettingsField&, const FieldValue& held) {
        if (!std::holds_alternative<double>(held) || kind != Kind::Field) return;
        for (const Way way : {Way::Keys, Way::Paste}) {
            const Case c{row, s, index,
                         std::string(way == Way::Keys ? "typed" : "pasted") + " \"2,5\""};
            SendAndJudge(
                c, messages.service,
                [&](OpenDialog& o) {
                    auto* edit = qobject_cast<QLineEdit*>(o.Control(s));
                    // A field whose keyboard stops the point itself takes
                    // whole numbers only, and shows what it keeps.
                    Type(edit, "2.5", Way::Keys);
                    if (edit->text() != QStringLiteral("2.5")) return false;
                    Type(edit, "2,5", way);
                    return true;
                },
                [&](OpenDialog& o) -> std::string {
                    const QString back = qobject_cast<QLineEdit*>(o.Control(s))->text();
                    const auto shown = ParseNumberText(back.toStdString());
                    if (shown && SameAfterTheWire(2.5, *shown)) return {};
                    return "the read-back shows " + back.toStdString();
                },
                judged);
        }
    });
    EXPECT_GT(judged, 0);
}

}  // namespace
