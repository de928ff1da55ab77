// Spreadsheet export speed: 65,535 readings (one full .xls sheet under its
// header) in the record grid's six columns, taken from the grid's model and
// written as .xls, .xlsx and CSV. Prints the median of several runs of each.
// Target: under one second each for .xls and .xlsx.
#include "archive/ArchiveModels.h"
#include "base/LocalZone.h"
#include "export/CsvWriter.h"
#include "export/Spreadsheet.h"
#include "export/XlsWriter.h"
#include "export/XlsxWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace yltx;

namespace {

constexpr int kRows = 65535;
constexpr int kRuns = 7;

double medianMs(const std::function<bool()> &run)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        if (!run()) {
            std::fprintf(stderr, "run failed\n");
            return -1;
        }
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // As the program starts.
    yltx::keepLocalZoneLoaded();
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;

    // The record grid's model with readings as a download stores them.
    RecordTableModel model;
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
    const QStringList units{QStringLiteral("kPa"), QStringLiteral("MPa"), QStringLiteral("千帕")};
    for (int i = 0; i < kRows; ++i) {
        Reading r;
        r.id = i + 1;
        r.downloadId = 1;
        r.time = start.addSecs(i * 10);
        r.pressure = 100.0 + (i % 1000) * 0.125;
        r.unit = units[i % units.size()];
        r.signal = QString::number(4.0 + (i % 160) * 0.1, 'f', 3);
        r.signalUnit = QStringLiteral("mA");
        r.temperature = QString::number(20.0 + (i % 50) * 0.1, 'f', 1);
        model.append(r);
    }
    const QList<ModelColumn> columns{{0, 150}, {1, 100}, {2, 70}, {3, 100}, {4, 70}, {5, 80}};

    SpreadsheetTable table;
    const double fromModel = medianMs([&] {
        table = tableFromModel(model, columns);
        return table.rows.size() == kRows;
    });
    const QString xls = dir.filePath(QStringLiteral("bench.xls"));
    const QString xlsx = dir.filePath(QStringLiteral("bench.xlsx"));
    const QString csv = dir.filePath(QStringLiteral("bench.csv"));
    const double xlsMs = medianMs([&] { return writeXls(table, xls); });
    const double xlsxMs = medianMs([&] { return writeXlsx(table, xlsx); });
    const double csvMs = medianMs([&] { return writeCsv(table, csv); });

    std::printf("%d rows x %zu columns, median of %d runs\n", kRows, size_t(columns.size()), kRuns);
    std::printf("  table from the grid model  %8.1f ms\n", fromModel);
    std::printf("  .xls  write                %8.1f ms  (%lld bytes)\n", xlsMs, QFileInfo(xls).size());
    std::printf("  .xlsx write                %8.1f ms  (%lld bytes)\n", xlsxMs, QFileInfo(xlsx).size());
    std::printf("  .csv  write                %8.1f ms  (%lld bytes)\n", csvMs, QFileInfo(csv).size());
    std::printf("  model + .xls               %8.1f ms  %s\n", fromModel + xlsMs,
                fromModel + xlsMs < 1000 ? "under 1 s" : "OVER 1 s");
    std::printf("  model + .xlsx              %8.1f ms  %s\n", fromModel + xlsxMs,
                fromModel + xlsxMs < 1000 ? "under 1 s" : "OVER 1 s");
    return xlsMs < 0 || xlsxMs < 0 || csvMs < 0 ? 1 : 0;
}
