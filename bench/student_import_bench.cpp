// The student import from an .xlsx of 10,000 rows: the workbook opened, its sheet read into the
// preview's texts, and every row written in one transaction, into an empty table (all added) and
// into a table that already holds every student (all changed).

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/bench_support.h"
#include "core/globals.h"
#include "core/import_rows.h"
#include "core/workbook_connection.h"
#include "platform/db/connection.h"

namespace {

constexpr int kRows = 10000;

const core::ImportTable& students() {
    static const core::ImportTable table = [] {
        core::ImportTable t{QStringLiteral("MASTERSiswa"), {}};
        for (const char* name : {"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan",
                                 "Kelas", "Kategori", "TA"})
            t.fields.push_back({QString::fromLatin1(name)});
        return t;
    }();
    return table;
}

// The template's columns filled with kRows students, the birth date as a date cell.
const QString& studentsWorkbook() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = QDir(dir.path()).filePath(QStringLiteral("siswa.xlsx"));
        lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "m/d/yyyy");
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
        for (int c = 0; c < int(students().fields.size()); ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c),
                                   students().fields[std::size_t(c)].name.toUtf8().constData(), nullptr);
        for (int r = 1; r <= kRows; ++r) {
            const std::string code = "S" + std::to_string(100000 + r);
            const std::string name = "Siswa nomor " + std::to_string(r);
            const std::string address = "Jl. Pendidikan No. " + std::to_string(r % 300);
            lxw_datetime born{2008 + r % 5, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            worksheet_write_string(sheet, lxw_row_t(r), 0, code.c_str(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 1, name.c_str(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 2, r % 2 ? "L" : "P", nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 3, "Bandung", nullptr);
            worksheet_write_datetime(sheet, lxw_row_t(r), 4, &born, date);
            worksheet_write_string(sheet, lxw_row_t(r), 5, "Islam", nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 6, address.c_str(), nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 8, r % 3 ? "X-1" : "XI-2", nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 9, "Reguler", nullptr);
            worksheet_write_string(sheet, lxw_row_t(r), 10, "2024/2025", nullptr);
        }
        workbook_close(book);
        return file;
    }();
    return path;
}

// A database with the program's schema; `filled` imports the workbook into it once first.
using SchoolFile = bench_support::SchemaFile;

// Opening the workbook, reading the sheet, writing every row: what the user waits for between
// choosing the file and the closing message.
core::ImportResult importWorkbook(const db::Connection& connection) {
    core::OpenExcelConnection(studentsWorkbook());
    auto sheet = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1]"));
    const auto rows = core::ReadImportRows(sheet, students());
    return core::ImportRows(connection, students(), core::ImportMode::Normal, rows);
}

void BM_ImportIntoEmptyTable(benchmark::State& state) {
    studentsWorkbook();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<SchoolFile>();
        state.ResumeTiming();
        const core::ImportResult result = importWorkbook(file->connection);
        if (result.added != kRows) state.SkipWithError("not every row was added");
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportIntoEmptyTable)->Unit(benchmark::kMillisecond);

void BM_ImportOverEveryStudent(benchmark::State& state) {
    SchoolFile file;
    importWorkbook(file.connection);
    for (auto _ : state) {
        const core::ImportResult result = importWorkbook(file.connection);
        if (result.changed != kRows) state.SkipWithError("not every row was changed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportOverEveryStudent)->Unit(benchmark::kMillisecond);

// Looking up by name (no index on it) over 10,000 students.
void BM_ImportByNameOverEveryStudent(benchmark::State& state) {
    SchoolFile file;
    importWorkbook(file.connection);
    core::OpenExcelConnection(studentsWorkbook());
    auto sheet = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1]"));
    const auto rows = core::ReadImportRows(sheet, students());
    for (auto _ : state) {
        const core::ImportResult result =
            core::ImportRows(file.connection, students(), core::ImportMode::UpdateColumn2Based, rows);
        if (result.changed != kRows) state.SkipWithError("not every row was changed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportByNameOverEveryStudent)->Unit(benchmark::kMillisecond);

}  // namespace
