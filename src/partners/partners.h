#pragma once
// The trading partners: suppliers, customers with their product history, and
// employees. Registers the main window's functions and opens the lists as
// pickers for the editors of the catalogue and the documents.
#include <QString>
#include <functional>

class QWidget;

namespace sl {

class TFrprovider;
class TFrcustomer;
class TFremployee;
class TFrcproduct;

// M21 厂家资料 (trading right; opens AQprovider first), M23 客户资料 (trading
// right), M24 员工资料 (anyone; opens AQemployee first), M25 客户历史报价
// (trading right, since it shows customers and factory prices; opens
// Aqcustomer and Aqcproduct first).
void registerPartnerFunctions();

// The lists opened from the main window (the main window is disabled until
// they close).
TFrprovider *openSupplierList(QWidget *mainWindow);
TFrcustomer *openCustomerList(QWidget *mainWindow);
TFremployee *openEmployeeList(QWidget *mainWindow);
TFrcproduct *openCustomerHistory(QWidget *mainWindow);

// Pickers: set callmode, open the list with the editor disabled until the
// list closes. The editor registers its pick target for the callmode first
// (pickertargets.h).
TFrprovider *openSupplierPicker(QWidget *sampleEditor);                 // callmode 12
TFrcustomer *openCustomerPicker(QWidget *documentEditor, int callmode); // 1, 3, 10
TFremployee *openEmployeePicker(QWidget *documentEditor, int callmode); // 1, 3, 10
TFrcproduct *openHistoryPicker(QWidget *quotationEditor);               // callmode 18

// "产品资料" of the supplier list: opens the sample catalogue for one
// supplier with the search column "厂号" and the supplier's trimmed code as
// the search text, creating the catalogue unless it is already open (its
// dataset Aqkcsp is active). Registered by the catalogue; while none is
// registered the list says that the function is not yet available.
using SupplierCatalogueOpener = std::function<void(QWidget *supplierList, const QString &supplierId)>;
void registerSupplierCatalogueOpener(SupplierCatalogueOpener open);
bool hasSupplierCatalogueOpener();
void openSupplierCatalogue(QWidget *supplierList, const QString &supplierId);

} // namespace sl
