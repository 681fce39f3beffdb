#pragma once
// Small helpers for the report tests: templates built in code and lookups
// into laid-out documents.
#include "report/document.h"
#include "report/reporttemplate.h"

#include <QStringList>
#include <algorithm>

namespace rpt::test {

// A page of w x h mm with equal margins.
inline Template page(double w, double h, double margin)
{
    Template t;
    t.page.paper = PaperSize::Custom;
    t.page.customSize = QSizeF(w, h);
    t.page.leftMargin = t.page.topMargin = t.page.rightMargin = t.page.bottomMargin = margin;
    return t;
}

inline Band band(BandType type, double height, const QList<ReportObject> &objects, const QString &dataset = QString())
{
    Band b = makeBand(type, height, dataset);
    b.objects = objects;
    return b;
}

// One text filling the band's height.
inline ReportObject text(const QString &content, double x = 0, double w = 60, double h = 5)
{
    return makeText(QRectF(x, 0, w, h), content);
}

// Text items of a page, top to bottom, then left to right.
inline QList<const Item *> textItems(const Page &p)
{
    QList<const Item *> out;
    for (const Item &it : p.items)
        if (it.kind == ItemKind::Text) out << &it;
    std::stable_sort(out.begin(), out.end(), [](const Item *a, const Item *b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.01) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return out;
}

inline QStringList texts(const Page &p)
{
    QStringList out;
    for (const Item *it : textItems(p)) out << it->text;
    return out;
}

inline const Item *findText(const Page &p, const QString &text)
{
    for (const Item &it : p.items)
        if (it.kind == ItemKind::Text && it.text == text) return &it;
    return nullptr;
}

} // namespace rpt::test
