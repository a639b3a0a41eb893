#pragma once
// What each model's page holds: one table of elements per page (where it
// sits, its element id, what kind of element it is and what it shows first).
// PageBuilder turns a description into widgets.
#include <array>
#include <span>

namespace Pages {

// The page's parts from top to bottom.
enum class Section { Top, Heading, Data, Note, Temps, Buttons, Extras, Status, Footer };

enum class Kind {
    Heading,    // the model heading (text)
    Caption,    // a fixed label of a table (text)
    Value,      // a value cell (text)
    Markup,     // a cell or block whose contents are markup
    Note,       // the blue note (text)
    Alarm,      // red paragraph (markup)
    Indicator,  // bold blue line (markup)
    Tagline,    // the footer line (text)
    Button,
    Checkbox,
    Select,  // drop-down list; content holds the options separated by '|'
    Logo,
    Container,  // names the whole section (its blocks are elements of their own)
};

struct ElementSpec {
    Section section;
    int row;
    int column;
    const char* id;  // null for fixed parts without an id
    Kind kind;
    const char* content;
};

// What a page does when the choice in its ProtocolSelect list changes.
enum class Script { None, Dune, Eskar };

struct PageSpec {
    int resource;
    const char* heading;    // "Model: ..."
    const char* headingId;  // null where the heading has no id
    bool logo;              // the maker's logo at the top left
    // The page's own elements, besides the parts every page has.
    std::array<std::span<const ElementSpec>, 2> parts;
    Script script;
};

// The description of a page, or null for an unknown resource number.
const PageSpec* FindPage(int resource);
std::span<const PageSpec> AllPages();
// The parts every page has: version cells, note, buttons, status block, footer.
std::span<const ElementSpec> CommonElements();
extern const ElementSpec kLogo;

}  // namespace Pages
