#pragma once
// The wait cursor for the lifetime of the object, while a long piece of work
// (laying out a report, writing a workbook) keeps the window busy. Nothing
// happens without a graphical application (command-line tools, tests).
#include <QApplication>

namespace rpt {

class WaitCursor {
public:
    WaitCursor()
    {
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_on = true;
        }
    }
    ~WaitCursor()
    {
        if (m_on) QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_on = false;
};

} // namespace rpt
