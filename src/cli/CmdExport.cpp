// yltx-cli export: the readings of one download to a spreadsheet file.
#include "cli/Cli.h"

#include "archive/ArchiveModels.h"
#include "export/Spreadsheet.h"

#include <QFileInfo>

namespace yltx::cli {

namespace {

const Syntax kExportSyntax{QStringLiteral("export ID FILE")};

int runExport(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kExportSyntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 2) {
        Context::err(kExportSyntax.usageLine());
        return kExitUsage;
    }
    const QString idText = o.positional()[0];
    const std::optional<qint64> given = parseDownloadId(idText);
    if (!given) {
        Context::err(QStringLiteral("not a download id: %1 (yltx-cli list shows the ids)").arg(idText));
        return kExitUsage;
    }
    const qint64 id = *given;
    const QString file = o.positional()[1];
    const std::optional<SpreadsheetFormat> format = formatFromExtension(file);
    if (!format) {
        Context::err(QStringLiteral("the file name must end in .xls, .xlsx or .csv: %1").arg(file));
        return kExitUsage;
    }

    Archive *archive = ctx.archiveWithDownload(id, ArchiveAccess::Browse);
    if (!archive)
        return kExitFailure;

    QString error;
    RecordTableModel model;
    if (!model.load(*archive, id, &error)) {
        Context::err(QStringLiteral("cannot read the readings of download %1: %2").arg(id).arg(error));
        return kExitFailure;
    }
    // The same columns the window's export writes.
    QList<ModelColumn> columns;
    for (int c : model.exportColumns())
        columns.append({c, RecordTableModel::kColumnWidths[c]});
    const SpreadsheetTable table = tableFromModel(model, columns);
    if (!writeSpreadsheet(table, file, *format, &error)) {
        Context::err(QStringLiteral("cannot write %1: %2").arg(file, error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("%1 readings of download %2 written to %3")
                     .arg(table.rows.size())
                     .arg(id)
                     .arg(QFileInfo(file).absoluteFilePath()));
    return kExitOk;
}

const Registrar kRegistrar({QStringLiteral("export"), kExportSyntax.usage,
                            QStringLiteral("write the readings of download ID to FILE (.xls, .xlsx or .csv)"),
                            runExport});

} // namespace

} // namespace yltx::cli
