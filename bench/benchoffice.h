#pragma once
// The office a benchmark program works in, made once on the first call: a
// demo office (tests/support/demooffice.h) and what the program adds to it;
// and the timing of a document editor's opening.
#include "../tests/support/demooffice.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace sl::bench {

// `Office` derives from test::DemoOffice; `setUp` fills it.
template <class Office>
Office &benchOffice(const std::function<void(Office &)> &setUp)
{
    static std::unique_ptr<Office> o;
    if (!o) {
        o = std::make_unique<Office>();
        setUp(*o);
    }
    return *o;
}

// The office of the document benchmarks: 2000 demo samples and 20 documents
// of each kind, the settings applied, operator 901 on a fresh session, and
// `document`, the one the benchmarks work on, written by `make`.
struct DocumentOffice : test::DemoOffice {
    DocumentOffice() : test::DemoOffice(sizes()) {}
    QString document;

private:
    static DemoSizes sizes()
    {
        DemoSizes s;
        s.samples = 2000;
        s.documents = 20;
        return s;
    }
};

inline DocumentOffice &documentOffice(const std::function<QString(Database &)> &make)
{
    return benchOffice<DocumentOffice>([&](DocumentOffice &o) {
        o.start();
        session() = Session();
        session().opno = QStringLiteral("901");
        o.document = make(o.db());
    });
}

// Each round times `open` (the editor made for the document) and its showing
// up to a filled line grid; closing it is left out of the time.
template <class Open>
void timeEditorOpening(benchmark::State &state, Open open)
{
    for (auto _ : state) {
        auto *editor = open();
        editor->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor->lineGrid()->model()->rowCount());
        state.PauseTiming();
        editor->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

} // namespace sl::bench
