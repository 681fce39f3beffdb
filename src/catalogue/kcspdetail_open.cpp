// How the catalogue opens the sample editor. Kept apart so that the editor
// can be used (and tested) without the catalogue window.
#include "kcspdetail.h"

#include "catalogue/catalogue.h"

#include <QVariant>

namespace sl {

Tfrkcspdetail *openSampleEditorWindow(QWidget *list)
{
    auto *e = new Tfrkcspdetail;
    if (list) {
        e->setProperty("opener", QVariant::fromValue<QWidget *>(list));
        // An opener that goes first is not enabled again by a closing editor.
        QObject::connect(list, &QObject::destroyed, e, [e] { e->setProperty("opener", QVariant()); });
        list->setEnabled(false);
    }
    e->show();
    return e;
}

void registerSampleEditor()
{
    registerSampleEditorOpener([](QWidget *list) { openSampleEditorWindow(list); });
}

} // namespace sl
