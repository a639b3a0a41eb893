// The report's labels for the live values are the page's own: for every
// value cell of every page, the caption or title on its row (above it for
// the temperatures) is the label ShownLabel gives it.
#include <gtest/gtest.h>

#include "app/pages/PageDescriptions.h"
#include "models/PageText.h"
#include "models/ShownLabels.h"

namespace {

using Pages::ElementSpec;
using Pages::Kind;
using Pages::Section;

TEST(ShownLabels, EveryValueCellIsLabelledAsItsPageCaptionsIt) {
    int checked = 0;
    for (const Pages::PageSpec& page : Pages::AllPages()) {
        std::vector<ElementSpec> elements;
        for (const auto& part : page.parts)
            elements.insert(elements.end(), part.begin(), part.end());
        auto at = [&](Section section, int row, int column) -> const ElementSpec* {
            for (const ElementSpec& e : elements)
                if (e.section == section && e.row == row && e.column == column &&
                    (e.kind == Kind::Caption || e.kind == Kind::Markup))
                    return &e;
            return nullptr;
        };
        for (const ElementSpec& value : elements) {
            if (!value.id || value.kind != Kind::Value || value.column != 1) continue;
            if (std::string_view(value.id).find("Units") != std::string_view::npos) continue;
            // Temperatures and mode sit under their captions; the rest
            // beside theirs.
            const ElementSpec* caption =
                value.section == Section::Temps ? nullptr : at(value.section, value.row, 0);
            if (!caption) continue;
            const std::string expected = PlainTextOfMarkup(caption->content);
            SCOPED_TRACE(std::string(page.heading) + ": " + value.id);
            EXPECT_EQ(ShownLabel(value.id, {}), expected);
            ++checked;
        }
        for (const ElementSpec& value : elements) {
            if (!value.id || value.section != Section::Temps || value.row != 1) continue;
            const ElementSpec* caption = at(Section::Temps, 0, value.column);
            ASSERT_NE(caption, nullptr) << value.id;
            EXPECT_EQ(ShownLabel(value.id, {}), caption->content) << value.id;
            ++checked;
        }
    }
    // Flow Rate, Total Flow, Energy Rate, Total Energy, three temperature
    // cells, two totals, a total and the Eskar's value at the least.
    EXPECT_GE(checked, 12);
}

}  // namespace
