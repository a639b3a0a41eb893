/*
 * Builds one page's widget tree from its description. BuildPage gathers the logo, the heading, the
 * common elements and the page's two parts into one list. It opens a frame only for each section
 * that list uses, in Section order, then places each element in its section's grid at its row and
 * column. Fixed cells get their text at once; cells with an id are left empty and handed back in
 * built.elements with their first contents, for the page view to fill. Each placed widget gets a
 * role property for the style sheet, and all of them hang under the returned body frame.
 */
#include "app/pages/PageBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <utility>

#include "app/pages/PageMarkup.h"

namespace Pages {
namespace {

// Every Button element gets this fixed width in pixels, whatever the length of its label.
constexpr int kButtonWidth = 100;

// The style sheet addresses cells by their role.
constexpr std::pair<Kind, const char*> kRoles[] = {
    {Kind::Heading, "heading"},     {Kind::Caption, "caption"}, {Kind::Value, "value"},
    {Kind::Markup, "markup"},       {Kind::Note, "note"},       {Kind::Alarm, "alarm"},
    {Kind::Indicator, "indicator"}, {Kind::Tagline, "tagline"}, {Kind::Logo, "logo"},
};

// Linear search of kRoles. A kind without an entry (Button, Checkbox, Select) gets an empty role,
// so no role-addressed style rule matches it.
const char* RoleOf(Kind kind) {
    for (const auto& [k, role] : kRoles)
        if (k == kind) return role;
    return "";
}

// Only the Data and Temps sections are drawn as framed tables set in from the page edges;
// AddSection branches on this.
bool IsFramedTable(Section section) {
    return section == Section::Data || section == Section::Temps;
}

// Word wrap is on only for the long lines (Note, Alarm, Tagline), and headings, notes and taglines
// are centred. The label starts in plain-text format, so a later markup write has to switch the
// format itself.
QLabel* MakeLabel(Kind kind, const QString& fixedText) {
    auto* label = new QLabel;
    label->setWordWrap(kind == Kind::Note || kind == Kind::Alarm || kind == Kind::Tagline);
    label->setTextFormat(Qt::PlainText);
    label->setText(fixedText);
    if (kind == Kind::Heading || kind == Kind::Note || kind == Kind::Tagline)
        label->setAlignment(Qt::AlignCenter);
    return label;
}

// Content is read as UTF-8, so the Dune list's ® options keep their sign. A Select's content is
// split on '|' into its options in order: "A|B" gives two entries, with A at index 0. A logo's
// content goes through ResourcePath, so logo.png becomes :/logo.png.
QWidget* MakeWidget(const ElementSpec& element) {
    const QString content = QString::fromUtf8(element.content);
    const bool hasId = element.id != nullptr;
    switch (element.kind) {
        case Kind::Button: {
            auto* button = new QPushButton(content);
            // Not auto-default, so the button does not become a default button that the Enter key
            // would trigger.
            button->setAutoDefault(false);
            button->setFixedWidth(kButtonWidth);
            return button;
        }
        case Kind::Checkbox:
            return new QCheckBox(content);
        case Kind::Select: {
            auto* list = new QComboBox;
            list->addItems(content.split(u'|'));
            return list;
        }
        case Kind::Logo: {
            auto* logo = new QLabel;
            logo->setPixmap(QPixmap(PageMarkup::ResourcePath(content)));
            return logo;
        }
        default:
            // Cells with an id get their contents from the page view.
            return MakeLabel(element.kind, hasId ? QString() : content);
    }
}

// A section's frame and its grid; the data tables sit at 90 % of the width.
struct SectionFrame {
    QFrame* frame;
    QGridLayout* grid;
};

// A framed table gets the data role and sits in a row between two stretches of weight 1 against
// its own 18, so it takes 18 / (1 + 18 + 1) of the width. Other sections go straight into the
// column.
SectionFrame AddSection(Section section, QVBoxLayout* column) {
    auto* frame = new QFrame;
    auto* grid = new QGridLayout(frame);
    if (!IsFramedTable(section)) {
        column->addWidget(frame);
        return {frame, grid};
    }
    frame->setProperty("role", "data");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(frame, 18);
    row->addStretch(1);
    column->addLayout(row);
    return {frame, grid};
}

}  // namespace

// Markup, Alarm and Indicator contents are written as rich text; every other kind, Value and
// Heading included, is written as plain text.
bool IsMarkupKind(Kind kind) {
    return kind == Kind::Markup || kind == Kind::Alarm || kind == Kind::Indicator;
}

BuiltPage BuildPage(const PageSpec& page) {
    // The heading becomes an ordinary element at row 0, column 0 of the Heading section, so it is
    // placed like the rest; its id is the page's headingId, which is null on most pages.
    const ElementSpec heading{Section::Heading, 0, 0, page.headingId, Kind::Heading, page.heading};
    std::vector<ElementSpec> elements;
    if (page.logo) elements.push_back(kLogo);
    elements.push_back(heading);
    for (const auto& common : CommonElements()) elements.push_back(common);
    for (const auto& part : page.parts) elements.insert(elements.end(), part.begin(), part.end());

    BuiltPage built;
    auto* body = new QFrame;
    body->setObjectName(QStringLiteral("PageBody"));
    built.body = body;
    auto* column = new QVBoxLayout(body);

    std::map<Section, SectionFrame> sections;
    // Sections are opened in enum order rather than element order, and only when some element uses
    // them. A page with no Temps elements therefore gets no Temps frame, and the stacking always
    // follows Section's top-to-bottom order.
    for (int s = static_cast<int>(Section::Top); s <= static_cast<int>(Section::Footer); ++s) {
        const auto section = static_cast<Section>(s);
        for (const auto& element : elements) {
            if (element.section != section) continue;
            sections.emplace(section, AddSection(section, column));
            break;
        }
    }
    // Logo at the left, version cells at the right.
    if (auto top = sections.find(Section::Top); top != sections.end())
        top->second.grid->setColumnStretch(1, 1);
    // The trailing stretch keeps the sections packed at the top when the window is taller than the
    // page.
    column->addStretch(1);

    for (const auto& element : elements) {
        // at() cannot miss, because the loop above opened a section for every element's section.
        const SectionFrame& section = sections.at(element.section);
        QWidget* widget = section.frame;
        // A Container makes no widget of its own. Its id names the section's frame, so hiding that
        // element hides the whole section.
        if (element.kind != Kind::Container) {
            widget = MakeWidget(element);
            widget->setProperty("role", RoleOf(element.kind));
            section.grid->addWidget(widget, element.row, element.column);
        }
        // Only elements with an id are handed back, with their content unchanged, even for label
        // cells that MakeWidget left empty.
        if (element.id) {
            widget->setObjectName(QString::fromUtf8(element.id));
            built.elements.push_back({QString::fromUtf8(element.id), element.kind, widget,
                                      QString::fromUtf8(element.content)});
        }
    }
    return built;
}

}  // namespace Pages
