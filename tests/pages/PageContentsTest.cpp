// Every model page loads with exactly its element ids, their first contents,
// the fixed texts and the logo where the page has one.
#include <gtest/gtest.h>

#include <QPixmap>
#include <set>
#include <utility>
#include <vector>

#include "PageTestSupport.h"

namespace {

using Contents = std::vector<std::pair<const char*, const char*>>;

// One model page as the parameterized test checks it: the resource passed to LoadPage, the heading
// label's text, whether a logo pixmap must show, and each element id with the text it holds right
// after loading.
struct PageCase {
    int resource;
    const char* heading;
    bool logo;
    Contents elements;  // id and its first text
};

// Join puts these at the front of every case list; the EskarS case lists its elements without
// Join, and the test adds these for it.
const Contents kCommon = {
    {"verlbtext", "---"},
    {"vertext", "---"},
    {"ButtonPoll", "Poll Now"},
    {"ButtonParameters", "Parameters"},
    {"CheckboxAutoPoll", "Auto Poll"},
    {"statusMessage", ""},
};

const Contents kFlowRate = {{"FlowRate", "---"}, {"FlowRateUnits", "gpm"}};

// Builds kCommon followed by each part in order, duplicates kept; e.g. Join({kFlowRate}) gives the
// six common entries, then FlowRate and FlowRateUnits, eight in all.
Contents Join(std::initializer_list<Contents> parts) {
    Contents all = kCommon;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A function-local static, so the table is built once on first use and the parameterized test, the
// other-ids loop and the suite's range all see the same eight entries in the same order.
const std::vector<PageCase>& Cases() {
    static const std::vector<PageCase> cases = {
        {128, "Model: Alder", true, Join({kFlowRate})},
        {154, "Model: Birch", true, Join({kFlowRate})},
        {155, "Model: Cedar", true,
         Join({kFlowRate,
               {{"HighAlarmText", ""}, {"LowAlarmText", ""}, {"ButtonAlarms", "Alarm Status"}}})},
        {162, "Model: Fern", true, Join({kFlowRate})},
        {166, "Model: Grove", true,
         Join({kFlowRate,
               {{"DeviceCode", ""},
                {"FlowTotalDescription", "Flow Total A"},
                {"FlowTotalA", "---"},
                {"FlowTotalUnitsA", "gallons"},
                {"FlowTotalDescriptionB", "Flow Total B"},
                {"FlowTotalB", "---"},
                {"FlowTotalUnitsB", "gallons"},
                {"DirectionIndicator", ""},
                {"ButtonClearTotals", "Clear Totals"}}})},
        {165, "Model: Grove Battery", true,
         Join({kFlowRate,
               {{"FlowTotal", "---"},
                {"FlowTotalUnits", "gallons"},
                {"ButtonClearTotals", "Clear Totals"}}})},
        {4, "Model: Dune", false,
         Join({kFlowRate,
               {{"modelname", "Model: Dune"},
                {"ProtocolSelect", "VT"},
                {"TotalFlow", "---"},
                {"TotalFlowUnits", "Gallons"},
                {"EnergyRate", "---"},
                {"EnergyRateUnits", "kBtu/min"},
                {"TotalEnergy", "---"},
                {"TotalEnergyUnits", "MBtu"},
                {"Temperature1", "---"},
                {"CalculationMethod", "---"},
                {"Temperature2", "---"},
                {"ButtonClearTotals", "Clear Totals"},
                {"DeviceExtras", ""},
                {"N2Address", "Target N2 Addr is 248 (Change)   N2 Advanced Settings"},
                {"ButtonChangeN2Address", "Change"},
                {"ButtonN2AdvancedSettings", "N2 Advanced Settings"},
                {"BNAddress", "Config MS/TP using ZADaro\nMS/TP ReadBack"},
                {"ButtonConfigureMSTP", "Config MS/TP using ZADaro"},
                {"ButtonReadBackMSTP", "MS/TP ReadBack"},
                {"MBAddress", "Config RS485 using ZADaro\nModBus ReadBack"},
                {"ButtonConfigureModBus", "Config RS485 using ZADaro"},
                {"ButtonReadBackModBus", "ModBus ReadBack"}}})},
        {176,
         "Model: EskarS",
         false,
         {{"modelname", "Model: EskarS"},
          {"ProtocolSelect", "Sensor"},
          {"ValueTitle", "Volume Total"},
          {"ValueScaler", "---"},
          {"ValueUnits", "Gallons"},
          {"ButtonClearTotals", "Clear Totals"}}},
    };
    return cases;
}

class PageContents : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PageContents, HasExactlyItsElementsWithTheirFirstContents) {
    const PageCase& page = Cases()[GetParam()];
    Contents expected = page.elements;
    // Case 176 is the one entry built without Join, so the common elements are added here; its own
    // list, as the other-ids loop below reads it, still lacks them.
    if (page.resource == 176) expected.insert(expected.begin(), kCommon.begin(), kCommon.end());
    ShownPage shown(page.resource);
    // ASSERT stops here if the load failed, since every later check would otherwise read another
    // page.
    ASSERT_EQ(shown.view.CurrentPage(), page.resource);

