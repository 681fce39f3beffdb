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
// failure): currencies, countries, categories, packing styles, shipping
// marks, container freights, employees (these on the first fill only),
// suppliers, samples, customers, quotations, orders and shipments,
// every second quotation and shipment posted into the customers' history,
// and two orders flagged for reminder and due within its ten days. Existing
// rows are kept; new codes continue after them.
void fillDemoData(Database &db, const DemoSizes &sizes);

} // namespace sl
