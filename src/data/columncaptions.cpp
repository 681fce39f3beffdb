/*
 * Maps table and column names to Chinese captions, using one embedded text block that is parsed
 * into lookup tables on first use. captions() joins continuation lines and splits each line into
 * its tables and its column-caption pairs. It fills a per-table hash and a hash holding each
 * column's first caption. columnCaption looks in the named table first and falls back on that
 * first caption.
 */
#include "columncaptions.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace sl {

namespace {

// One line per table or group of tables: "table[,table...]: column caption,
// column caption, ...". A later line adds to or overrides what an earlier one
// gave the same table. Columns without a meaning to the user (spare fields,
// unused keys) are left out.
const char *const kCaptions = R"(
bjdetail,plandetail,outdetail: intno 行号, mainintno 单号, spintno 样品号, gsbh 公司编号, sphh 货号, spmc 品名,
  spmc1 英文名, units 单位, l 长, w 宽, h 高, spbzxh 包装方式, spbzxh1 英文包装方式, ss 箱数, sl_s 数量/箱, sl 数量,
  spnh 内盒个数, spmz 毛重, spzz 净重, sptj 体积/材积, dj_j 厂价, dj 单价, amount 金额, remark 备注, billtype 单据类型,
  billname 单据名称, billdate 单据日期, custintno 客户号, custname 客户名, djh 参考号, pass 过帐, cancel 冲数,
  spds 装量单位, pvid 厂家编号, l1 产品长, w1 产品宽, h1 产品高, splbh 类别编号
plandetail: djh 发货标记, cancel 已发货, mark 唛头, rmark 正唛, lmark 侧唛, nmark 内唛, rpic 正唛图片, npic 侧唛图片,
  css 存货箱数, csl 存货数量, rpicpath 正唛图片文件, npicpath 第二唛头图片文件
outdetail: djh 箱号, planintno 订单行号
bjlist,planlist,outlist: intno 单号, billdate 日期, custintno 客户号, custid 客户编号, custname 客户名, tel 电话,
  fax 传真, persondeal 联系人, djh 参考号, outdate 出货日期, hjss 合计箱数, hjsl 合计数量, hjmz 合计毛重,
  hjzz 合计净重, hjtj 合计体积, amount 金额合计, employee 负责人, remark 备注, cancel 冲数, pass 过帐, hbzl 币种,
  hbhl 汇率, trademeans 报价方式, yjl 佣金率, hph 发票号码, zsh 合约编号, hjh 货柜号码, hjtype 货柜类型,
  cph 车牌号码, destport 目的地, bgport 报关行, tcport 拖车行, bgh 报关费用, tch 拖车费用, hyh 海运费用,
  yhbj 预付海运费用, orch ORC费用, fetchh 提单费用, cofoh CO/FO费用, bsh 保险费用
planlist: djh 合约编号, remark1 订单说明, awake 提醒
outlist: paymeans 海运付款方式, zjh 装柜费用, hth 封条编号, yhh 铅封号码
product: intno 样品号, szbj 选, gsbh 公司编号, sphh 产品货号, spmc 产品名称, pvintno 厂家号, spbzxh 包装方式,
  splb 类别名称, dj_j 出厂价, dj 销售价, l 外箱长, w 外箱宽, h 外箱高, sptj 体积, sl_s 外箱装量, spnh 内盒个数,
  ss 箱数, spmz 毛重, spzz 净重, spzs 内盒装量, spds 装量单位, spbs 记录本数, spdate 登录日期, sptime 选中时间,
  remark 备注, l1 产品长, w1 产品宽, h1 产品高, spmc1 英文品名, spbzxh1 英文包装, splb1 类别英文名,
  splbh 类别编号, barcode 条码, units 单位, xgdate 修改日期, opname 修改人
cproduct: intno1 记录号, spintno 样品号, intno 客户号, szbj 选, gsbh 公司编号, barcode 条码, sphh 产品货号,
  spmc 产品名称, dj_j 出厂价, dj 销售价, spds 装量单位, spzs 内盒装量, sl_s 外箱装量, ss 箱数, spbzxh 包装方式,
  spnh 内盒个数, splb 类别名称, l 外箱长, w 外箱宽, h 外箱高, spmz 毛重, spzz 净重, sptj 体积/材积, l1 产品长,
  w1 产品宽, h1 产品高, sl 数量, remark 备注, spmc1 英文品名, spbzxh1 英文包装, splbh 类别编号, splb1 类别英文名,
  spdate 报价日期, sptime 时间, sprate 汇率, hbzl 货币种类, units 单位, pvid 厂家编号
provider,customer,employee: intno 内部编号, id 编号, name 名称, tel 电话, fax 传真, movetel 手机,
  persondeal 联系人, email 电子邮件, addr 地址, remark 备注
provider: tel2 电话2, movetel2 手机2, url 网址
customer: custdate 登录日期, sprate 汇率, hbzl 币种, nation 国家地区, url 网址, taxh 税号, accounts 银行帐号,
  bankname 开户银行
company: doc 说明, name 公司中文名称, addr 公司中文地址, je1 数值1, je2 数值2, name1 公司英文名称,
  addr1 公司英文地址, tel1 电话1, tel2 电话2, tel3 电话3, fax 传真, postcode 邮政编码, email 电子邮箱, url 公司网址,
  pic 公司标志
config: priceformat 单价格式, qtyformat 数量格式, amountformat 金额格式, weightformat 重量格式, qtypformat 体积格式,
  dateformat 日期格式, dateeditmask 日期输入格式, dateseparator 日期分隔符, prechar 编号前缀,
  djbl 出货价与厂价比率, bcszbj 条码生成方式, autobj 编号方式, remark 订单注意内容, imename 输入法,
  picpath 主机图片路径, picfilename 背景图片, toppath 前台数据路径, remark1 定单注意内容, upbj 上传标志,
  downbj 下载标志, rmark 正唛, lmark 侧唛, nmark 内唛, rpicpath 正唛图片文件, npicpath 第二唛头图片文件,
  startbj 不显示如何开始, flashbj 显示启动画面
ptype: id 类别号, name 中文名称, name1 英文名称
subtype: intno 上级类别, id 编号, name 中文名称, name1 英文名称
package: id 包装代码, name 中文名, name1 英文名
mark: mark 唛头, rmark 正唛, rmark1 正唛二, lmark 侧唛, nmark 内唛, rpic 正唛图片, npic 第二唛头图片,
  rpicpath 正唛图片文件, npicpath 第二唛头图片文件
export: szbj 选, fieldnameen 字段名, fieldnamecn 中文标题
hbzl: allname 货币名称, name 名称缩写, hbfh 货币符号, hbhl 货币汇率, opname 修改人, xgdate 修改日期
pcyh: destport 目的地, hjtype 货柜类型, pcyh 每车运费, opname 修改人, xgdate 修改日期
hjgg: hjtype 货柜类型, ncd 内长(cm), nkd 内宽(cm), ngd 内高(cm), mkd 门宽(cm), mgd 门高(cm), zdzz 最大载重(kg),
  opname 修改人, xgdate 修改日期
country: bh 国家编号, name 国家名称, cybj 常用标志, hgbh 海关编号, nameen 英文名称, zzbj 区域组织
dateconfig: ksdate 开始日期, jsdate 结束日期, bz 隐藏出厂价
nextno: tablename 单据表, intno 下一单号
opcrl: bh 编号, xm 用户名, pw 密码, rh 权限
apperror: capt 错误性质, titl 出错程序, name 出错位置, rq 日期, mess 出错信息
)";

