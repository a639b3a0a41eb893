/*
 * Shows one page built from a page spec and gives access to its elements by id, with case ignored.
 * LoadPage builds the widgets and records each element under a lowercased key. It wires button
 * clicks, list changes and label link activations to ElementClicked and ElementChanged, fills in
 * the labels' initial content and runs the page's selection script. Links inside a label's markup
 * are kept in a second map as elements of their own, owned by that label and replaced whenever its
 * content is rewritten. The getters and setters dispatch on the element's kind, and label kinds
 * fall to the default case.
 */
#include "app/pages/CPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "app/pages/PageBuilder.h"
#include "app/pages/PageLabel.h"
#include "app/pages/PageMarkup.h"
#include "app/pages/PageResources.h"
#include "app/pages/PageScripts.h"

using Pages::Kind;

namespace {

// content and rich let ElementMarkup and ElementText give back what was last written to a label:
// markup as given, or plain text escaped.
struct Element {
    QString id;  // as the page spells it
    Kind kind;
    QWidget* widget;
    // Label cells: the last text or markup written, and which of the two.
    QString content;
    bool rich = false;
    std::vector<PageMarkup::Link> links;
};

// A link inside a label's markup is an element of its own.
struct LinkRef {
    QString id;
    QString text;
    // The lowercased key of the label holding the link, so visibility and widget lookups for the
    // link go to that label.
    QString ownerKey;
};

// Lowercasing makes "ButtonAlarms" and "buttonalarms" the same key.
QString Key(const QString& id) {
    return id.toLower();
}

// Every kind not listed here counts as a label, so a new kind is treated as a label unless it is
// added to this list.
bool IsLabelKind(Kind kind) {
    switch (kind) {
        case Kind::Button:
        case Kind::Checkbox:
        case Kind::Select:
        case Kind::Logo:
        case Kind::Container:
            return false;
        default:
            return true;
    }
}

QStringList OptionsOf(const QComboBox& list) {
    QStringList options;
    for (int i = 0; i < list.count(); ++i) options << list.itemText(i);
    return options;
}

}  // namespace

struct CPageView::Impl {
    const Pages::PageSpec* page = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* layout = nullptr;
    std::map<QString, Element> elements;
    std::map<QString, LinkRef> links;

    Element* Find(const QString& id) {
        auto it = elements.find(Key(id));
        return it == elements.end() ? nullptr : &it->second;
    }
    const Element* Find(const QString& id) const {
        auto it = elements.find(Key(id));
        return it == elements.end() ? nullptr : &it->second;
    }
    const LinkRef* FindLink(const QString& id) const {
        auto it = links.find(Key(id));
        return it == links.end() ? nullptr : &it->second;
    }
    // Old links are erased only while this label still owns them, since a later label may have
    // registered a link with the same id. New links overwrite any entry with their id, so the last
    // label written wins.
    void ReplaceLinks(Element& owner, std::vector<PageMarkup::Link> found) {
        const QString ownerKey = Key(owner.id);
        for (const auto& old : owner.links) {
            auto it = links.find(Key(old.id));
            if (it != links.end() && it->second.ownerKey == ownerKey) links.erase(it);
        }
        owner.links = std::move(found);
        for (const auto& link : owner.links) links[Key(link.id)] = {link.id, link.text, ownerKey};
    }
    // isVisibleTo looks at every ancestor up to the body, so a hidden container hides its children
    // too; this is false before any page has loaded.
    bool Visible(const QWidget* widget) const { return body && widget->isVisibleTo(body); }
};

CPageView::CPageView(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>()) {
    InitVantrelResources();
    d->layout = new QVBoxLayout(this);
    d->layout->setContentsMargins(0, 0, 0, 0);
    setStyleSheet(PageStyleSheet());
}

CPageView::~CPageView() = default;

