#pragma once
// The window "装柜计划": the containers a shipment or an order needs, the
// cheapest mix and its alternatives with their freight, the mix the clerk
// chooses, per container a drawing and the lines with their carton numbers
// in loading order; printing, PDF and workbook files, and writing the
// container types and carton numbers back into the shipment.
#include "loading/loaddocument.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace sl::loading {

class Tfrloadplan : public QWidget
{
    Q_OBJECT
public:
    Tfrloadplan(DocumentKind kind, const QString &intno, QWidget *parent = nullptr);

    const PlanDocument &document() const { return m_doc; }
    const QVector<ContainerType> &types() const { return m_types; }
    const MixProposal &proposal() const { return m_proposal; }
    // The plan of the chosen mix, with placements.
    const LoadPlan &plan() const { return m_plan; }

    // The clerk's choices, as the controls make them.
    void chooseAlternative(int row);
    void setChosenCount(int type, int count);
    void setUpright(int line, bool upright);
    void planChosenMix();

    void printClick();
    // Writes the paper to path: PDF, or a workbook for ".xlsx". False with a
    // message when it fails.
    bool exportTo(const QString &path);
    void exportPdfClick();
    void exportWorkbookClick();
    void writeBackClick();

private:
    void propose();
    void showAlternatives();
    void showLines();
    void showPlan();
    QString templateFile() const;

    PlanDocument m_doc;
    QVector<ContainerType> m_types;
    MixProposal m_proposal;
    LoadPlan m_plan;

    QLabel *m_heading = nullptr;
    QTableWidget *m_mixes = nullptr;
    QVector<QSpinBox *> m_counts;
    QLabel *m_cost = nullptr;
    QTableWidget *m_lines = nullptr;
    QLabel *m_misfits = nullptr;
    QTabWidget *m_containers = nullptr;
    QPushButton *m_writeBack = nullptr;
};

// Opens the window from an editor or a posted view (checks the trading
// right first).
void openLoadPlan(QWidget *opener, DocumentKind kind, const QString &intno);

} // namespace sl::loading
