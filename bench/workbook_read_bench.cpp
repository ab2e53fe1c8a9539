// Reading a 10,000-row .xlsx through the workbook connection: opening (the whole workbook is read
// at once) and walking every record into the texts an import stores. Then a workbook of 100,000
// bills of the bill table's 16 columns, as .xlsx (written as the export writes it) and as .ods,
// chosen in the bill import window as the user chooses it: the longest the window's event loop
// stood still from the choice to the sheets listed, and from the choice of the sheet to its rows
// in the preview (a timer ticks every 10 ms; goal: each under 100 ms), beside the time the read
// takes, which the window's thread stood still for before the read went apart; and the same for a
// sheet that says it holds 250 MB and inflates to more, until its refusal.

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "bench/bench_support.h"
#include "bills/bb_tagihan_import.h"
#include "controls/gloss_button.h"
#include "core/cell_text.h"
#include "core/workbook_connection.h"
#include "forms/import_form.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "platform/dialogs/dialogs.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/writer.h"
#include "tests/support/recorded_main_window.h"
#include "tests/support/still_watch.h"
#include "tests/support/zip_writer.h"

namespace {

constexpr int kRows = 10000;

// One students sheet of kRows records, written once per run.
const QString& studentsWorkbook() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("students.xlsx"));
        lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "m/d/yyyy");
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Siswa");
        const char* header[] = {"Kode", "Nama", "TL", "Kelas", "Jumlah", "Aktif"};
        for (int c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
        for (int r = 1; r <= kRows; ++r) {
            const std::string code = "S" + std::to_string(100000 + r);
            const std::string name = "Siswa nomor " + std::to_string(r);
            lxw_datetime born{2008 + r % 5, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            worksheet_write_string(sheet, lxw_row_t(r), 0, code.c_str(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 1, name.c_str(), nullptr);
            worksheet_write_datetime(sheet, lxw_row_t(r), 2, &born, date);
            worksheet_write_string(sheet, lxw_row_t(r), 3, r % 2 ? "X1" : "X2", nullptr);
            worksheet_write_number(sheet, lxw_row_t(r), 4, 150000 + r, nullptr);
            worksheet_write_boolean(sheet, lxw_row_t(r), 5, r % 3 == 0, nullptr);
        }
        workbook_close(book);
        return file;
    }();
    return path;
}

const QString kConnection = QStringLiteral("DRIVER=Microsoft Excel Driver (*.xls);DBQ=");

void BM_OpenWorkbook(benchmark::State& state) {
    const QString connection = kConnection + studentsWorkbook();
    for (auto _ : state) {
        platform::workbook::Connection workbook;
        if (workbook.Open(connection) != 0) state.SkipWithError("the workbook did not open");
        benchmark::DoNotOptimize(workbook.Tables());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_OpenWorkbook)->Unit(benchmark::kMillisecond);

void BM_ReadEveryRecordAsText(benchmark::State& state) {
    platform::workbook::Connection workbook;
    if (workbook.Open(kConnection + studentsWorkbook()) != 0) {
        state.SkipWithError("the workbook did not open");
        return;
    }
    for (auto _ : state) {
        platform::workbook::Recordset rows = workbook.Execute(QStringLiteral("SELECT * FROM [Siswa$]"));
        qsizetype characters = 0;
        while (rows.Next())
            for (const char* field : {"Kode", "Nama", "TL", "Kelas", "Jumlah", "Aktif"})
                characters += core::CellText(rows.Value(QString::fromLatin1(field))).size();
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadEveryRecordAsText)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

constexpr int kBills = 100000;

// The cells of bill `n` under the bill table's 16 columns, as an export of the bill list holds them.
QStringList billCells(int n) {
    const QString student = QStringLiteral("S%1").arg(10000 + n % 2400);
    return {QStringLiteral("TG%1").arg(n, 7, 10, QLatin1Char('0')),
            QStringLiteral("SPP %1 2024 - Siswa nomor %2").arg(n % 12 + 1).arg(n % 2400),
            QStringLiteral("X%1").arg(n % 9 + 1),
            QStringLiteral("A%1").arg(n % 30, 3, 10, QLatin1Char('0')),
            QStringLiteral("SPP Bulanan"),
            QStringLiteral("Perbulan"),
            student,
            QStringLiteral("Siswa nomor %1").arg(n % 2400),
            QStringLiteral("150000"),
            n % 3 == 0 ? QStringLiteral("150000") : QStringLiteral("0"),
            n % 3 == 0 ? QStringLiteral("0") : QStringLiteral("150000"),
            n % 3 == 0 ? QStringLiteral("Lunas") : QStringLiteral("belum lunas"),
            QStringLiteral("2024/2025"),
            QStringLiteral("2024-%1-01").arg(n % 12 + 1, 2, 10, QLatin1Char('0')),
            QStringLiteral("2024-%1-10").arg(n % 12 + 1, 2, 10, QLatin1Char('0')),
            n % 3 == 0 ? QStringLiteral("2024-%1-05").arg(n % 12 + 1, 2, 10, QLatin1Char('0')) : QString()};
}

QStringList billTitles() {
    QStringList titles;
    for (const core::ImportField& field : bills::BillImportDesign().table.fields) titles << field.name;
    return titles;
}

QTemporaryDir& billFolder() {
    static QTemporaryDir dir;
    return dir;
}

// The bills as the export writes them.
QString billsXlsx() {
    const QString path = QDir(billFolder().path()).filePath(QStringLiteral("tagihan.xlsx"));
    platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
    writer.WriteTitles(billTitles());
    for (int n = 1; n <= kBills; ++n) writer.WriteRow(billCells(n));
    if (!writer.Finish()) std::printf("  (the .xlsx could not be written)\n");
    return path;
}

// The bills as a spreadsheet program saves them in .ods: one table of text cells in content.xml,
// deflated in a zip.
QString billsOds() {
    const auto row = [](const QStringList& cells) {
        QByteArray xml = "<table:table-row>";
        for (const QString& cell : cells) {
            if (cell.isEmpty()) {
                xml += "<table:table-cell/>";
                continue;
            }
            xml += "<table:table-cell office:value-type=\"string\"><text:p>" + cell.toHtmlEscaped().toUtf8() +
                   "</text:p></table:table-cell>";
        }
        return xml + "</table:table-row>";
    };
    QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"Sheet1\">";
    content += row(billTitles());
    for (int n = 1; n <= kBills; ++n) content += row(billCells(n));
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QByteArray zip = testing_support::ZipWithDeflatedParts(
        {{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet"}},
        {testing_support::DeflateHeadOnly(QStringLiteral("content.xml"), content, content.size())});
    const QString path = QDir(billFolder().path()).filePath(QStringLiteral("tagihan.ods"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
        std::printf("  (the .ods could not be written)\n");
    return path;
}

struct StillMs {
    double read = -1;     // from the choice of the file to its sheets listed
    double preview = -1;  // from the choice of its sheet to its rows in the preview
};

// The workbook chosen with "Cari File Excel" in the bill import window, then its sheet: the
// longest the window's event loop stood still through each. A workbook refused has no sheet.
StillMs importStillMs(const QString& path, bool refused = false) {
    platform::SetOpenFileHandler([path](const platform::OpenFileRequest&) { return path; });
    bills::BbTagihanImport::SetFocus();
    bills::BbTagihanImport* window = bills::BbTagihanImport::IfLoaded();
    StillMs figures;
    if (!window) return figures;
    testing_support::StillWatch read;
    window->CmdCari->Click();
    figures.read = double(read.LongestMs());
    platform::SetOpenFileHandler(nullptr);
    if (refused) return figures;
    if (window->cmbSheets->count() != 1) std::printf("  (the workbook was not read)\n");
    testing_support::StillWatch preview;
    window->cmbSheets->setCurrentIndex(0);
    figures.preview = double(preview.LongestMs());
    if (window->PreviewRows().size() != std::size_t(kBills)) std::printf("  (the preview is not whole)\n");
    return figures;
}

// An .xlsx whose sheet says it holds 250 MB and inflates to more: read until the 250 MB are
// past, then refused as damaged.
QString lyingXlsx() {
    testing_support::ZipEntries parts = testing_support::XlsxParts({});
    std::erase_if(parts, [](const auto& part) { return part.first == QLatin1String("xl/worksheets/sheet1.xml"); });
    const QByteArray blanks(1 << 16, ' ');
    testing_support::DeflatedPart sheet = testing_support::DeflateRepeated(
        QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>", blanks, 4200, "</sheetData></worksheet>");
    sheet.size = quint64(250) << 20;
    const QByteArray zip = testing_support::ZipWithDeflatedParts(parts, {sheet});
    const QString path = QDir(billFolder().path()).filePath(QStringLiteral("bohong.xlsx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip) != zip.size())
        std::printf("  (the lying .xlsx could not be written)\n");
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    const bench_support::WindowBenchmarksRun run(argc, argv);

    testing_support::RecordedMainWindow main;
    forms::SetMainWindow(&main);
    platform::SetMessageHandler([](const platform::MessageRequest& message) {
        std::printf("  (a message: %s)\n", qPrintable(message.text));
        return platform::FirstButton(message.buttons);
    });
    const struct {
        const char* format;
        QString path;
    } workbooks[] = {{".xlsx", billsXlsx()}, {".ods", billsOds()}};
    for (const auto& workbook : workbooks) {
        const StillMs still = importStillMs(workbook.path);
        std::printf("import %d rows (%s): the window stood still %.0f ms\n", kBills, workbook.format, still.read);
        std::printf("  then the preview of its sheet: the window stood still %.0f ms\n", still.preview);
        // The read alone, as the window's thread did it before it was read apart.
        const double readMs = bench_support::BestOf(1, [&] {
            platform::workbook::Connection read = core::ReadExcelConnection(workbook.path);
            if (!read.IsOpen()) std::printf("  (the workbook was not read)\n");
        });
        std::printf("  the read of %d rows (%s) alone: %.0f ms, file %.1f MB\n", kBills, workbook.format,
                    readMs, double(QFileInfo(workbook.path).size()) / 1e6);
    }
    {
        int messages = 0;
        platform::SetMessageHandler([&messages](const platform::MessageRequest& message) {
            ++messages;
            return platform::FirstButton(message.buttons);
        });
        const QString lying = lyingXlsx();
        const double still = importStillMs(lying, true).read;
        const double readMs = bench_support::BestOf(1, [&] { core::ReadExcelConnection(lying); });
        std::printf("refusal of a sheet that says 250 MB and inflates to more: the window stood still "
                    "%.0f ms (the read alone %.0f ms)%s\n",
                    still, readMs, messages == 1 ? "" : " (no message said it)");
    }
    forms::UnloadAllWindows();
    forms::SetMainWindow(nullptr);
    return 0;
}
