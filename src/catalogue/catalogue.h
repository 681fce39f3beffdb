#pragma once
// The sample catalogue as the rest of the program sees it: the main window's
// "样品资料", the catalogue opened for one supplier, the sample editor it
// opens, and what the document editors hand it when it picks samples for them.
#include <QString>
#include <functional>

class QWidget;

namespace sl {

class Dataset;
class TFrkcsp;

// M22 样品资料 (anyone may browse; supplier columns and prices follow the
// operator number), M15 唛头设置, M17 样品类别设置 and M18 配置包装形式 (anyone),
// and the supplier list's "产品资料".
void registerCatalogueFunctions();

// The one catalogue window: opened when none is, else brought to the front.
TFrkcsp *openCatalogue(QWidget *opener, int callmode);
TFrkcsp *openCatalogueForSupplier(QWidget *supplierList, const QString &supplierId);

// The sample editor is opened through this: "新增" and "明细" set the
// session's editflag, addflag and editintno first and disable the list while
// the editor is open. Without an opener the user is told the function is not
// yet available.
void registerSampleEditorOpener(std::function<void(QWidget *list)> open);
void openSampleEditor(QWidget *list);

// Quotation, order and shipment editors (callmode 3, 10, 1) register this for
// their callmode (pickertargets.h) before showing the catalogue. The catalogue
// writes each sample into the current row of sampleLines() (edit, values,
// ss = 1, post) and then calls sampleLineTaken() so the editor can recompute.
struct SampleLinePickTarget {
    virtual ~SampleLinePickTarget() = default;
    virtual Dataset *sampleLines() = 0;
    virtual void sampleLineTaken() = 0;
};

} // namespace sl
