/*
 * Registers the functions each subsystem offers to the main window by calling its registration
 * function in turn; main calls registerAllFunctions once, before the main window and data module
 * are built.
 */
#include "registry.h"

#include "admin/operators.h"
#include "analysis/analysiswindow.h"
#include "catalogue/catalogue.h"
#include "catalogue/kcspdetail.h"
#include "documents/bjlist.h"
#include "documents/outlist.h"
#include "documents/planlist.h"
#include "partners/partners.h"
#include "shell/shellactions.h"

void registerAllFunctions()
{
    sl::registerShellFunctions();
    sl::registerAdminFunctions();
    sl::registerPartnerFunctions();
    sl::registerCatalogueFunctions();
    sl::registerSampleEditor();
    sl::documents::registerQuotationFunctions();
    sl::documents::registerShipmentFunctions();
    sl::documents::registerOrderFunctions();
    sl::analysis::registerAnalysisFunctions();
}
