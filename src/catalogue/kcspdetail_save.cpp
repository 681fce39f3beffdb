// Saving the sample editor: the checks, then the sample and its supplier in
// one write transaction, then the picture.
#include "kcspdetail.h"

#include "catalogue/barcode.h"
#include "catalogue/samplechecks.h"
#include "catalogue/samplecodes.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/messageservice.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace sl {

namespace {

// The trailing spaces are part of the text the clerk sees.
const QString kSaved = QStringLiteral("数据保存完毕！ ");
const QString kCodeTaken = QStringLiteral("该公司编号已存在,不能再录入！ ");
const QString kSupplierTaken = QStringLiteral("新增的厂家编号已存在,不能保存！");

// A refusal found inside the write transaction (another machine was faster).
struct SaveRefused {
    QString message;
    QString focus;
};

} // namespace

// All three must hold: the trading or administrator right found when the editor opened, not
// view-only, and whatever the base class requires.
bool Tfrkcspdetail::maySave() const { return m_saveRight && !m_viewOnly && EditorWindowBase::maySave(); }

void Tfrkcspdetail::saveClick()
{
    Session &s = session();
    // "保存" is hidden from operators who may not save; the question on
    // leaving and any other caller end here too.
    if (!maySave()) {
        showMessage(QStringLiteral("该用户无此权限,请用999登录系统！"));
        return;
    }
    // An untouched proposal follows what other machines saved since it was
    // made, so that it is not refused as taken; it is drawn once more inside
    // the write.
    if (s.editflag == QLatin1String("T") && !m_proposal.gsbh.isEmpty() && codeBox()->text() == m_proposal.gsbh) {
        const numbering::SampleCode now = catalogue::proposeSampleCode(*frdm->ADOCon, m_settings.prechar);
        // spbs follows only while it still holds the old proposal's value, so a typed spbs is
        // kept.
        if (lineEdit("Edit6")->text() == m_proposal.spbs) lineEdit("Edit6")->setText(now.spbs);
        m_proposal = now;
        codeBox()->setText(now.gsbh);
    }
    // Raw box texts go to the checks. Numbers are parsed only later, in writeSample.
    catalogue::SampleBoxes boxes;
    boxes.supplierCode = lineEdit("Edit25")->text();
    boxes.companyCode = codeBox()->text();
    boxes.itemNo = lineEdit("Edit7")->text();
    boxes.categoryNumber = lineEdit("Edit14")->text();
    boxes.spzs = lineEdit("Edit11")->text();
    boxes.spnh = lineEdit("Edit12")->text();
    boxes.sl_s = lineEdit("Edit13")->text();
    boxes.l = lineEdit("Edit10")->text();
    boxes.w = lineEdit("Edit23")->text();
    boxes.h = lineEdit("Edit24")->text();
    boxes.l1 = lineEdit("Edit28")->text();
    boxes.w1 = lineEdit("Edit29")->text();
    boxes.h1 = lineEdit("Edit30")->text();
    boxes.spmz = lineEdit("Edit15")->text();
    boxes.spzz = lineEdit("Edit16")->text();
    boxes.dj_j = lineEdit("Edit17")->text();
    boxes.dj = lineEdit("Edit18")->text();
    boxes.sptj = m_volume->text();
    boxes.spdate = lineEdit("MaskEdit1")->text();
    boxes.xgdate = lineEdit("MaskEdit2")->text();
    boxes.pictureWidth = m_picWidth->text();
    boxes.pictureHeight = m_picHeight->text();
    boxes.pictureQuality = m_picQuality->text();
    // editflag "T" marks a new sample and addflag "T" a new supplier; the session keys name the
    // rows being edited.
    catalogue::SaveState state;
    state.newSample = s.editflag == QLatin1String("T");
    state.newSupplier = s.addflag == QLatin1String("T");
    state.editintno = s.editintno;
    state.editpvintno = s.editpvintno;
    state.pictureChosen = !m_chosenPicture.isEmpty();
    catalogue::DatabaseSampleLookups lookups(*frdm->ADOCon);
    // Each run stops at the first failing check. A question answered yes sets
    // duplicateItemConfirmed and the checks run again, so the same question is not asked twice and
    // the later checks still run. "No", or a refusal, ends the save with the focus on the box the
    // check named.
    for (;;) {
        const catalogue::SaveCheck c = catalogue::checkSampleSave(boxes, state, lookups);
        if (c.ok()) break;
        QWidget *focus = c.focus.isEmpty() ? nullptr : findChild<QWidget *>(c.focus);
        if (c.kind == catalogue::SaveCheck::Kind::Ask) {
            if (askYesNo(c.message, c.title.isEmpty() ? QStringLiteral("提示！") : c.title)) {
                state.duplicateItemConfirmed = true;
                continue;
            }
        } else {
            showMessage(c.message);
        }
        if (focus) focus->setFocus();
        return;
    }
    // The picture about to be written over may be read-only.
    Dataset *shown = dataset();
    // This is only done when the catalogue has a current row, whose stored code names the picture.
    // A problem is reported, but the save goes on.
    if (shown->active() && !shown->isEmpty()) {
        const QString problem = catalogue::makeReplaceable(m_pictureFolder, shown->asString(QStringLiteral("gsbh")),
                                                           lineEdit("Edit14")->text());
        if (!problem.isEmpty()) showMessage(problem);
    }
    // Any other exception from the write passes on to the caller.
    try {
        writeSample(state.newSample, state.newSupplier);
    } catch (const SaveRefused &r) {
        showMessage(r.message);
        if (QWidget *w = findChild<QWidget *>(r.focus)) w->setFocus();
        return;
    }

    // The picture follows the sample's code and category.
    catalogue::PictureSave p;
    p.editorFolder = m_pictureFolder;
    p.chosenFile = m_chosenPicture;
    p.oldCode = m_oldCode;
    p.oldCategory = m_oldCategory;
    p.newCode = codeBox()->text();
    p.newCategory = lineEdit("Edit14")->text();
    p.width = m_picWidth->text().toInt();
    p.height = m_picHeight->text().toInt();
    p.quality = m_picQuality->text().toInt();
    // A new sample has no earlier picture. Making old equal to new means pictureOnSave sees no
    // change of code or category.
    if (state.newSample) p.oldCode = p.newCode, p.oldCategory = p.newCategory;
    const catalogue::PictureResult pr = catalogue::pictureOnSave(m_folders, p);
    // The next save renames the picture starting from what was just saved.
    m_oldCode = p.newCode;
    m_oldCategory = p.newCategory;

    // The catalogue shows the saved row.
    Dataset *ds = dataset();
    // Reopening picks up the new or changed row. It is then located by s.editintno, which
    // writeSample set to the saved row's key.
    ds->close();
    ds->open();
    ds->locate(QStringLiteral("intno"), s.editintno);
    // From now on the editor holds an existing sample, so a second "保存" updates the row instead of
    // inserting again.
    s.editflag = QStringLiteral("F");
    s.addflag = QStringLiteral("F");
    // With the choice cleared, showPicture reads the picture from the folders, where pictureOnSave
    // has put it.
    m_chosenPicture.clear();
    markClean();
    // A picture problem is reported before the save message, but does not undo the saved row.
    if (!pr.ok && !pr.message.isEmpty()) showMessage(pr.message);
    showMessage(kSaved);
    showPicture();
    if (m_append->isVisible() && m_append->isEnabled()) m_append->setFocus();
}

