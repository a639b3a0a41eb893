// Writing and reading elements: literal text against markup, writes to ids
// the page lacks, letter case of ids, and the Auto Poll box's markup.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "PageTestSupport.h"

namespace {

// SetElementText shows the string literally and ElementMarkup returns it escaped, e.g. "<b>x</b> &
// y" reads back as "&lt;b&gt;x&lt;/b&gt; &amp; y"; SetElementMarkup switches the label to rich
// text, and ElementText then gives the rendered plain text "x & y".
TEST(PageElements, TextIsShownLiterallyAndMarkupAsRichText) {
    ShownPage shown(128);
    QLabel* rate = shown.Label(QStringLiteral("FlowRate"));
    // Later checks dereference rate, so the test ends here if FlowRate is not a label.
    ASSERT_NE(rate, nullptr);

    shown.view.SetElementText(QStringLiteral("FlowRate"), QStringLiteral("<b>x</b> & y"));
    EXPECT_EQ(rate->textFormat(), Qt::PlainText);
    EXPECT_EQ(rate->text(), QStringLiteral("<b>x</b> & y"));
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("FlowRate")), QStringLiteral("<b>x</b> & y"));
    EXPECT_EQ(shown.view.ElementMarkup(QStringLiteral("FlowRate")),
              QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; y"));

    shown.view.SetElementMarkup(QStringLiteral("FlowRate"), QStringLiteral("<b>x</b> &amp; y"));
    EXPECT_EQ(rate->textFormat(), Qt::RichText);
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("FlowRate")), QStringLiteral("x & y"));
    EXPECT_EQ(shown.view.ElementMarkup(QStringLiteral("FlowRate")),
              QStringLiteral("<b>x</b> &amp; y"));

    // An instrument's text that looks like markup stays text.
    shown.view.SetElementText(QStringLiteral("vertext"), QStringLiteral("<img src=x>1.2"));
    // The label keeps the exact characters in plain-text format, so a tag inside a value is shown,
    // not interpreted.
    EXPECT_EQ(shown.Label(QStringLiteral("vertext"))->text(), QStringLiteral("<img src=x>1.2"));
    EXPECT_EQ(shown.Label(QStringLiteral("vertext"))->textFormat(), Qt::PlainText);
}

// For an id the page lacks, every setter, SetChecked, SelectOption and ClickElement does nothing,
// and the getters give an empty string, false or null.
TEST(PageElements, WritesToIdsThePageLacksChangeNothing) {
    ShownPage shown(128);
    const QStringList before = shown.LabelTexts();
    const bool checked =
        qobject_cast<QCheckBox*>(shown.view.ElementWidget(QStringLiteral("CheckboxAutoPoll")))
            ->isChecked();

    // The empty id is among them, so an empty string must match no element either.
    for (const char* id :
         {"TotalFlow", "ProtocolSelect", "N2Address", "ButtonChangeN2Address", ""}) {
        const QString missing = QString::fromUtf8(id);
        EXPECT_FALSE(shown.view.HasElement(missing)) << id;
        shown.view.SetElementText(missing, QStringLiteral("1.00"));
        shown.view.SetElementMarkup(missing, QStringLiteral("<b>CHECKED</b>"));
        shown.view.SetElementVisible(missing, false);
        shown.view.SetChecked(missing, true);
        shown.view.SelectOption(missing, 1);
        shown.view.ClickElement(missing);
        EXPECT_EQ(shown.view.ElementMarkup(missing), QString()) << id;
        EXPECT_EQ(shown.view.ElementText(missing), QString()) << id;
        EXPECT_FALSE(shown.view.IsElementVisible(missing)) << id;
        EXPECT_EQ(shown.view.ElementWidget(missing), nullptr) << id;
    }
    // Label texts, the Auto Poll box and the click record are compared with their state before the
    // writes, showing that no other element was touched in place of the missing one.
    EXPECT_EQ(shown.LabelTexts(), before);
    EXPECT_EQ(qobject_cast<QCheckBox*>(shown.view.ElementWidget(QStringLiteral("CheckboxAutoPoll")))
                  ->isChecked(),
              checked);
    EXPECT_TRUE(shown.clicks.isEmpty());
}

