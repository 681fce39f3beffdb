#pragma once
// The program's own exception types. The application-wide error report sorts
// failures into its categories by these types (see errorCategory()).
#include <QString>
#include <stdexcept>

namespace sl {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A refused action that has already shown its own message: never reported.
class SilentAbort : public Error {
public:
    SilentAbort() : Error(QStringLiteral("Operation aborted")) {}
};

// Text that is not a number or not a date.
class ConversionError : public Error { using Error::Error; };

// Integer arithmetic from the checked helpers below.
class IntDivByZero : public Error { using Error::Error; };
class IntOverflow : public Error { using Error::Error; };
class IntRangeError : public Error { using Error::Error; };
class IntError : public Error { using Error::Error; };

// Floating point arithmetic.
class FloatInvalidOp : public Error { using Error::Error; };
class FloatOverflow : public Error { using Error::Error; };
class FloatUnderflow : public Error { using Error::Error; };
class FloatDivByZero : public Error { using Error::Error; };
class FloatError : public Error { using Error::Error; };

class InvalidCast : public Error { using Error::Error; };

// Anything the database engine refused: SQL errors, locks, wrong key,
// values longer than their column.
class DbError : public Error {
public:
    explicit DbError(const QString &message, int code = 0) : Error(message), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// A record another connection is editing.
class LockError : public DbError { using DbError::DbError; };

// A new row's key (or code) that another row already has: typically another
// machine saved the same code a moment earlier. Nothing was written.
class DuplicateKeyError : public DbError { using DbError::DbError; };

// A file that could not be opened, read or written.
class FileOpenError : public Error { using Error::Error; };

class AccessViolation : public Error { using Error::Error; };

// Category text shown by the error report, tested in the fixed order of the
// error table: the first match wins.
QString errorCategory(const std::exception &e);

// Checked integer helpers: the only way the program divides integers.
qint64 checkedDiv(qint64 a, qint64 b);
qint64 checkedMul(qint64 a, qint64 b);
qint64 checkedAdd(qint64 a, qint64 b);

} // namespace sl
