/*
 * Saves a partner record from its editor. saveClick checks the right to save, the code box and the
 * name box against the table through firstRowMatches, then calls writeRecord. writeRecord converts
 * every saved column, changes the current row or appends a new one, and checks the code once more
 * inside the post. The PartnerTexts given at construction choose the messages and whether a known
 * name on a new record is refused or asked about. The session's editflag tells adding from
 * changing.
 */
#include "partnereditor.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "data/session.h"
#include "data/tfrdm.h"
#include "shell/messageservice.h"

#include <QLineEdit>
#include <QPushButton>

namespace sl {

// Both code messages carry the same text, and newNameExists is set, so saveClick refuses a new
// record whose name exists instead of asking nameQuestion.
PartnerTexts uniqueCodeAndNameTexts()
{
    PartnerTexts t;
    t.emptyCode = QStringLiteral("编号不能为空!");
    t.newCodeExists = QStringLiteral("该编号已存在,不能再录入！ ");
    t.changedCodeExists = QStringLiteral("该编号已存在,不能再录入！ ");
    t.newNameExists = QStringLiteral("该名称已存在,不能再录入！ ");
    return t;
}

PartnerEditor::PartnerEditor(Dataset *ds, const QString &table, const PartnerTexts &texts, QWidget *parent)
    : EditorWindowBase(ds, table, StandardControls, parent), m_texts(texts)
{
}

// Must run after the boxes bound to id and name exist; qobject_cast gives null for a box that is
// not a QLineEdit, and saveClick reads both boxes without checking them.
void PartnerEditor::takeCodeAndNameBoxes()
{
    setCodeBox(qobject_cast<QLineEdit *>(box(QStringLiteral("id"))));
    m_name = qobject_cast<QLineEdit *>(box(QStringLiteral("name")));
}

QVariant PartnerEditor::storedValue(QWidget *box, const QString &column) const
{
    Q_UNUSED(box);
    return boxText(column);
}

bool PartnerEditor::maySave() const
{
    // The table name is compared in lower case, so "Provider" also needs the trading right; any
    // other table, such as employee, needs only the base check.
    const QString t = table().toLower();
    const bool trading = t == QLatin1String("provider") || t == QLatin1String("customer");
    return EditorWindowBase::maySave() && (!trading || session().hasTradingRight());
}

void PartnerEditor::saveClick()
{
    if (!maySave()) {
        showMessage(QStringLiteral("该用户无此权限！"));
        return;
    }
    QLineEdit *code = codeBox();
    const QString codeText = code->text();
    const QString nameText = m_name->text();
    const QString table = this->table();
    Session &s = session();

    if (codeText.isEmpty()) {
        showMessage(m_texts.emptyCode);
        code->setFocus();
        return;
    }
    const Params byName{{QStringLiteral("p1"), nameText}};
    const QString nameSql = QStringLiteral("SELECT * from %1 where name=:p1").arg(table);
    // Only editflag "T" means a new record; any other value changes the record whose intno is
    // editintno.
    const bool adding = s.editflag == QLatin1String("T");
    if (adding) {
        // The proposed code is drawn again at the write, so another machine
        // taking it meanwhile does not refuse the clerk's save.
        if (codeText != proposedCode()
            && firstRowMatches(QStringLiteral("SELECT * from %1 where id=:p1").arg(table),
                               {{QStringLiteral("p1"), codeText}}, QStringLiteral("id"), codeText)) {
            showMessage(m_texts.newCodeExists);
            code->setFocus();
            return;
        }
        if (firstRowMatches(nameSql, byName, QStringLiteral("name"), nameText)) {
            if (!m_texts.newNameExists.isEmpty()) {
                showMessage(m_texts.newNameExists);
                m_name->setFocus();
                return;
            }
            if (!askOkCancel(m_texts.nameQuestion)) {
                m_name->setFocus();
                return;
            }
        }
    } else {
        // intno<>:p2 leaves out the record being changed, so keeping its own code passes.
        if (firstRowMatches(QStringLiteral("SELECT * from %1 where id=:p1 and intno<>:p2").arg(table),
                            {{QStringLiteral("p1"), codeText}, {QStringLiteral("p2"), s.editintno}},
                            QStringLiteral("id"), codeText)) {
            showMessage(m_texts.changedCodeExists);
            code->setFocus();
            return;
        }
        // The record itself is not left out: its own name asks too.
        if (firstRowMatches(nameSql, byName, QStringLiteral("name"), nameText) && !askOkCancel(m_texts.nameQuestion)) {
            m_name->setFocus();
            return;
        }
    }
    try {
        writeRecord(adding);
    } catch (const DuplicateKeyError &) {
        // Another machine saved this code since the check above.
        frdm->AQcom->close();
        showMessage(adding ? m_texts.newCodeExists : m_texts.changedCodeExists);
        code->setFocus();
        return;
    }
    frdm->AQcom->close();
    // Reached only after a successful write. For a new record, writeRecord has put its intno into
    // editintno, so a further save changes that record instead of adding again.
    s.editflag = QStringLiteral("F");
    markClean();
    showMessage(QStringLiteral("数据保存完毕！ "));
    if (newButton()) newButton()->setFocus();
}

void PartnerEditor::writeRecord(bool adding)
{
    // Every conversion first, so that a refused value leaves the dataset
    // untouched.
    QVector<QPair<QString, QVariant>> values;
    for (const QString &c : m_saved) values.append({c, storedValue(box(c), c)});

    Dataset *ds = dataset();
    const QString id = QStringLiteral("id");
    // The proposed code box value follows the internal number drawn at the
    // save; a code the user typed is checked again inside the write, since
    // another machine may have saved it since the check before.
    const bool proposed = adding && codeBox()->text() == proposedCode();
    // Run inside the post with the row's own id and intno, so the row only matches other records
    // that have the same code.
    const QString sameCode = QStringLiteral("SELECT id from %1 where id=:p1 and intno<>:p2").arg(table());
    try {
        if (!adding) {
            ds->edit();
        } else {
            // Reopening over the whole table drops any search the list had put on the dataset
            // before the row is appended.
            ds->close();
            ds->setSql(QStringLiteral("SELECT * from %1 ").arg(table()));
            ds->open();
            ds->append();
        }
        for (const auto &[column, value] : values) ds->setValue(column, value);
        ds->post([&](Dataset &row) {
            // A proposed code gives way to the row's intno at the post, e.g. a box showing "105"
            // is stored as id "107" when the row's intno is "107".
            if (proposed) row.setValue(id, row.asString(QStringLiteral("intno")));
            // Any other row with this id aborts the post; saveClick catches the DuplicateKeyError
            // and shows its own message for adding or changing.
            if (!row.database()
                     ->query(sameCode, {{QStringLiteral("p1"), row.asString(id)},
                                        {QStringLiteral("p2"), row.asString(QStringLiteral("intno"))}})
                     .rows.isEmpty())
                throw DuplicateKeyError(m_texts.newCodeExists);
        });
        // Only a new row sends its intno to the session and its final id back to the code box, so
        // the box shows what was stored.
        if (adding) {
            session().editintno = ds->asString(QStringLiteral("intno"));
            codeBox()->setText(ds->asString(id));
        }
    } catch (...) {
        // Cancels only a row still in edit or insert state, so a dataset that is already posted or
        // closed is left alone; the original error is then passed on.
        if (ds->state() == Dataset::State::Edit || ds->state() == Dataset::State::Insert) ds->cancel();
        throw;
    }
}

} // namespace sl
