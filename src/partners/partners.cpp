/*
 * Opens the partner lists from the main menu and as pickers. Each opener resets the standing
 * datasets that the list reads, sets the session callmode, then creates the window and shows it as
 * a child of the opener. registerPartnerFunctions binds the menu codes to the menu openers along
 * with their rights. The supplier catalogue is reached through an opener that the catalogue
 * registers, held in one function-local static.
 */
#include "partners.h"

#include "cproduct.h"
#include "customer.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "employee.h"
#include "pickertargets.h"
#include "provider.h"
#include "shell/functions.h"
#include "shell/messageservice.h"

namespace sl {

namespace {

SupplierCatalogueOpener &catalogueOpener()
{
    // Empty until registerSupplierCatalogueOpener runs; the bool test of the std::function tells
    // whether an opener is registered.
    static SupplierCatalogueOpener open;
    return open;
}

// Standing datasets are shared: put back the text the window expects before
// opening them for it.
void reopen(Dataset *ds, const QString &sql)
{
    ds->close();
    ds->setSql(sql);
    ds->open();
}

template <class W>
W *openList(QWidget *opener, int mode)
{
    session().callmode = mode;
    auto *w = new W;
    showChildWindow(opener, w);
    return w;
}

// The supplier list searches when it is shown, which opens AQprovider: its
// opener only puts the text back (opening it here too would read the table
// twice).
TFrprovider *openSuppliers(QWidget *opener, int mode)
{
    frdm->AQprovider->close();
    frdm->AQprovider->setSql(QStringLiteral("SELECT * from provider"));
    return openList<TFrprovider>(opener, mode);
}

TFremployee *openEmployees(QWidget *opener, int mode)
{
    reopen(frdm->AQemployee, QStringLiteral("SELECT * from employee"));
    return openList<TFremployee>(opener, mode);
}

TFrcproduct *openHistory(QWidget *opener, int mode)
{
    // Customers are read again before the history query, which filters on an :intno parameter.
    reopen(frdm->Aqcustomer, QStringLiteral("SELECT * from customer"));
    reopen(frdm->Aqcproduct, QStringLiteral("SELECT * from cproduct where intno=:intno"));
    return openList<TFrcproduct>(opener, mode);
}

} // namespace

TFrprovider *openSupplierList(QWidget *mainWindow) { return openSuppliers(mainWindow, callmode::Menu); }
// Unlike the other lists, the customer list is opened without resetting its dataset here.
TFrcustomer *openCustomerList(QWidget *mainWindow) { return openList<TFrcustomer>(mainWindow, callmode::Menu); }
TFremployee *openEmployeeList(QWidget *mainWindow) { return openEmployees(mainWindow, callmode::Menu); }
TFrcproduct *openCustomerHistory(QWidget *mainWindow) { return openHistory(mainWindow, callmode::Menu); }

TFrprovider *openSupplierPicker(QWidget *sampleEditor) { return openSuppliers(sampleEditor, callmode::SampleEditor); }
TFrcustomer *openCustomerPicker(QWidget *documentEditor, int mode)
{
    return openList<TFrcustomer>(documentEditor, mode);
}
TFremployee *openEmployeePicker(QWidget *documentEditor, int mode) { return openEmployees(documentEditor, mode); }
TFrcproduct *openHistoryPicker(QWidget *quotationEditor)
{
    return openHistory(quotationEditor, callmode::QuotationHistory);
}

void registerPartnerFunctions()
{
    registerFunction(QStringLiteral("M21"), Right::Trading, [](QWidget *m) { openSupplierList(m); });
    registerFunction(QStringLiteral("M23"), Right::Trading, [](QWidget *m) { openCustomerList(m); });
    // Only the employee list needs no right.
    registerFunction(QStringLiteral("M24"), Right::None, [](QWidget *m) { openEmployeeList(m); });
    // The history shows customers and factory prices, which only the
    // trading right may see.
    registerFunction(QStringLiteral("M25"), Right::Trading, [](QWidget *m) { openCustomerHistory(m); });
}

// A later registration replaces the earlier opener.
void registerSupplierCatalogueOpener(SupplierCatalogueOpener open) { catalogueOpener() = std::move(open); }

bool hasSupplierCatalogueOpener() { return bool(catalogueOpener()); }

void openSupplierCatalogue(QWidget *supplierList, const QString &supplierId)
{
    // With no opener registered, the user gets notAvailableText() and nothing else changes.
    if (!catalogueOpener()) {
        showMessage(notAvailableText());
        return;
    }
    catalogueOpener()(supplierList, supplierId);
}

} // namespace sl
