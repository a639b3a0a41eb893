/*
 * Implements the page markup rules with regular expressions rather than a full parser.
 * PrepareForDisplay rewrites every <a> to an element: address, collects the links, then maps
 * resource image sources to qrc paths; LinkIdFromAddress undoes that address when a label reports
 * a click. Attribute, which the link, image and option readers share, finds a tag attribute by
 * name in any quoting style. The checkbox and list writers produce markup that HasCheckedWord and
 * SelectedOption read back.
 */
#include "app/pages/PageMarkup.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace PageMarkup {
namespace {

const QString kLinkScheme = QStringLiteral("element:");
const QString kResourcePrefix = QStringLiteral("res://Vantrel.exe/");

// One attribute of a tag: name = "value" | 'value' | value | (name alone).
const QRegularExpression& AttributePattern() {
    // Group 1 is the name; groups 2, 3 and 4 hold a double-quoted, a single-quoted or an unquoted
    // value. A bare name such as selected matches with no value group.
    static const QRegularExpression re(QStringLiteral(
        R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?)re"));
    return re;
}

// Takes the first attribute whose name matches without regard to case. It returns that attribute's
// value from whichever group matched, an empty string for a bare name, and nullopt when the
// attribute is absent, so callers can tell a bare selected from no attribute at all. For id=Foo
// href='#x', asking for href gives #x.
std::optional<QString> Attribute(const QString& attributes, const QString& name) {
    auto it = AttributePattern().globalMatch(attributes);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0) continue;
        for (int group = 2; group <= 4; ++group)
            if (m.capturedStart(group) >= 0) return m.captured(group);
        return QString();
    }
    return std::nullopt;
}

// A non-empty id attribute wins. Otherwise the href is used with one leading # removed, so
// href="#ButtonPoll" gives ButtonPoll; with no href the id is empty.
QString LinkId(const QString& attributes) {
    if (auto id = Attribute(attributes, QStringLiteral("id")); id && !id->isEmpty()) return *id;
    QString href = Attribute(attributes, QStringLiteral("href")).value_or(QString());
    if (href.startsWith(u'#')) href.remove(0, 1);
    return href;
}

// Keeps the src= part and its opening quote through \1 and swaps only the resource prefix for
// qrc:/, leaving the image name unchanged.
QString MapImageSources(const QString& markup) {
    static const QRegularExpression re(QStringLiteral(R"((src\s*=\s*["']?)res://Vantrel\.exe/)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString out = markup;
    out.replace(re, QStringLiteral("\\1qrc:/"));
    return out;
}

}  // namespace

// Copies the text between anchors unchanged and rebuilds each anchor with only an href made of the
// link scheme plus its id, so its other attributes are dropped; the anchor's inner markup is kept.
// The non-greedy body, which can span lines, ends each anchor at the first </a>. An anchor with an
// empty id still gets an address, but it is left out of links.
DisplayMarkup PrepareForDisplay(const QString& markup) {
    static const QRegularExpression anchor(
        QStringLiteral(R"(<a(\s[^>]*)?>(.*?)</a\s*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    DisplayMarkup out;
    qsizetype copied = 0;
    auto it = anchor.globalMatch(markup);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString id = LinkId(m.captured(1));
        out.markup += markup.mid(copied, m.capturedStart(0) - copied);
        out.markup += QStringLiteral("<a href=\"%1\">%2</a>")
                          .arg((kLinkScheme + id).toHtmlEscaped(), m.captured(2));
        copied = m.capturedEnd(0);
        if (!id.isEmpty()) out.links.push_back({id, PlainText(m.captured(2))});
    }
    // Adds the tail after the last anchor, or the whole markup when there is no anchor.
    out.markup += markup.mid(copied);
    out.markup = MapImageSources(out.markup);
    return out;
}

// element:ButtonPoll gives ButtonPoll; any other address, such as an external link, gives an empty
// id.
QString LinkIdFromAddress(const QString& address) {
    return address.startsWith(kLinkScheme) ? address.mid(kLinkScheme.size()) : QString();
}

// Removes the resource prefix in any letter case and roots the rest in Qt's resource system, so
// logo.png and its prefixed form both give :/logo.png.
QString ResourcePath(const QString& name) {
    QString bare = name;
    if (bare.startsWith(kResourcePrefix, Qt::CaseInsensitive))
        bare.remove(0, kResourcePrefix.size());
    return QStringLiteral(":/") + bare;
}

// The ^ and $ anchors require the whole markup, apart from surrounding spaces, to be a single
// <img> tag. Its src must carry the resource prefix and end in .gif; otherwise the caller shows
// the markup as ordinary rich text.
std::optional<QString> AnimatedImagePath(const QString& markup) {
    static const QRegularExpression image(QStringLiteral(R"(^\s*<img(\s[^>]*)>\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = image.match(markup);
    if (!m.hasMatch()) return std::nullopt;
    const QString src = Attribute(m.captured(1), QStringLiteral("src")).value_or(QString());
    if (!src.startsWith(kResourcePrefix, Qt::CaseInsensitive) ||
        !src.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive))
        return std::nullopt;
    return ResourcePath(src);
}

QString PlainText(const QString& markup) {
    return QTextDocumentFragment::fromHtml(markup).toPlainText();
}

// The match ignores case, and the word boundaries keep UNCHECKED from counting.
bool HasCheckedWord(const QString& markup) {
    static const QRegularExpression word(QStringLiteral(R"(\bCHECKED\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(markup).hasMatch();
}

// CheckboxMarkup("X", true) gives <INPUT id=X type=checkbox CHECKED>, which HasCheckedWord reads
// back as checked.
QString CheckboxMarkup(const QString& id, bool checked) {
    return QStringLiteral("<INPUT id=%1 type=checkbox%2>")
        .arg(id, checked ? QStringLiteral(" CHECKED") : QString());
}

// Option texts are HTML-escaped but the id is not. A selected index out of range marks no option,
// so SelectedOption then returns -1.
QString SelectMarkup(const QString& id, const QStringList& options, int selected) {
    QString out = QStringLiteral("<SELECT id=%1>").arg(id);
    for (int i = 0; i < options.size(); ++i)
        out += QStringLiteral("<OPTION%1>%2</OPTION>")
                   .arg(i == selected ? QStringLiteral(" selected") : QString(),
                        options[i].toHtmlEscaped());
    return out + QStringLiteral("</SELECT>");
}

// Counts <option> tags in order and returns the index of the first one with a selected attribute,
// with or without a value.
int SelectedOption(const QString& markup) {
    static const QRegularExpression option(QStringLiteral(R"(<option(\s[^>]*)?>)"),
                                           QRegularExpression::CaseInsensitiveOption);
    int position = 0;
    auto it = option.globalMatch(markup);
    while (it.hasNext()) {
        if (Attribute(it.next().captured(1), QStringLiteral("selected"))) return position;
        ++position;
    }
    return -1;
}

}  // namespace PageMarkup