bool CPageView::LoadPage(int resource) {
    const Pages::PageSpec* page = Pages::FindPage(resource);
    if (!page) return false;

    // The old page may be the sender of the click that led here: let it go
    // once control has returned to the event loop.
    if (d->body) {
        // Disconnecting first keeps a late signal from an old widget from emitting a stale id
        // before deleteLater takes effect.
        for (const auto& [key, e] : d->elements)
            QObject::disconnect(e.widget, nullptr, this, nullptr);
        d->layout->removeWidget(d->body);
        d->body->hide();
        d->body->deleteLater();
    }
    d->elements.clear();
    d->links.clear();
    d->page = page;

    Pages::BuiltPage built = Pages::BuildPage(*page);
    d->body = built.body;
    for (const auto& e : built.elements) {
        // The key is lowercased for lookup, while the id keeps the page's spelling for the
        // signals.
        d->elements[Key(e.id)] = Element{e.id, e.kind, e.widget, {}, false, {}};
        const QString id = e.id;
        if (auto* button = qobject_cast<QAbstractButton*>(e.widget)) {
            connect(button, &QAbstractButton::clicked, this,
                    [this, id] { emit ElementClicked(id); });
        } else if (auto* list = qobject_cast<QComboBox*>(e.widget)) {
            // The script runs before ElementChanged, so listeners see the page as the script has
            // left it.
            connect(list, &QComboBox::currentIndexChanged, this, [this, id](int position) {
                Pages::RunSelectionScript(d->page->script, position, *this);
                emit ElementChanged(id);
            });
        } else if (auto* label = qobject_cast<QLabel*>(e.widget)) {
            connect(label, &QLabel::linkActivated, this, [this](const QString& address) {
                const QString linkId = PageMarkup::LinkIdFromAddress(address);
                // An empty id means the address is not a page link, and it is ignored.
                if (!linkId.isEmpty()) emit ElementClicked(linkId);
            });
        }
    }
    // Content is written in a second pass, through the setters, so that content, rich and the link
    // entries are recorded as for any later write.
    for (const auto& e : built.elements) {
        if (!IsLabelKind(e.kind)) continue;
        if (Pages::IsMarkupKind(e.kind))
            SetElementMarkup(e.id, e.content);
        else
            SetElementText(e.id, e.content);
    }
    // Runs the script as if the first option were chosen, to set the page's starting state.
    Pages::RunSelectionScript(page->script, 0, *this);
    d->layout->addWidget(d->body);
    // A layout shows a widget added to a visible parent only once the event
    // loop runs; whoever sizes the window right after a load must see it now.
    d->body->show();
    return true;
}

int CPageView::CurrentPage() const {
    return d->page ? d->page->resource : 0;
}

bool CPageView::HasElement(const QString& id) const {
    // Ids of links inside label markup count as elements too.
    return d->Find(id) != nullptr || d->FindLink(id) != nullptr;
}

void CPageView::SetElementText(const QString& id, const QString& text) {
    Element* e = d->Find(id);
    if (!e) return;
    if (IsLabelKind(e->kind)) {
        PageLabel::ShowText(*static_cast<QLabel*>(e->widget), text);
        e->content = text;
        e->rich = false;
        // Plain text carries no links, so the label's old ones are removed.
        d->ReplaceLinks(*e, {});
    } else if (e->kind == Kind::Button) {
        // Kinds other than labels and buttons ignore text.
        static_cast<QPushButton*>(e->widget)->setText(text);
    }
}

void CPageView::SetElementMarkup(const QString& id, const QString& markup) {
    Element* e = d->Find(id);
    if (!e) return;
    switch (e->kind) {
        case Kind::Checkbox:
            static_cast<QCheckBox*>(e->widget)->setChecked(PageMarkup::HasCheckedWord(markup));
            return;
        case Kind::Select: {
            auto* list = static_cast<QComboBox*>(e->widget);
            const int position = PageMarkup::SelectedOption(markup);
            // An out-of-range position (a negative one included) leaves the selection as it was; a
            // real change emits currentIndexChanged, so the script runs and ElementChanged
            // follows.
            if (position >= 0 && position < list->count()) list->setCurrentIndex(position);
            return;
        }
        case Kind::Button:
            static_cast<QPushButton*>(e->widget)->setText(PageMarkup::PlainText(markup));
            return;
        case Kind::Logo:
        case Kind::Container:
            return;
        default:
            break;
    }
    auto links = PageLabel::ShowMarkup(*static_cast<QLabel*>(e->widget), markup);
    e->content = markup;
    e->rich = true;
    d->ReplaceLinks(*e, std::move(links));
}

