/*
 * Connects the sample catalogue to the rest of the program. It registers the catalogue's menu
 * functions and the supplier list's opener, and holds a replaceable opener for the sample editor.
 * It opens the catalogue window, or raises the existing one, after setting the session's callmode.
 */
#include "catalogue.h"

#include "data/session.h"
#include "kcsp.h"
#include "marks.h"
#include "package.h"
#include "ptype.h"
#include "partners/partners.h"
#include "partners/pickertargets.h"
#include "shell/functions.h"
#include "shell/listwindowbase.h"
#include "shell/messageservice.h"

#include <QComboBox>
#include <QLineEdit>

namespace sl {

namespace {
// A function-local static, so the slot exists on first use; an empty function means no editor
// opener was registered.
std::function<void(QWidget *)> &editorOpener()
{
    static std::function<void(QWidget *)> open;
    return open;
}
} // namespace

// Replaces any earlier opener; passing an empty function brings back the not-available message.
void registerSampleEditorOpener(std::function<void(QWidget *list)> open) { editorOpener() = std::move(open); }

void openSampleEditor(QWidget *list)
{
    if (!editorOpener()) {
        showMessage(notAvailableText());
        return;
    }
    editorOpener()(list);
}

TFrkcsp *openCatalogue(QWidget *opener, int mode)
{
    // Set even when the window already exists, so a raised window also works in the caller's mode.
    session().callmode = mode;
    if (TFrkcsp *w = TFrkcsp::instance()) {
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    auto *w = new TFrkcsp;
    showChildWindow(opener, w);
    return w;
}

TFrkcsp *openCatalogueForSupplier(QWidget *supplierList, const QString &supplierId)
{
    TFrkcsp *w = openCatalogue(supplierList, callmode::SupplierProducts);
    // findText gives -1 when no entry matches; the chooser then keeps its current choice, but the
    // supplier id is still typed into the search box.
    const int i = w->chooser()->findText(QStringLiteral("厂号"));
    if (i >= 0) w->chooser()->setCurrentIndex(i);
    w->searchBox()->setText(supplierId.trimmed());
    return w;
}

void registerCatalogueFunctions()
{
    registerFunction(QStringLiteral("M22"), Right::None, [](QWidget *m) { openCatalogue(m, callmode::Menu); });
    // Marks, categories and packaging styles: anyone may keep them.
    registerFunction(QStringLiteral("M15"), Right::None, [](QWidget *m) { openMarkSettings(m); });
    registerFunction(QStringLiteral("M17"), Right::None, [](QWidget *m) { openCategoryList(m); });
    registerFunction(QStringLiteral("M18"), Right::None, [](QWidget *m) { openPackageList(m); });
    registerSupplierCatalogueOpener(
        [](QWidget *list, const QString &id) { openCatalogueForSupplier(list, id); });
}

} // namespace sl
