#pragma once
// The editor of a partner record (supplier, customer, employee): a code box
// (column id) and a name box (column name) checked for duplicates before
// saving, and the other boxes written as typed.
#include "shell/editorwindowbase.h"

#include <QVariant>

namespace sl {

struct PartnerTexts {
    QString emptyCode;          // code box empty
    QString newCodeExists;      // new record: the code exists
    QString changedCodeExists;  // existing record: another record has the code
    QString newNameExists;      // new record: the name exists (empty: ask instead)
    QString nameQuestion = QStringLiteral("该名称已存在,是否要保存这次修改?");
};

// The texts of an editor whose codes and names must both be new: "编号"
// and "名称" are refused when another record has them.
PartnerTexts uniqueCodeAndNameTexts();

class PartnerEditor : public EditorWindowBase {
    Q_OBJECT
public:
    // "保存", in this order; every stop leaves the editor and the database
    // as they were:
    // 1. an empty code box stops with emptyCode;
    // 2. new record: a record with the code stops; a record with the name
    //    stops, or asks when newNameExists is empty;
    // 3. existing record: another record with the code stops; a record with
    //    the name (this one included) asks;
    // 4. existing: the shown row is changed; new: the next internal number
    //    is drawn again, the dataset reopened over the whole table and a row
    //    appended with it (editintno takes it);
    // 5. editflag "F", "数据保存完毕！ ", the focus on "新增".
    void saveClick() override;
    // Suppliers and customers are saved by operators with the trading
    // right only; employees by anyone.
    bool maySave() const override;

    QLineEdit *nameBox() const { return m_name; }

protected:
    PartnerEditor(Dataset *ds, const QString &table, const PartnerTexts &texts, QWidget *parent = nullptr);
    // The boxes bound to id and name become the code and the name box.
    void takeCodeAndNameBoxes();
    // The value stored for one box (conversions of dates and numbers; may
    // throw ConversionError before anything is written).
    virtual QVariant storedValue(QWidget *box, const QString &column) const;
    // The columns written, in order.
    void setSavedColumns(const QStringList &columns) { m_saved = columns; }

private:
    void writeRecord(bool adding);
    PartnerTexts m_texts;
    QLineEdit *m_name = nullptr;
    QStringList m_saved;
};

} // namespace sl
