#pragma once
// The order sheets: one page for the order's current line with its carton data
// and the shipping marks (front, side and inner-box mark, two pictures),
// printed with its template. The customer sheet "客户订货单" (plandetail2)
// shows the customer and keeps its free text in the order header; the
// supplier sheet (plandetail3.h) shows the sample's supplier and keeps the
// text in the line.
//
// Object names: EditOrder 订货单号, EditName 客户名/厂商名, EditTel 电话, EditFax
// 传真/手机, EditBillDate, EditLine 定货单号, EditSphh 货号, EditSpmc 品名,
// EditOutDate 交货日期, EditPacking 包装方式, EditSize 规格, EditCartons 箱数,
// EditPerCarton 每箱装量, EditTotal 总数量, EditInner 内盒装量, EditGross 毛重,
// EditNet 净重, EditEmployee 负责人, Edit5 唛头 with ButtonMark, MemoRemark
// 备注, MemoFront 正唛, MemoSide 侧唛, MemoInner 内盒唛, ImageFront,
// ImageInner, ButtonFontFront/Side/Inner "设置字体", ButtonAddFront/Inner
// "添加图形", ButtonClearFront/Inner "清除图片", ButtonEditFront/Inner
// "编辑图片", ButtonPrint, ButtonReturn "返回", MemoNote 说明.
#include "catalogue/marks.h"
#include "orders.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace sl {
class Dataset;
}

namespace sl::documents {

class OrderSheet : public QWidget, public MarkPickTarget {
    Q_OBJECT
public:
    ~OrderSheet() override;

    QLineEdit *edit(const QString &name) const;
    QPlainTextEdit *memo(const QString &name) const;
    // The marks as the memos and picture paths hold them.
    SheetMarks marks() const;
    QString frontPicture() const { return m_front; }
    QString innerPicture() const { return m_inner; }
    // The line the sheet shows and writes (the current line).
    QString lineNumber() const { return m_line; }

    // Double-click on 唛头 or "…": the mark list as picker.
    void pickMark();
    // Leaving 唛头: the mark's texts and pictures, written into the line.
    void markLeft();
    void takeMark(const QString &mark) override;
    // "添加图形" / "清除图片" / "编辑图片" (front: true; inner box: false).
    void addPicture(bool front);
    void clearPicture(bool front);
    void editPicture(bool front);
    // "返回": marks and texts saved, the window closes.
    void returnClick();
    // "打印订单" / "打印定单".
    void printClick();

signals:
    // The delivery date was saved (the order editor shows it).
    void deliveryDateChanged(const QDate &date);

protected:
    OrderSheet(const QString &order, Dataset *lines, bool supplier, QWidget *parent);
    // Saves marks, texts and the delivery date.
    void save();
    // What the sheet shows of the order's partner.
    Dataset *partner() const { return m_partner; }
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void build();
    void load();
    void showPictures();
    void pickDeliveryDate();
    QDate deliveryDate() const;

    QString m_order;
    Dataset *m_lines;
    bool m_supplier;
    QString m_line;
    QString m_front, m_inner;
    Dataset *m_partner = nullptr;
    QLabel *m_frontImage = nullptr;
    QLabel *m_innerImage = nullptr;
};

class TFrplandetail2 : public OrderSheet {
    Q_OBJECT
public:
    TFrplandetail2(const QString &order, Dataset *lines, QWidget *parent = nullptr);
};

} // namespace sl::documents
