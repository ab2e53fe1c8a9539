// Reading a 10,000-row .xlsx through the workbook connection: opening (the whole workbook is read
// at once) and walking every record into the texts an import stores.

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/cell_text.h"
#include "platform/workbook/workbook.h"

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
