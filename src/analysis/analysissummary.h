#pragma once
// The one-page summary of the analysis, printed through the report engine
// from the factory template "salesanalysis": per month what was shipped (in
// RMB), quoted and ordered, and the best customers and samples, the open
// cartons and, for whom may see them, the margin.
#include "salesfigures.h"

#include "report/datasource.h"

#include <memory>

namespace sl::analysis {

inline const QString kSummaryTemplate = QStringLiteral("salesanalysis");

// The summary's sources: RMDBDataSet1 one row per month, RMDBDataSet2 one
// row with the period's totals and lists.
struct SummaryData {
    rpt::MemorySource months, totals;
    rpt::SourceSet sources() const;
};
std::unique_ptr<SummaryData> summaryData(const Figures &figures, const Filter &filter, const QString &company);

} // namespace sl::analysis
