#pragma once
// What the picture programs share: the application with the program's font,
// the folder the pictures go to, shoot() for a window, and every page of a
// template rendered to PNG. The demo office they draw on is in
// demooffice.h. Not tests: run them with QT_QPA_PLATFORM=offscreen or under
// Xvfb.
#include "demooffice.h"
#include "settle.h"
#include "report/previewwindow.h"
#include "report/render.h"
#include "report/reportapi.h"
#include "shell/errorreport.h"
#include "shell/uifont.h"

#include <QDir>

#include <cstdio>

namespace sl::test {

// Where shoot() saves, and how long it lets a window paint first.
inline QString &pictureFolder()
{
    static QString folder;
    return folder;
}
inline int &pictureSettleMs()
{
    static int ms = 200;
    return ms;
}

// The application of a picture program: every window in songti 13 px (with
// `programStyle`, the program's whole style sheet and keys too), and the
// pictures going into the first argument, or `fallback`, made if missing.
class PictureApp : public Application {
public:
    PictureApp(int &argc, char **argv, const QString &fallback, int settleMs = 200, bool programStyle = false)
        : Application(argc, argv)
    {
        if (programStyle)
            applyProgramStyle(*this);
        else
            setFont(songti(13));
        pictureFolder() = argc > 1 ? QString::fromLocal8Bit(argv[1]) : fallback;
        pictureSettleMs() = settleMs;
        QDir().mkpath(pictureFolder());
    }
    QString out() const { return pictureFolder(); }
};

// Shows the window, lets it paint and saves it as <picture folder>/name.png.
inline void shoot(QWidget *w, const QString &name) { shoot(w, pictureFolder(), name, pictureSettleMs()); }

// Lays out template `name` over `data` as its preview does and saves every
// page at 110 dpi as <stem>-p<n>.png, printing each file's name.
inline void renderPages(const QString &name, const QList<rpt::Binding> &data, const QString &stem)
{
    rpt::Document doc;
    rpt::setPreviewPresenter([&](rpt::PreviewWindow &w) { doc = w.document(); });
    rpt::previewTemplate(name, data);
    rpt::setPreviewPresenter({});
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString file = QStringLiteral("%1-p%2.png").arg(stem).arg(p + 1);
        rpt::renderPage(doc, p, 110).save(file);
        std::printf("%s\n", qPrintable(file));
    }
}

} // namespace sl::test
