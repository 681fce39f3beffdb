#!/usr/bin/env bash
# Installs everything, builds, and runs all tests: the whole suite on the
# embedded database file, then the data-layer and domain tests again on a
# throwaway PostgreSQL server (started here on 127.0.0.1 in a temporary
# folder, stopped again whatever the tests do).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build

status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" || status=$?

# The tests that use the data layer, once more on the database server.
SERVER_TESTS='^(test_dialect|test_movein|test_numbering|test_datastore|test_datasafety|test_demodata|test_severalmachines|test_migrate|test_admintool|test_suppliers|test_customers|test_employees|test_partnerfunctions|test_concurrentsaves|test_samplecodes|test_samplechecks|test_kcsp|test_kcspdetail|test_catalogue_lists|test_frfind|test_frexport|test_mark|test_picturewindows|tst_mainwindow|tst_operators|test_report_export|test_report_templates|test_quotations|test_quotationwindows|test_shipments|test_shipmentwindows|test_settlement|test_postedshipmentwindows|test_orders|test_orderwindows|test_frconfig|test_maintenance|test_dbcopy|test_upload|test_linefilling|test_loadwindow|test_factorypapers|test_buyersheet|test_labelstore|test_labelprint|test_salesfigures|test_analysiswindow)$'

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
cluster=$(mktemp -d)
as_owner() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root: the cluster belongs to postgres.
  chown postgres "$cluster"
  as_owner() { runuser -u postgres -- "$@"; }
fi
stop_server() {
  as_owner "$pgbin/pg_ctl" -D "$cluster/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$cluster"
}
trap stop_server EXIT

as_owner "$pgbin/initdb" -D "$cluster/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 \
  || { cat "$cluster/initdb.log"; exit 1; }
started=""
for attempt in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 30000))
  if as_owner "$pgbin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
       -o "-p $port -k $cluster -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null; then
    started=yes
    break
  fi
done
if [ -z "$started" ]; then
  cat "$cluster/server.log"
  echo "could not start the test server" >&2
  exit 1
fi

PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres PGDATABASE=postgres SLTRADES_TEST_ENGINE=postgresql \
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -R "$SERVER_TESTS" || status=$?
exit $status
