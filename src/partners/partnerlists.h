#pragma once
// What the supplier, customer and employee lists have in common.
#include "shell/listwindowbase.h"

namespace sl {

class Dataset;

// The set-up a partner list starts from: its standing dataset over `table`,
// closed together with the scratch query AQcom when the list closes.
ListSetup partnerListSetup(Dataset *ds, const QString &table);

// "删除" of a partner that other rows hang on: the operator's password,
// "确实要删除记录吗?", then (when there is a current row) the rows that
// `dependantsSql` deletes, with p1 the row's intno, and the row itself in one
// transaction. When that fails neither is deleted, the dataset is read again
// (the row may have left the grid) and the error passed on.
void deletePartnerWithDependants(Dataset *ds, const QString &dependantsSql);

// "打印": template `name` previewed over the list's dataset (RMDBDataSet1)
// and the company's data (RMDBDataSet3).
void previewPartnerList(const QString &name, Dataset *ds, QWidget *parent);

} // namespace sl
