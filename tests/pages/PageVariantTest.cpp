// The device-type lists of the Dune and Eskar pages: the letter the main
// window reads from the list's markup, and what each page's script shows.
#include <gtest/gtest.h>

#include <QComboBox>

#include "PageTestSupport.h"

namespace {

// One parameter row: the page resource, the position passed to SelectOption, the option text the
// list should then show, and the letter the main window's read should find.
struct LetterCase {
    int resource;
    int position;
    const char* option;
    char letter;
};

class VariantLetter : public ::testing::TestWithParam<LetterCase> {};

TEST_P(VariantLetter, SelectedOptionGivesItsFirstLetterAfterSelected) {
    const LetterCase& c = GetParam();
    ShownPage shown(c.resource);
    shown.view.SelectOption(QStringLiteral("ProtocolSelect"), c.position);
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("ProtocolSelect")),
              QString::fromUtf8(c.option));
    // SelectedLetter reads the character after "selected>", the first of the option text; e.g.
    // position 3 on page 4 gives "BACnet®" and so 'B'.
    EXPECT_EQ(shown.SelectedLetter(), QChar(c.letter));
    // Exactly one option is marked.
    EXPECT_EQ(shown.view.ElementMarkup(QStringLiteral("ProtocolSelect"))
                  .count(QStringLiteral("selected")),
              1);
}

// The six Dune options at positions 0 to 5 and the three Eskar options at 0 to 2, one row each.
INSTANTIATE_TEST_SUITE_P(
    DuneAndEskar, VariantLetter,
    ::testing::Values(LetterCase{4, 0, "VT", 'V'}, LetterCase{4, 1, "N2", 'N'},
                      LetterCase{4, 2, "LonWorks", 'L'}, LetterCase{4, 3, "BACnet\u00AE", 'B'},
                      LetterCase{4, 4, "ModBus\u00AE", 'M'}, LetterCase{4, 5, "DuneBN/MB", 'D'},
                      LetterCase{176, 0, "Sensor", 'S'}, LetterCase{176, 1, "Pulse Receiver", 'P'},
                      LetterCase{176, 2, "Freq Receiver", 'F'}));

// The list's markup is built from all options with selected on the current one, VT on load.
TEST(VariantList, MarkupListsEveryOptionAndAMarkupWriteSelects) {
    ShownPage shown(4);
    EXPECT_EQ(shown.view.ElementMarkup(QStringLiteral("ProtocolSelect")),
              QString::fromUtf8("<SELECT id=ProtocolSelect><OPTION selected>VT</OPTION>"
                                "<OPTION>N2</OPTION><OPTION>LonWorks</OPTION>"
                                "<OPTION>BACnet\u00AE</OPTION><OPTION>ModBus\u00AE</OPTION>"
                                "<OPTION>DuneBN/MB</OPTION></SELECT>"));
    // The written markup closes no option, yet the third is selected and the heading becomes
    // Model: DuneLW, as a selection by position would make it.
    shown.view.SetElementMarkup(QStringLiteral("ProtocolSelect"),
                                QStringLiteral("<select><option>VT<option>N2<option selected>L"));
    EXPECT_EQ(shown.SelectedLetter(), QChar('L'));
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("modelname")), QStringLiteral("Model: DuneLW"));
    // Out of range or no selection: the choice stays.
    shown.view.SelectOption(QStringLiteral("ProtocolSelect"), 6);
    shown.view.SelectOption(QStringLiteral("ProtocolSelect"), -1);
    shown.view.SetElementMarkup(QStringLiteral("ProtocolSelect"),
                                QStringLiteral("<select></select>"));
    EXPECT_EQ(shown.SelectedLetter(), QChar('L'));
}

TEST(VariantList, PagesWithoutAListHaveNoLetter) {
    // These pages have no ProtocolSelect, so its markup is empty, indexOf finds nothing and
    // SelectedLetter returns a null QChar.
    for (int resource : {128, 154, 155, 162, 166, 165}) {
        ShownPage shown(resource);
        EXPECT_TRUE(shown.SelectedLetter().isNull()) << resource;
    }
}