// byTable is keyed by lower-case table name, then lower-case column.
struct Captions {
    QHash<QString, QHash<QString, QString>> byTable;
    // Never overwritten once set, so "intno" keeps "行号" from the document-line tables even though
    // later tables give it other captions.
    QHash<QString, QString> firstListed;   // column -> caption in the first table that lists it
};

const Captions &captions()
{
    // The lambda runs once per process; the language guarantees a single initialisation of a
    // function-local static, even when the first calls are concurrent.
    static const Captions c = [] {
        Captions out;
        // Continuation lines start with blanks; join them to their table line.
        QStringList lines;
        // The raw string begins and ends with a newline; those blank pieces are skipped.
        for (const QString &raw : QString::fromUtf8(kCaptions).split('\n')) {
            if (raw.trimmed().isEmpty()) continue;
            // The blank test uses the untrimmed text. A line that starts with a blank continues
            // the line before it; one that comes before any table line is kept as a line of its
            // own.
            if (raw.startsWith(' ') && !lines.isEmpty()) lines.last() += ' ' + raw.trimmed();
            else lines << raw.trimmed();
        }
        for (const QString &line : lines) {
            // Everything before the first colon names the tables. section(':', 1) takes all the
            // rest, so a caption containing a colon would stay whole.
            const QStringList tables = line.section(':', 0, 0).split(',', Qt::SkipEmptyParts);
            for (const QString &pair : line.section(':', 1).split(',', Qt::SkipEmptyParts)) {
                // Within a pair, the first word is the column and the rest is the caption, blanks
                // included: "ncd 内长(cm)" gives column "ncd" and caption "内长(cm)". Skipping empty
                // sections absorbs the blanks added where continuation lines were joined.
                const QString column = pair.section(' ', 0, 0, QString::SectionSkipEmpty).toLower();
                const QString caption = pair.section(' ', 1, -1, QString::SectionSkipEmpty);
                // A pair without both a column and a caption, such as a stray word, is dropped.
                if (column.isEmpty() || caption.isEmpty()) continue;
                // insert replaces existing entries, so a later line overrides an earlier one.
                // plandetail's djh becomes "发货标记" after the shared line gave it "参考号".
                for (const QString &t : tables) out.byTable[t.trimmed().toLower()].insert(column, caption);
                if (!out.firstListed.contains(column)) out.firstListed.insert(column, caption);
            }
        }
        return out;
    }();
    return c;
}

} // namespace

QString columnCaption(const QString &table, const QString &column)
{
    const Captions &c = captions();
    // Both names are trimmed and lower-cased to match the keys built by captions().
    const QString col = column.trimmed().toLower();
    const auto t = c.byTable.constFind(table.trimmed().toLower());
    if (t != c.byTable.constEnd()) {
        const auto hit = t->constFind(col);
        if (hit != t->constEnd()) return *hit;
    }
    // This is reached for an empty or unknown table and for a column the table lacks. For example,
    // columnCaption("", "spmc") gives "品名"; a column no table lists gives an empty string.
    return c.firstListed.value(col);
}

} // namespace sl
