#pragma once
// The checks the sample editor runs, in order, before it writes a sample: the
// first one that fails, with its message and the box that takes the focus.
#include <QString>

namespace sl {
class Database;
}

namespace sl::catalogue {

// The texts of the editor's boxes as typed.
struct SampleBoxes {
    QString supplierCode;   // 厂号 Edit25
    QString companyCode;    // 公司编号 Edit2
    QString itemNo;         // 产品货号 Edit7
    QString categoryNumber; // 类别编号 Edit14
    // Number boxes; an empty one counts as 0.
    QString spzs, spnh, sl_s;   // Edit11, Edit12, Edit13
    QString l, w, h;            // Edit10, Edit23, Edit24
    QString l1, w1, h1;         // Edit28, Edit29, Edit30
    QString spmz, spzz;         // Edit15, Edit16
    QString dj_j, dj;           // Edit17 (its real text, never the "$" mask), Edit18
    QString sptj;               // Esptj
    QString spdate, xgdate;     // MaskEdit1, MaskEdit2
    // Picture boxes 宽, 高, 压比%.
    QString pictureWidth, pictureHeight, pictureQuality;
};

// The editor's state when "保存" is pressed.
struct SaveState {
    bool newSample = false;   // editflag "T"
    bool newSupplier = false; // addflag "T"
    QString editintno;        // the sample being changed (existing samples)
    QString editpvintno;      // its supplier
    bool pictureChosen = false;
    // The user answered Yes to "该产品货号已存在,是否要保存?".
    bool duplicateItemConfirmed = false;
};

// What the checks ask the database.
class SampleLookups {
public:
    virtual ~SampleLookups() = default;
    // A sample other than excludeIntno (empty: any) has this company code.
    virtual bool companyCodeTaken(const QString &code, const QString &excludeIntno) = 0;
    // A sample of the supplier other than excludeIntno has this item number.
    virtual bool itemNumberTaken(const QString &itemNo, const QString &supplierIntno, const QString &excludeIntno) = 0;
    // A supplier has this code (厂号, provider id), compared trimmed and
    // without regard to case.
    virtual bool supplierCodeExists(const QString &code) = 0;
};

// The lookups on the open database.
class DatabaseSampleLookups : public SampleLookups {
public:
    explicit DatabaseSampleLookups(Database &db) : m_db(db) {}
    bool companyCodeTaken(const QString &code, const QString &excludeIntno) override;
    bool itemNumberTaken(const QString &itemNo, const QString &supplierIntno, const QString &excludeIntno) override;
    bool supplierCodeExists(const QString &code) override;

private:
    Database &m_db;
};

struct SaveCheck {
    enum class Kind {
        Ok,      // write the sample
        Refused, // show message, focus the box, stop
        Ask,     // ask message (caption title, Yes/No); Yes: check again with
                 // duplicateItemConfirmed; No: focus the box and stop
    };
    Kind kind = Kind::Ok;
    QString message;
    QString title;  // caption of a question
    QString focus;  // object name of the box that takes the focus
    bool ok() const { return kind == Kind::Ok; }
};

// In this order: the picture size and quality (when a picture was chosen);
// company code and category number usable as picture names; a supplier code;
// for a new sample the company code and then the item number of the
// supplier; for a new supplier its code; for an existing sample the company
// code and item number among the other samples; the number and date boxes.
SaveCheck checkSampleSave(const SampleBoxes &boxes, const SaveState &state, SampleLookups &lookups);

} // namespace sl::catalogue
