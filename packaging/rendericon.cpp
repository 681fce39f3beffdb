// Draws the program's icon at the sizes of the icon theme:
//   sl_rendericon ICON.svg OUTDIR NAME SIZE...
// writes OUTDIR/<SIZE>x<SIZE>/apps/NAME.png for each size.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Draws without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // The arguments after the program name are SVG, folder, name and at least one size, so fewer
    // than four means no size was given.
    if (args.size() < 4) {
        err << "usage: sl_rendericon ICON.svg OUTDIR NAME SIZE...\n";
        return 2;
    }
    QSvgRenderer svg(args[0]);
    if (!svg.isValid()) {
        err << "cannot read " << args[0] << "\n";
        return 1;
    }
    // Sizes are done in order, and the first bad size or failed write ends the program, leaving
    // earlier PNGs written.
    for (const QString &s : args.mid(3)) {
        const int size = s.toInt();
        // toInt gives 0 for text that is no number, so "abc", "0" and "-16" are all refused.
        if (size <= 0) {
            err << "not a size: " << s << "\n";
            return 2;
        }
        // Both %2 take the size: folder "icons" and size 48 give "icons/48x48/apps".
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        QDir().mkpath(folder);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The image is cleared first, so whatever the SVG does not paint stays transparent.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, size, size));
        p.end();
        const QString out = folder + '/' + args[2] + QStringLiteral(".png");
        if (!image.save(out, "PNG")) {
            err << "cannot write " << out << "\n";
            return 1;
        }
    }
    return 0;
}
