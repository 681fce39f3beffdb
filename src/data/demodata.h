#pragma once
// Realistic demo data for trying the program and for measurements.
#include <QString>

namespace sl {
class Database;

struct DemoSizes {
    int samples = 200;
    int suppliers = 0;   // 0: samples / 40, at least 5
    int customers = 0;   // 0: samples / 100, at least 8
    int documents = 0;   // of each kind; 0: samples / 200, at least 5
};

// Fills the database in one transaction (nothing is left half-written on
// failure). Existing rows are kept; new codes continue after them.
void fillDemoData(Database &db, const DemoSizes &sizes);

} // namespace sl