// expected is indexed by list position: only positions 1, 3 and 4 show a block, each its own, and
// the rest show none.
TEST(DuneScript, HeadingAndShownBlockFollowTheDeviceType) {
    const struct {
        const char* heading;
        const char* shown;
    } expected[] = {
        {"Model: Dune", nullptr},       {"Model: DuneN2", "N2Address"},
        {"Model: DuneLW", nullptr},     {"Model: DuneBN", "BNAddress"},
        {"Model: DuneMB", "MBAddress"}, {"Model:DuneBN/MB", nullptr},
    };
    const QStringList blocks{QStringLiteral("N2Address"), QStringLiteral("BNAddress"),
                             QStringLiteral("MBAddress")};
    ShownPage shown(4);
    for (const QString& block : blocks)
        EXPECT_FALSE(shown.view.IsElementVisible(block)) << "on load";
    // The blocks start hidden while their container DeviceExtras is shown, so visibility is
    // decided block by block.
    EXPECT_TRUE(shown.view.IsElementVisible(QStringLiteral("DeviceExtras")));

    // Go through the list forwards and back, so every block is also hidden again.
    const int order[] = {1, 2, 3, 4, 5, 4, 3, 1, 0};
    for (int position : order) {
        shown.view.SelectOption(QStringLiteral("ProtocolSelect"), position);
        const auto& e = expected[position];
        EXPECT_EQ(shown.view.ElementText(QStringLiteral("modelname")),
                  QString::fromUtf8(e.heading));
        for (const QString& block : blocks)
            EXPECT_EQ(shown.view.IsElementVisible(block),
                      e.shown && block == QLatin1String(e.shown))
                << block.toStdString() << " at position " << position;
    }
}

// Rows run from the last position back to 0, so Clear Totals is hidden first and must come back
// when Sensor, the choice on load, is picked again.
TEST(EskarScript, TitleUnitsAndClearTotalsFollowTheDeviceType) {
    const struct {
        int position;
        const char* heading;
        const char* title;
        const char* units;
        bool clearTotals;
    } expected[] = {
        {2, "Model: EskarU", "Output Frequency", "Hz", false},
        {1, "Model: EskarR", "Volume Total", "Gallons", false},
        {0, "Model: EskarS", "Volume Total", "Gallons", true},
    };
    ShownPage shown(176);
    EXPECT_TRUE(shown.view.IsElementVisible(QStringLiteral("ButtonClearTotals")));
    for (const auto& e : expected) {
        // A poll's value is replaced by the page's placeholder on every change.
        shown.view.SetElementMarkup(QStringLiteral("ValueScaler"), QStringLiteral("12.34"));
        // Since 12.34 was written just before, reading --- afterwards proves the selection reset
        // ValueScaler.
        shown.view.SelectOption(QStringLiteral("ProtocolSelect"), e.position);
        EXPECT_EQ(shown.view.ElementText(QStringLiteral("modelname")),
                  QString::fromUtf8(e.heading));
        EXPECT_EQ(shown.view.ElementText(QStringLiteral("ValueTitle")), QString::fromUtf8(e.title));
        EXPECT_EQ(shown.view.ElementText(QStringLiteral("ValueUnits")), QString::fromUtf8(e.units));
        EXPECT_EQ(shown.view.ElementText(QStringLiteral("ValueScaler")), QStringLiteral("---"));
        EXPECT_EQ(shown.view.IsElementVisible(QStringLiteral("ButtonClearTotals")), e.clearTotals)
            << e.position;
    }
}

// ElementChanged fires when the user changes the combo box directly, not only through
// SelectOption, and the heading follows on that path too.
TEST(EskarScript, ChangeIsReportedToTheWindow) {
    ShownPage shown(176);
    QStringList changes;
    QObject::connect(&shown.view, &CPageView::ElementChanged,
                     [&changes](const QString& id) { changes << id; });
    // The user picks from the list itself.
    qobject_cast<QComboBox*>(shown.view.ElementWidget(QStringLiteral("ProtocolSelect")))
        ->setCurrentIndex(1);
    // Exactly one change, carrying the id as the page spells it.
    EXPECT_EQ(changes, QStringList{QStringLiteral("ProtocolSelect")});
    EXPECT_EQ(shown.view.ElementText(QStringLiteral("modelname")), QStringLiteral("Model: EskarR"));
}

}  // namespace
