/*
 * Sorts any exception into the error report's category text by its dynamic type, and gives qint64
 * division, multiplication and addition that throw IntDivByZero or IntOverflow where plain
 * arithmetic would be undefined or would wrap.
 */
#include "errors.h"

#include <limits>

namespace sl {

QString errorCategory(const std::exception &e)
{
    // Each dynamic_cast also matches subclasses, so LockError and DuplicateKeyError land in the
    // DbError category; SilentAbort, a bare Error and any other std::exception fall through to the
    // last, generic text.
    if (dynamic_cast<const ConversionError *>(&e)) return QStringLiteral("输入的数据类型错误");
    if (dynamic_cast<const IntDivByZero *>(&e)) return QStringLiteral("整数除0溢出");
    if (dynamic_cast<const IntOverflow *>(&e)) return QStringLiteral("整数溢出 ");
    if (dynamic_cast<const IntRangeError *>(&e)) return QStringLiteral("整数越界");
    if (dynamic_cast<const IntError *>(&e)) return QStringLiteral("整数计算异常(基类)");
    if (dynamic_cast<const FloatInvalidOp *>(&e)) return QStringLiteral("无效浮点操作指令");
    if (dynamic_cast<const FloatOverflow *>(&e)) return QStringLiteral("浮点操作上溢");
    if (dynamic_cast<const FloatUnderflow *>(&e)) return QStringLiteral("浮点操作下溢");
    if (dynamic_cast<const FloatDivByZero *>(&e)) return QStringLiteral("浮点计算除0");
    if (dynamic_cast<const FloatError *>(&e)) return QStringLiteral("浮点数计算异常(基类)");
    if (dynamic_cast<const InvalidCast *>(&e) || dynamic_cast<const std::bad_cast *>(&e))
        return QStringLiteral("类型转换异常");
    if (dynamic_cast<const DbError *>(&e)) return QStringLiteral("数据库错误");
    if (dynamic_cast<const FileOpenError *>(&e)) return QStringLiteral("文件不能打开");
    if (dynamic_cast<const AccessViolation *>(&e)) return QStringLiteral("访问了无效的内存区域!");
    return QStringLiteral("系统错误!");
}

qint64 checkedDiv(qint64 a, qint64 b)
{
    if (b == 0) throw IntDivByZero(QStringLiteral("Division by zero"));
    // The one quotient that does not fit: the minimum, -9223372036854775808, divided by -1 would
    // be +9223372036854775808, one past the maximum.
    if (a == std::numeric_limits<qint64>::min() && b == -1)
        throw IntOverflow(QStringLiteral("Integer overflow"));
    // Truncates toward zero: -7 / 2 gives -3.
    return a / b;
}

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_mul_overflow(a, b, &r)) throw IntOverflow(QStringLiteral("Integer overflow"));
    return r;
}

qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r)) throw IntOverflow(QStringLiteral("Integer overflow"));
    return r;
}

} // namespace sl