QString CPageView::ElementMarkup(const QString& id) const {
    const Element* e = d->Find(id);
    if (!e) {
        const LinkRef* link = d->FindLink(id);
        // A link's markup is its text escaped.
        return link ? link->text.toHtmlEscaped() : QString();
    }
    switch (e->kind) {
        case Kind::Checkbox:
            return PageMarkup::CheckboxMarkup(e->id,
                                              static_cast<QCheckBox*>(e->widget)->isChecked());
        case Kind::Select: {
            const auto* list = static_cast<QComboBox*>(e->widget);
            return PageMarkup::SelectMarkup(e->id, OptionsOf(*list), list->currentIndex());
        }
        case Kind::Button:
            return static_cast<QPushButton*>(e->widget)->text().toHtmlEscaped();
        case Kind::Logo:
        case Kind::Container:
            return {};
        default:
            // Stored plain text is escaped, so "a < b" comes back as "a &lt; b".
            return e->rich ? e->content : e->content.toHtmlEscaped();
    }
}

QString CPageView::ElementText(const QString& id) const {
    const Element* e = d->Find(id);
    if (!e) {
        const LinkRef* link = d->FindLink(id);
        return link ? link->text : QString();
    }
    switch (e->kind) {
        case Kind::Checkbox:
            return static_cast<QCheckBox*>(e->widget)->text();
        case Kind::Select:
            return static_cast<QComboBox*>(e->widget)->currentText();
        case Kind::Button:
            return static_cast<QPushButton*>(e->widget)->text();
        case Kind::Logo:
        case Kind::Container:
            return {};
        default:
            return e->rich ? PageMarkup::PlainText(e->content) : e->content;
    }
}

bool CPageView::IsElementVisible(const QString& id) const {
    const QWidget* widget = ElementWidget(id);
    return widget && d->Visible(widget);
}

void CPageView::SetElementVisible(const QString& id, bool visible) {
    if (Element* e = d->Find(id)) e->widget->setVisible(visible);
}

void CPageView::ClickElement(const QString& id) {
    // A user cannot click what the page does not show.
    if (const Element* e = d->Find(id)) {
        // A hidden element is ignored. Only button kinds are clicked; on labels this does nothing.
        if (!d->Visible(e->widget)) return;
        if (auto* button = qobject_cast<QAbstractButton*>(e->widget)) button->click();
        return;
    }
    if (const LinkRef* link = d->FindLink(id)) {
        // A copy: the click's action may rewrite the markup that holds the
        // link (the N2 address line does), which replaces the link's entry.
        const QString linkId = link->id;
        // A link has no widget of its own, so its owner's visibility decides whether the click
        // counts.
        if (IsElementVisible(link->ownerKey)) emit ElementClicked(linkId);
    }
}

void CPageView::SetChecked(const QString& id, bool checked) {
    const Element* e = d->Find(id);
    // Kinds other than checkbox are left untouched, without any error.
    if (e && e->kind == Kind::Checkbox) static_cast<QCheckBox*>(e->widget)->setChecked(checked);
}

void CPageView::SelectOption(const QString& id, int index) {
    const Element* e = d->Find(id);
    if (!e || e->kind != Kind::Select) return;
    auto* list = static_cast<QComboBox*>(e->widget);
    if (index >= 0 && index < list->count()) list->setCurrentIndex(index);
}

QWidget* CPageView::ElementWidget(const QString& id) const {
    if (const Element* e = d->Find(id)) return e->widget;
    // A link resolves to its owning label's widget; the owner key names an element, so the lookup
    // goes only one level deep.
    if (const LinkRef* link = d->FindLink(id)) return ElementWidget(link->ownerKey);
    return nullptr;
}