TEST(PageElements, IdsAreMatchedWithoutRegardToLetterCase) {
    ShownPage shown(4);
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {"FLOWRATE", "FlowRate"},
        {"flowrateunits", "FlowRateUnits"},
        {"Temperature1", "TEMPERATURE1"},
        {"MODELNAME", "modelname"},
    };
    // Each id is written in one spelling and read back in another; all four exist on page 4.
    for (const auto& c : cases) {
        shown.view.SetElementText(QString::fromUtf8(c.written), QStringLiteral("12.50"));
        EXPECT_EQ(shown.view.ElementText(QString::fromUtf8(c.read)), QStringLiteral("12.50"))
            << c.written;
    }
    // SetChecked shows in the markup as CHECKED, read back here through an upper-case id.
    shown.view.SetChecked(QStringLiteral("checkboxautopoll"), true);
    EXPECT_TRUE(shown.view.ElementMarkup(QStringLiteral("CHECKBOXAUTOPOLL")).contains("CHECKED"));
    // Position 2 of the Dune list is LonWorks; ElementText of a list gives the selected option's
    // text.
    shown.view.SelectOption(QStringLiteral("protocolselect"), 2);
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("PROTOCOLSELECT")), QStringLiteral("LonWorks"));
    // Clicks report the id as the page spells it.
    shown.view.ClickElement(QStringLiteral("buttonpoll"));
    // ClickElement got the id in lower case, yet the signal carries ButtonPoll as the page spells
    // it, so listeners can compare ids exactly.
    EXPECT_EQ(shown.clicks, QStringList{QStringLiteral("ButtonPoll")});
}

// How the main window clears the box: every CHECKED taken out of the markup,
// which is written back.
void UncheckAutoPoll(CPageView& view) {
    // Removing every CHECKED works whether the attribute appears once or not at all; markup with
    // none is written back unchanged.
    QString markup = view.ElementMarkup(QStringLiteral("CheckboxAutoPoll"));
    markup.remove(QStringLiteral("CHECKED"));
    view.SetElementMarkup(QStringLiteral("CheckboxAutoPoll"), markup);
}

TEST(PageElements, AutoPollStateTravelsThroughItsMarkup) {
    ShownPage shown(166);
    auto* box =
        qobject_cast<QCheckBox*>(shown.view.ElementWidget(QStringLiteral("CheckboxAutoPoll")));
    ASSERT_NE(box, nullptr);
    const QString id = QStringLiteral("CheckboxAutoPoll");
    EXPECT_FALSE(shown.view.ElementMarkup(id).contains(QStringLiteral("CHECKED")));

    // A real click both puts CHECKED into the markup and emits ElementClicked once with the id.
    box->click();  // the user ticks it
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(shown.view.ElementMarkup(id),
              QStringLiteral("<INPUT id=CheckboxAutoPoll type=checkbox CHECKED>"));
    EXPECT_EQ(shown.clicks, QStringList{id});

    UncheckAutoPoll(shown.view);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(shown.view.ElementMarkup(id),
              QStringLiteral("<INPUT id=CheckboxAutoPoll type=checkbox>"));
    // No CHECKED is left to remove, so the markup and the box stay as they were.
    UncheckAutoPoll(shown.view);  // already clear: stays clear
    EXPECT_FALSE(box->isChecked());

    // This markup has no id and a lower-case checked, yet it ticks the box, so the attribute is
    // found without regard to case.
    shown.view.SetElementMarkup(id, QStringLiteral("<input type=checkbox checked>"));
    EXPECT_TRUE(box->isChecked());
    // Unchecking by markup is not a click.
    EXPECT_EQ(shown.clicks.size(), 1);

    // ClickElement toggles the ticked box off and counts as the second click, unlike the markup
    // writes before it.
    shown.view.ClickElement(QStringLiteral("checkboxautopoll"));
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(shown.clicks.size(), 2);
}

}  // namespace

namespace {

// Malformed, empty-id, image-bearing and very long markup written to a label must read back
// exactly as written and start no movie; the same strings written to the list and the box must
// neither move the list's choice nor report a click.
TEST(PageElements, OddMarkupShowsWithoutHarm) {
    ShownPage shown(4);
    const QString longText(100000, QChar('x'));
    const QString cases[] = {
        QStringLiteral("<a href=\"#\" id=\"ButtonPoll\">unclosed"),
        QStringLiteral("<a id=>empty id</a>"),
        QStringLiteral("<img src='res://Vantrel.exe/../../etc/passwd.gif'>"),
        QStringLiteral("<<<>>> </a></a> <a"),
        QStringLiteral("<b>") + longText,
    };
    for (const QString& markup : cases) {
        shown.view.SetElementMarkup(QStringLiteral("statusMessage"), markup);
        EXPECT_EQ(shown.view.ElementMarkup(QStringLiteral("statusMessage")), markup);
        EXPECT_EQ(shown.Label(QStringLiteral("statusMessage"))->movie(), nullptr);
        shown.view.SetElementMarkup(QStringLiteral("ProtocolSelect"), markup);
        shown.view.SetElementMarkup(QStringLiteral("CheckboxAutoPoll"), markup);
    }
    // The rendered text of the last case is just the 100000 x characters, the tag not counted.
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("statusMessage")).size(), longText.size());
    // No case selects an option, so the list keeps VT, its choice on load.
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("ProtocolSelect")), QStringLiteral("VT"));
    EXPECT_TRUE(shown.clicks.isEmpty());
}

}  // namespace
