#pragma once
// Reading a rendered paper back: its text items, the text of one page, and
// the printed lines that leave punctuation hanging where a blank field was.
#include "report/layout.h"

#include <QRegularExpression>
#include <QStringList>

namespace sl::test {

inline QList<const rpt::Item *> itemsOf(const rpt::Document &doc, rpt::ItemKind kind)
{
    QList<const rpt::Item *> out;
    for (const rpt::Page &page : doc.pages)
        for (const rpt::Item &item : page.items)
            if (item.kind == kind) out << &item;
    return out;
}

// Every line of text on every page.
inline QStringList printedLines(const rpt::Document &doc)
{
    QStringList out;
    for (const rpt::Item *item : itemsOf(doc, rpt::ItemKind::Text)) out += item->lines;
    return out;
}

inline QString onPage(const rpt::Document &doc, int page)
{
    QStringList out;
    for (const rpt::Item &item : doc.pages.value(page).items)
        if (item.kind == rpt::ItemKind::Text) out << item.text;
    return out.join('\n');
}

// Lines with empty brackets or a separator left at either end.
inline QStringList danglingLines(const rpt::Document &doc)
{
    static const QRegularExpression dangling(QStringLiteral("\\(\\s*\\)|（\\s*）|[/(（,，]\\s*$|^\\s*[/,，)）]"));
    QStringList out;
    for (const QString &line : printedLines(doc))
        if (dangling.match(line).hasMatch()) out << line;
    return out;
}

} // namespace sl::test
