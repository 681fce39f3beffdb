#pragma once
// Run-time values every form reads and writes: who is logged in, which
// editor opened a picker, which record an editor shows.
#include <QString>

namespace sl {

struct Session {
    QString opno;          // operator number typed at login; "999" administrator
    QString oppassword;    // password as typed at login
    QString opname;        // operator name
    QString imename;       // configured Chinese input method
    QString barcodeflag;   // "T": barcode generated from the company code
    int callmode = 0;      // which editor opened a list as a picker; 0 = menu
    QString editflag = QStringLiteral("F");
    QString editintno;
    QString addflag = QStringLiteral("F");
    QString editpvintno;
    QString docflag = QStringLiteral("F");
    QString curbjintno, curplanintno, curoutintno;
    QString firstshow = QStringLiteral("F");

    bool isAdministrator() const { return opno == QLatin1String("999"); }
    bool hasTradingRight() const { return opno.startsWith('9'); }
};

Session &session();

} // namespace sl