    std::set<QString> own;
    for (const auto& [id, text] : expected) {
        // Stored lower-cased because the view matches ids without regard to letter case, so the
        // skip below compares ids the way the view does.
        own.insert(QString::fromUtf8(id).toLower());
        EXPECT_TRUE(shown.view.HasElement(QString::fromUtf8(id))) << id;
        EXPECT_EQ(shown.view.ElementText(QString::fromUtf8(id)), QString::fromUtf8(text)) << id;
    }
    // Ids of the other pages are not on this one.
    for (const auto& other : Cases()) {
        for (const auto& [id, text] : other.elements) {
            // Ids this page also has, such as FlowRate or ButtonClearTotals, are skipped; every
            // other id from any case must be absent, e.g. ProtocolSelect on page 128.
            if (own.count(QString::fromUtf8(id).toLower())) continue;
            EXPECT_FALSE(shown.view.HasElement(QString::fromUtf8(id)))
                << id << " on page " << page.resource;
        }
    }

    const QStringList texts = shown.LabelTexts();
    EXPECT_TRUE(texts.contains(QString::fromUtf8(page.heading))) << page.heading;
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Displayed values may not be current, press 'Poll Now' to Update.")));
    // The slow-communications notice must show on resource 165 and be absent on every other page,
    // hence a bool compared with the page test.
    EXPECT_EQ(texts.contains(QStringLiteral(
                  "Communications with the Battery Grove are slow, please be patient.")),
              page.resource == 165);

    // If several labels carry the role "logo", the last one found decides; a logo label with a
    // null pixmap counts as no logo.
    bool logoShown = false;
    for (const QLabel* label : shown.view.findChildren<QLabel*>())
        if (label->property("role").toString() == QLatin1String("logo"))
            logoShown = !label->pixmap().isNull();
    EXPECT_EQ(logoShown, page.logo);
}

// The range is half-open: 0 to 8 runs indices 0 to 7, one per entry of Cases(), so a new entry
// needs the bound raised.
INSTANTIATE_TEST_SUITE_P(AllModels, PageContents, ::testing::Range<std::size_t>(0, 8));

TEST(PageContents, VersionLabelStartsAsBoldBlueDashes) {
    ShownPage shown(128);
    // Searched as substrings, so the check holds whatever else the markup wraps around the dashes.
    const QString markup = shown.view.ElementMarkup(QStringLiteral("verlbtext"));
    EXPECT_TRUE(markup.contains(QStringLiteral("<b>"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("#0000ff"))) << markup.toStdString();
    EXPECT_EQ(shown.Label(QStringLiteral("verlbtext"))->textFormat(), Qt::RichText);
}

TEST(PageContents, StyleOfThePage) {
    ShownPage shown(154);
    const QString sheet = shown.view.styleSheet();
    // These only prove the rules are in the sheet; the checks below prove Qt applied them to the
    // widgets.
    EXPECT_TRUE(sheet.contains(QStringLiteral("#99ccff")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("10px dotted black")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("#0078C0")));
    // The style sheet takes effect: the buttons are 100 px wide, the heading blue.
    EXPECT_EQ(shown.view.ElementWidget(QStringLiteral("ButtonPoll"))->width(), 100);
    // Counting makes sure exactly one label has the heading text; with none, the loop's checks
    // would pass without running.
    int headings = 0;
    for (const QLabel* label : shown.view.findChildren<QLabel*>()) {
        if (label->text() != QLatin1String("Model: Birch")) continue;
        ++headings;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x00, 0x78, 0xC0));
        EXPECT_TRUE(label->font().italic());
        EXPECT_TRUE(label->font().bold());
    }
    EXPECT_EQ(headings, 1);
}

TEST(PageContents, UnknownPageChangesNothingAndAnotherPageReplacesTheElements) {
    ShownPage shown(4);
    // An unknown resource gives false and leaves the current page and its elements in place.
    EXPECT_FALSE(shown.view.LoadPage(999));
    EXPECT_EQ(shown.view.CurrentPage(), 4);
    EXPECT_TRUE(shown.view.HasElement(QStringLiteral("ProtocolSelect")));

    // A successful load replaces rather than adds: Dune-only ids are gone while ids the new page
    // has, like FlowRate, exist.
    ASSERT_TRUE(shown.view.LoadPage(128));
    EXPECT_EQ(shown.view.CurrentPage(), 128);
    EXPECT_FALSE(shown.view.HasElement(QStringLiteral("ProtocolSelect")));
    EXPECT_FALSE(shown.view.HasElement(QStringLiteral("ButtonChangeN2Address")));
    EXPECT_TRUE(shown.view.HasElement(QStringLiteral("FlowRate")));
}

}  // namespace