// The sample and its supplier in one write transaction: new keys and a
// proposed company code are drawn inside it, so that two clerks saving at
// once never share a supplier or a code.
void Tfrkcspdetail::writeSample(bool newSample, bool newSupplier)
{
    Session &s = session();
    Database &db = *frdm->ADOCon;
    const auto val = [this](const char *n) { return lineEdit(n)->text(); };
    const auto num = [this](const char *n) { return number(lineEdit(n)->text()); };
    const double l = num("Edit10"), w = num("Edit23"), h = num("Edit24");
    // The boxes' texts are compared with "0", while l, w and h above are the parsed numbers.
    const bool noZero = val("Edit10") != "0" && val("Edit23") != "0" && val("Edit24") != "0";
    // From the three sizes the volume is l × w × h / 1000000; for example 50, 40 and 30 give 60000
    // / 1000000 = 0.06. Otherwise the volume box's own value is stored.
    const double sptj = noZero ? l * w * h / 1000000.0 : number(m_volume->text());
    // Dates are stored at midnight.
    const QDateTime spdate(dateOf(val("MaskEdit1")), QTime(0, 0));
    const QDateTime xgdate(dateOf(val("MaskEdit2")), QTime(0, 0));

    Transaction tx(db);
    QString supplierKey = s.editpvintno;
    // The code is checked again inside the transaction, then a new key is drawn. A row holding
    // only that key is inserted, so the single update below fills both new and existing suppliers.
    if (newSupplier) {
        const QString code = val("Edit25").trimmed();
        if (!db.query(QStringLiteral("SELECT intno from provider where id=:p1"), {{QStringLiteral("p1"), code}})
                 .rows.isEmpty())
            throw SaveRefused{kSupplierTaken, QStringLiteral("Edit25")};
        supplierKey = numbering::nextRowCode(db, QStringLiteral("provider"), QStringLiteral("intno"), 6);
        db.exec(QStringLiteral("insert into provider (intno) values (:p1)"), {{QStringLiteral("p1"), supplierKey}});
    }
    // Every supplier column is overwritten from the boxes on each save.
    db.exec(QStringLiteral("update provider set id=:p1, name=:p2, tel=:p3, movetel=:p4, tel2=:p5, movetel2=:p6, "
                           "persondeal=:p7, fax=:p8, Email=:p9, addr=:p10, url=:p11 where intno=:p12"),
            {{QStringLiteral("p1"), val("Edit25")}, {QStringLiteral("p2"), val("Edit3")},
             {QStringLiteral("p3"), val("Edit1")}, {QStringLiteral("p4"), val("Edit4")},
             {QStringLiteral("p5"), val("Edit26")}, {QStringLiteral("p6"), val("Edit27")},
             {QStringLiteral("p7"), val("Edit5")}, {QStringLiteral("p8"), val("Edit31")},
             {QStringLiteral("p9"), val("Edit32")}, {QStringLiteral("p10"), val("Edit33")},
             {QStringLiteral("p11"), val("Edit34")}, {QStringLiteral("p12"), supplierKey}});

    QString intno = s.editintno, gsbh = codeBox()->text(), spbs = val("Edit6");
    if (newSample) {
        // The sample's key is drawn inside the transaction. The row is inserted with only its key
        // and ss = 1; the update below fills the rest.
        intno = numbering::nextRowCode(db, QStringLiteral("product"), QStringLiteral("intno"), 10);
        // An untouched proposal is drawn again here; a typed code is
        // checked again, since another machine may have saved it meanwhile.
        if (gsbh == m_proposal.gsbh && !m_proposal.gsbh.isEmpty()) {
            const numbering::SampleCode now = catalogue::proposeSampleCode(db, m_settings.prechar);
            gsbh = now.gsbh;
            if (spbs == m_proposal.spbs) spbs = now.spbs;
        } else if (catalogue::companyCodeTaken(db, gsbh)) {
            throw SaveRefused{kCodeTaken, QStringLiteral("Edit2")};
        }
        db.exec(QStringLiteral("insert into product (intno, ss) values (:p1, 1)"), {{QStringLiteral("p1"), intno}});
    } else if (catalogue::companyCodeTaken(db, gsbh, intno)) {
        throw SaveRefused{kCodeTaken, QStringLiteral("Edit2")};
    }
    // The barcode follows a redrawn code only when the barcode flag is "T" and the box still holds
    // the barcode made from the shown code. A barcode typed by hand is kept.
    QString barcode = val("Edit19");
    if (gsbh != codeBox()->text() && session().barcodeflag == QLatin1String("T")
        && barcode == catalogue::barcodeFromCode(codeBox()->text()).digits)
        barcode = catalogue::barcodeFromCode(gsbh).digits;
    Params p{{QStringLiteral("pvintno"), supplierKey}, {QStringLiteral("gsbh"), gsbh},
             {QStringLiteral("barcode"), barcode}, {QStringLiteral("spbs"), spbs},
             {QStringLiteral("sphh"), val("Edit7")}, {QStringLiteral("spmc"), val("Edit8")},
             {QStringLiteral("units"), val("Edit9")}, {QStringLiteral("spmc1"), val("Edit22")},
             {QStringLiteral("spbzxh"), m_package->currentText()}, {QStringLiteral("spbzxh1"), m_package1->currentText()},
             {QStringLiteral("splbh"), val("Edit14")}, {QStringLiteral("splb"), m_category->currentText()},
             {QStringLiteral("splb1"), m_category1->currentText()}, {QStringLiteral("l"), l},
             {QStringLiteral("w"), w}, {QStringLiteral("h"), h}, {QStringLiteral("sptj"), sptj},
             {QStringLiteral("spds"), m_units->currentText()}, {QStringLiteral("spzs"), num("Edit11")},
             {QStringLiteral("spnh"), num("Edit12")}, {QStringLiteral("sl_s"), num("Edit13")},
             {QStringLiteral("spmz"), num("Edit15")}, {QStringLiteral("spzz"), num("Edit16")},
             {QStringLiteral("dj_j"), num("Edit17")}, {QStringLiteral("dj"), num("Edit18")},
             {QStringLiteral("remark"), val("Edit20")}, {QStringLiteral("l1"), num("Edit28")},
             {QStringLiteral("w1"), num("Edit29")}, {QStringLiteral("h1"), num("Edit30")},
             {QStringLiteral("spdate"), spdate}, {QStringLiteral("xgdate"), xgdate},
             {QStringLiteral("opname"), m_operator->text()}};
    QStringList sets;
    // Each key is both the column and the parameter name, so an entry added to `p` adds a column
    // to the update. keyintno is inserted after the list is built, so it stays out of the SET
    // part.
    for (auto it = p.constBegin(); it != p.constEnd(); ++it) sets << it.key() + QStringLiteral("=:") + it.key();
    p.insert(QStringLiteral("keyintno"), intno);
    db.exec(QStringLiteral("update product set %1 where intno=:keyintno").arg(sets.join(QStringLiteral(", "))), p);
    tx.commit();

    // These run only after the commit. The session then names the stored rows, which saveClick
    // locates next.
    s.editintno = intno;
    s.editpvintno = supplierKey;
    // The boxes show the codes actually stored, which may have been redrawn inside the
    // transaction.
    if (gsbh != codeBox()->text()) codeBox()->setText(gsbh);
    lineEdit("Edit19")->setText(barcode);
    lineEdit("Edit6")->setText(spbs);
}

} // namespace sl
