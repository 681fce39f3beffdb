/*
 * Helpers shared by the supplier, customer and employee lists: a list set-up, a delete that
 * removes dependant rows together with the partner in one transaction, and a print preview.
 */
#include "partnerlists.h"

#include "data/dataset.h"
#include "data/tfrdm.h"
#include "report/reportapi.h"
#include "shell/messageservice.h"

namespace sl {

ListSetup partnerListSetup(Dataset *ds, const QString &table)
{
    ListSetup s;
    s.dataset = ds;
    s.table = table;
    s.closeOnExit = {ds, frdm->AQcom};
    return s;
}

void deletePartnerWithDependants(Dataset *ds, const QString &dependantsSql)
{
    if (!checkOperatorPassword()) return;
    if (!askOkCancel(QStringLiteral("确实要删除记录吗?"))) return;
    // Checked only after both prompts, so an empty list still asks for the password and the
    // confirmation and then does nothing.
    if (!ds->active() || ds->isEmpty()) return;
    try {
        Transaction tx(*frdm->ADOCon);
        Dataset *q = frdm->AQcom;
        q->close();
        q->setSql(dependantsSql);
        q->setParam(QStringLiteral("p1"), ds->asString(QStringLiteral("intno")));
        q->execSql();
        ds->deleteRow();
        tx.commit();
    } catch (...) {
        // A failure of the refresh itself is swallowed, so the original error is the one passed
        // on.
        try { ds->refresh(); } catch (...) {}
        throw;
    }
}

void previewPartnerList(const QString &name, Dataset *ds, QWidget *parent)
{
    if (!frdm->ATcompany->active()) frdm->ATcompany->open();
    rpt::previewTemplate(name,
                         {{QStringLiteral("RMDBDataSet1"), ds}, {QStringLiteral("RMDBDataSet3"), frdm->ATcompany}},
                         parent);
}

} // namespace sl
