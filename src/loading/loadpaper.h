#pragma once
// The printed loading plan (template "loadplan"): the company, the document,
// and for each container its drawing and its lines with carton numbers. The
// report engine gets the rows and the drawings as pictures through its data
// sources:
//   RMDBDataSet1  one row per container: no, title, hjtype, cartons, volume,
//                 weight, fill, pic (the drawing as PNG)
//   RMDBDataSet2  one row per run of a line in a container, in loading
//                 order: no (the container), seq, sphh, cno ("C/NO. 1-120"),
//                 ss, tj (m³), mz (kg)
//   RMDBDataSet3  the company row
//   RMDBDataSet4  the document: kind, intno, custname, destport, mix, cost,
//                 cartons, volume, weight, misfits
#include "data/database.h"
#include "loading/loaddocument.h"
#include "report/datasource.h"
#include "report/document.h"

#include <memory>
#include <vector>

namespace sl::loading {

struct LoadPaperData {
    std::vector<std::unique_ptr<rpt::MemorySource>> keep;
    rpt::SourceSet sources;
};

// The plan must have been made with placements.
std::shared_ptr<LoadPaperData> loadPaperData(Database &db, const PlanDocument &doc,
                                             const QVector<ContainerType> &types, const LoadPlan &plan);

// The laid-out paper from the template file at path.
rpt::Document layoutLoadPaper(const QString &templatePath, const LoadPaperData &data);

// "C/NO. 1-120".
QString cartonNumberText(int first, int last);

} // namespace sl::loading
