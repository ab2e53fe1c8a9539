// Reading workbooks: the three formats, sheets as tables, cells keeping their kinds, and the
// connection the import windows use.

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <limits>
#include <map>
#include <gtest/gtest.h>

#include "core/cell_text.h"
#include "core/import_rows.h"
#include "core/workbook_connection.h"
#include "platform/workbook/readers.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/writer.h"
#include "tests/support/fixtures.h"
#include "tests/support/xls_writer.h"
#include "tests/support/zip_writer.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::workbook::Connection;
using platform::workbook::Format;
using platform::workbook::Recordset;
namespace wb = platform::workbook;
namespace ts = testing_support;

// Every fixture lives under the workbooks folder of the test support's fixture root, so callers
// pass only the file name, such as "students.ods".
QString fixture(const QString& name) {
    return testing_support::FixturePath(QStringLiteral("workbooks/") + name);
}

// The students workbook the .ods and .xls fixtures hold, written here as .xlsx: a header row, a
// blank row in the middle, columns that mix kinds, and formatted but empty rows at the end.
void writeStudentsXlsx(const QString& path) {
    // The workbook is written to the encoded file name and saved only by workbook_close at the
    // end. A failed close is recorded by the ASSERT but only returns from this helper, so callers
    // check afterwards that the file is there.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    // Tanggal cells carry this date format so a reader can tell their day numbers from plain
    // numbers. The Tanggal column then reads as QDate and shows as "3/5/2010".
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "m/d/yyyy");
    // The yellow fill is put on the blank cells at the bottom of the sheet. It makes rows that a
    // file holds but that have no values, which the readers must not count as records.
    lxw_format* fill = workbook_add_format(book);
    format_set_bg_color(fill, LXW_COLOR_YELLOW);

    // Siswa is added before Kelas, and Tables() is expected to list sheets in this workbook order.
    lxw_worksheet* siswa = workbook_add_worksheet(book, "Siswa");
    const char* header[] = {"Kode", "NAMA", "Tanggal", "Nilai", "Aktif"};
    // Row 0 is the header row, so its texts become the field names: Kode, NAMA, Tanggal, Nilai,
    // Aktif.
    for (int c = 0; c < 5; ++c) worksheet_write_string(siswa, 0, lxw_col_t(c), header[c], nullptr);
    // The fields are year, month, day, hour, minute and second, so these are midnight on 5 March
    // 2010 and 31 December 2011.
    lxw_datetime march{2010, 3, 5, 0, 0, 0};
    lxw_datetime december{2011, 12, 31, 0, 0, 0};
    worksheet_write_string(siswa, 1, 0, "S001", nullptr);
    worksheet_write_string(siswa, 1, 1, "Ani", nullptr);
    worksheet_write_datetime(siswa, 1, 2, &march, date);
    worksheet_write_number(siswa, 1, 3, 150000, nullptr);
    worksheet_write_boolean(siswa, 1, 4, 1, nullptr);
    worksheet_write_string(siswa, 2, 0, "S002", nullptr);
    worksheet_write_string(siswa, 2, 1, "Budi", nullptr);
    worksheet_write_datetime(siswa, 2, 2, &december, date);
    worksheet_write_number(siswa, 2, 3, 12.5, nullptr);
    worksheet_write_boolean(siswa, 2, 4, 0, nullptr);
    // Row 3 is left unwritten, which makes the blank row in the middle; it is still a record, read
    // as five empty cells. In row 4 the date and number columns hold texts and Aktif is empty, so
    // a column mixes kinds.
    worksheet_write_string(siswa, 4, 0, "S003", nullptr);
    worksheet_write_string(siswa, 4, 1, "Citra", nullptr);
    worksheet_write_string(siswa, 4, 2, "kemarin", nullptr);
    worksheet_write_string(siswa, 4, 3, "seratus", nullptr);
    // Kode is a number here (1004), so the same column holds a Double in one record and QStrings
    // in the others. Tanggal is left empty and Nilai is 0, which must read as a number and not as
    // an empty cell.
    worksheet_write_number(siswa, 5, 0, 1004, nullptr);
    worksheet_write_string(siswa, 5, 1, "Dedi", nullptr);
    worksheet_write_number(siswa, 5, 3, 0, nullptr);
    worksheet_write_boolean(siswa, 5, 4, 1, nullptr);
    // Rows 6 to 8 get formatted blank cells in all five columns. They stand after the last value,
    // so RecordCount stays at 5.
    for (int r = 6; r < 9; ++r)
        for (int c = 0; c < 5; ++c) worksheet_write_blank(siswa, lxw_row_t(r), lxw_col_t(c), fill);

    // The Kelas headers are lower case, so the lookups by "Kode" and "NAMA" further on show that
    // field names match without regard to case.
    lxw_worksheet* kelas = workbook_add_worksheet(book, "Kelas");
    worksheet_write_string(kelas, 0, 0, "kode", nullptr);
    worksheet_write_string(kelas, 0, 1, "nama", nullptr);
    worksheet_write_string(kelas, 1, 0, "X1", nullptr);
    worksheet_write_string(kelas, 1, 1, "Sepuluh Satu", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Runs each test once per format. The .xlsx is written fresh into a temporary folder by
// writeStudentsXlsx, while the .ods and .xls come from fixtures that hold the same students
// workbook.
class WorkbookFormats : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        // path_ for an .xlsx lies inside dir_, so a temporary folder that could not be made must
        // stop the test before any path is built from it.
        ASSERT_TRUE(dir_.isValid());
        switch (GetParam()) {
            case Format::Xlsx:
                path_ = dir_.filePath(QStringLiteral("students.xlsx"));
                writeStudentsXlsx(path_);
                break;
            case Format::Ods: path_ = fixture(QStringLiteral("students.ods")); break;
            // The default branch serves Format::Xls, the third value the suite is instantiated
            // with.
            default: path_ = fixture(QStringLiteral("students.xls")); break;
        }
        // Also catches an .xlsx that writeStudentsXlsx failed to save, since that helper's ASSERT
        // ends only the helper.
        ASSERT_TRUE(QFileInfo(path_).isFile()) << path_.toStdString();
    }
    QTemporaryDir dir_;
    QString path_;
};

// The copy named misnamed.txt has the same bytes under a name that says nothing of the format. It
// opens and lists both sheets, so the reader picks the format from the bytes.
TEST_P(WorkbookFormats, FormatIsTakenFromTheContentNotTheName) {
    EXPECT_EQ(wb::DetectFormat(path_), GetParam());
    const QString misnamed = dir_.filePath(QStringLiteral("misnamed.txt"));
    ASSERT_TRUE(QFile::copy(path_, misnamed));
    Connection connection;
    // Open returns 0 on success and an error number otherwise. ExcelConnectionString wraps the
    // path in the driver-style string the connection takes.
    EXPECT_EQ(connection.Open(core::ExcelConnectionString(misnamed)), 0);
    EXPECT_EQ(connection.Tables(), QStringList({"Siswa", "Kelas"}));
}

TEST_P(WorkbookFormats, ListsSheetsInWorkbookOrderAndNamesFieldsByTheFirstRow) {
    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(path_)), 0) << connection.LastError().toStdString();
    EXPECT_EQ(connection.Tables(), QStringList({"Siswa", "Kelas"}));

    // The sheet may be named with or without its trailing "$", and in any case. All three
    // spellings must give the same five fields.
    for (const char* query : {"SELECT * FROM [Siswa$]", "SELECT * FROM [siswa]", "select * from [SISWA$]"}) {
        Recordset rows = connection.Execute(QString::fromLatin1(query));
        ASSERT_TRUE(rows.IsOpen()) << query << ": " << rows.Error().toStdString();
        ASSERT_EQ(rows.FieldCount(), 5) << query;
        EXPECT_EQ(rows.FieldName(1), QStringLiteral("NAMA"));
        // FieldIndex matches names without regard to case and returns -1 for a name that is not a
        // header, as "Alamat" shows.
        EXPECT_EQ(rows.FieldIndex(QStringLiteral("nama")), 1);
        EXPECT_EQ(rows.FieldIndex(QStringLiteral("kODE")), 0);
        EXPECT_EQ(rows.FieldIndex(QStringLiteral("Alamat")), -1);
    }
    // Kelas has a header row and one data row. The second Next returning false shows that the
    // header row is not itself a record.
    Recordset kelas = connection.Execute(QStringLiteral("SELECT * FROM [Kelas$]"));
    ASSERT_TRUE(kelas.Next());
    EXPECT_EQ(kelas.Value(QStringLiteral("Kode")).toString(), QStringLiteral("X1"));
    EXPECT_EQ(kelas.Value(QStringLiteral("NAMA")).toString(), QStringLiteral("Sepuluh Satu"));
    EXPECT_FALSE(kelas.Next());
}

// Each record is compared on two things: the text CellText makes of the cell, and the QMetaType
// kind the reader gave it.
TEST_P(WorkbookFormats, CellsKeepTheirKindsAndGiveTheStoredText) {
    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(path_)), 0);
    Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Siswa]"));
    // The blank row in the middle is a record; the formatted empty rows at the end are not.
    ASSERT_EQ(rows.RecordCount(), 5);

    struct Expected {
        QStringList texts;                 // Kode, NAMA, Tanggal, Nilai, Aktif as stored
        QList<QMetaType::Type> kinds;      // the cell kinds, Void for empty
    };
    using T = QMetaType::Type;
    // One entry per record, in sheet order. Record 2 is the blank middle row (all Void and "").
    // Record 4 has Kode 1004 as a Double and Nilai 0 as "0", so an empty cell and a zero differ.
    const std::vector<Expected> expected = {
        {{"S001", "Ani", "3/5/2010", "150000", "True"}, {T::QString, T::QString, T::QDate, T::Double, T::Bool}},
        {{"S002", "Budi", "12/31/2011", "12.5", "False"}, {T::QString, T::QString, T::QDate, T::Double, T::Bool}},
        {{"", "", "", "", ""}, {T::Void, T::Void, T::Void, T::Void, T::Void}},
        {{"S003", "Citra", "kemarin", "seratus", ""}, {T::QString, T::QString, T::QString, T::QString, T::Void}},
        {{"1004", "Dedi", "", "0", "True"}, {T::Double, T::QString, T::Void, T::Double, T::Bool}},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_TRUE(rows.Next()) << "record " << r;
        for (int c = 0; c < 5; ++c) {
            const QVariant cell = rows.Value(c);
            EXPECT_EQ(core::CellText(cell), expected[r].texts[c]) << "record " << r << " field " << c;
            // A null QVariant counts as Void whatever type it carries, so an empty cell may be
            // returned null of any type and still match.
            const T kind = cell.isNull() ? T::Void : T(cell.typeId());
            EXPECT_EQ(kind, expected[r].kinds[c]) << "record " << r << " field " << c;
        }
    }
    // After the last record Next returns false and there is no current record, so Value(0) is an
    // invalid QVariant and not the last record's cell.
    EXPECT_FALSE(rows.Next());
    EXPECT_FALSE(rows.Value(0).isValid()) << "no current record past the end";
}

// A read given a control reads the same workbook and says on it how far it has gone; one whose
// control is stopped ends at its first piece, in each reader, with nothing read.
TEST_P(WorkbookFormats, AReadFollowsItsControlAndAStoppedOneReadsNothing) {
    // A control passed to Open counts bytes read (Done) against a total (Total). After a full read
    // Done is above 0 and no more than Total.
    wb::ReadControl followed;
    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(path_), &followed), 0);
    EXPECT_EQ(connection.Tables(), QStringList({"Siswa", "Kelas"}));
    EXPECT_GT(followed.Done(), 0u);
    EXPECT_LE(followed.Done(), followed.Total());

    // Stop() before Open: the read ends at its first piece, Open returns kStopped, and Done stays
    // 0, so nothing was read before the check.
    wb::ReadControl stopped;
    stopped.Stop();
    EXPECT_EQ(connection.Open(core::ExcelConnectionString(path_), &stopped), wb::kStopped);
    // The same connection had opened the workbook above. A stopped Open leaves it closed rather
    // than still serving the earlier read.
    EXPECT_FALSE(connection.IsOpen());
    EXPECT_EQ(stopped.Done(), 0u);

    // Each reader itself, past the file's reading.
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file goes to the format's reader function itself. A stopped control makes that
    // reader throw wb::detail::Stopped, which is what Open turns into kStopped.
    const QByteArray bytes = file.readAll();
    const auto read = GetParam() == Format::Xlsx ? wb::detail::ReadXlsx
                      : GetParam() == Format::Ods ? wb::detail::ReadOds
                                                  : wb::detail::ReadXls;
    EXPECT_THROW(read(bytes, &stopped), wb::detail::Stopped);
}

// The third argument names each instance after its format, giving readable test names such as
// Formats/WorkbookFormats.FormatIsTakenFromTheContentNotTheName/xlsx.
INSTANTIATE_TEST_SUITE_P(Formats, WorkbookFormats,
                         ::testing::Values(Format::Xlsx, Format::Ods, Format::Xls),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Format::Xlsx: return std::string("xlsx");
                                 case Format::Ods: return std::string("ods");
                                 default: return std::string("xls");
                             }
                         });

// Formula cells read as their saved results, booleans as booleans, and an empty text as an empty
// cell that moves no other text; what the file does not hold reads as unreadable, never empty.
class SavedResults : public ::testing::TestWithParam<const char*> {};

// The three cells fixtures hold the same Data sheet. Six fields and three records are required,
// and five of the fields are checked by name.
TEST_P(SavedResults, FormulaResultsBooleansAndEmptyTextsAreRead) {
    const QString file = QString::fromLatin1(GetParam());
    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(fixture(file))), 0)
        << connection.LastError().toStdString();
    Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
    ASSERT_EQ(rows.FieldCount(), 6);
    ASSERT_EQ(rows.RecordCount(), 3);

    // LibreOffice saves the text result of a formula in an .xls as the number 0 and leaves the
    // text out: such cells cannot be read there.
    const bool xls = file.endsWith(QLatin1String(".xls"));
    const QString noResult = QStringLiteral("hasil rumusnya tidak tersimpan di berkas");
    const QString noNumber = QStringLiteral("angkanya tidak bisa dibaca");
    const QString divisionError = QStringLiteral("isinya nilai kesalahan #DIV/0!");
    struct Expected {
        const char* field;
        QVariant value;       // null for an empty cell
        QString unreadable;   // the reason, when the cell is unreadable
    };
    // In an .xls the Gabung column has no result to read: it yields a null value and the no-result
    // reason. In the other formats it reads as the joined text, e.g. "K1-Ani".
    const auto joined = [&](const char* text) {
        return xls ? QVariant() : QVariant(QString::fromLatin1(text));
    };
    const QString joinedUnreadable = xls ? noResult : QString();
    // Three records, each listing field, expected value and reason. An empty reason means the cell
    // is readable and its value must match exactly, with null standing for an empty cell.
    const std::vector<std::vector<Expected>> records = {
        {{"Jumlah", 150000.0, {}},  // =2*75000
         {"Aktif", true, {}},       // a boolean value
         {"Catatan", QVariant(), {}},  // an empty text value
         {"Nama", QStringLiteral("Ani"), {}},
         {"Gabung", joined("K1-Ani"), joinedUnreadable}},  // =A2&"-"&E2, shared down the column
        {{"Jumlah", xls ? QVariant() : QVariant(QStringLiteral("BUDI")), xls ? noResult : QString()},
         {"Aktif", true, {}},          // =TRUE()
         {"Catatan", QVariant(), {}},  // =""
         {"Nama", QStringLiteral("Budi"), {}},
         {"Gabung", joined("K2-Budi"), joinedUnreadable}},
        {{"Jumlah", QVariant(), divisionError},  // =1/0
         {"Aktif", false, {}},
         {"Catatan", 12.5, {}},
         {"Nama", QStringLiteral("Citra"), {}},
         {"Gabung", joined("K3-Citra"), joinedUnreadable}},
    };
    for (std::size_t r = 0; r < records.size(); ++r) {
        ASSERT_TRUE(rows.Next());
        for (const Expected& cell : records[r]) {
            const QVariant value = rows.Value(QString::fromLatin1(cell.field));
            const std::string where = "record " + std::to_string(r) + " " + cell.field;
            // UnreadableReason is empty for any readable cell, and IsUnreadable must agree with it
            // both ways.
            EXPECT_EQ(wb::UnreadableReason(value), cell.unreadable) << where;
            EXPECT_EQ(wb::IsUnreadable(value), !cell.unreadable.isEmpty()) << where;
            // For an unreadable cell the value itself is not compared; only its reason is.
            if (!cell.unreadable.isEmpty()) continue;
            // Null-ness is checked on its own as well as by equality, so an empty text cell must
            // come back as a null value.
            EXPECT_EQ(value.isNull(), cell.value.isNull()) << where;
            EXPECT_EQ(value, cell.value) << where;
        }
    }
    // The import refuses the row naming the cell.
    EXPECT_EQ(rows.CellAddress(1), QStringLiteral("B4"));
    // The message is built from the cell's address and its reason. Field 3 of the same record is
    // readable, so it gives an empty string and the import goes on.
    EXPECT_EQ(core::UnreadableCellMessage(rows, 1),
              QStringLiteral("Sel B4 tidak dapat dibaca: isinya nilai kesalahan #DIV/0!."));
    EXPECT_EQ(core::UnreadableCellMessage(rows, 3), QString());
}

INSTANTIATE_TEST_SUITE_P(LibreOfficeFiles, SavedResults,
                         ::testing::Values("cells.xlsx", "cells.xls", "cells.ods"),
                         [](const auto& info) {
                             // Parameter names in GoogleTest may hold only letters, digits and
                             // underscores, so "cells.xlsx" becomes "cells_xlsx".
                             return QString::fromLatin1(info.param).replace('.', '_').toStdString();
                         });

// The .ods reader keeps the stored value of a currency or percentage cell rather than its shown
// text. It also keeps the line break between paragraphs and runs of spaces inside a text as they
// are.
TEST(OdsCells, CurrencyPercentageLineBreaksAndBlanksAreKept) {
    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(fixture(QStringLiteral("texts.ods")))), 0);
    Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Tagihan$]"));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Value(QStringLiteral("Jumlah")), QVariant(150000.0));  // shown "Rp 150.000"
    EXPECT_EQ(rows.Value(QStringLiteral("Diskon")), QVariant(0.15));      // shown "15%"
    EXPECT_EQ(rows.Value(QStringLiteral("Alamat")), QVariant(QStringLiteral("Jl. Merdeka 1\nBandung")));
    EXPECT_EQ(rows.Value(QStringLiteral("Nama")), QVariant(QStringLiteral("Siti   Aminah")));
    ASSERT_TRUE(rows.Next());
    // A fractional amount goes through CellText as its plain digits, "1250000.5", without any
    // currency formatting.
    EXPECT_EQ(core::CellText(rows.Value(QStringLiteral("Jumlah"))), QStringLiteral("1250000.5"));
    EXPECT_EQ(rows.Value(QStringLiteral("Diskon")), QVariant(1.0));
    // Leading spaces of a text cell are kept, not trimmed.
    EXPECT_EQ(rows.Value(QStringLiteral("Alamat")), QVariant(QStringLiteral("  Gg. Mawar No. 5")));
}

// An .xls keeps its texts in records of at most 8224 bytes: a longer text goes on in the next
// record, which says again whether its characters take one byte or two.
TEST(XlsTexts, TextsLongerThanARecordAreReadWhole) {
    // long.xls holds two long texts followed by 300 short ones, 302 records under the header Teks.
    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(fixture(QStringLiteral("long.xls")))), 0)
        << connection.LastError().toStdString();
    Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Teks$]"));
    ASSERT_EQ(rows.RecordCount(), 302);
    ASSERT_TRUE(rows.Next());
    // "Panjang " repeated 1100 times and trimmed is 8799 characters, more than fit in one
    // 8224-byte record, so it spans at least two.
    EXPECT_EQ(rows.Value(QStringLiteral("Teks")),
              QVariant(QStringLiteral("Panjang ").repeated(1100).trimmed()));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Value(QStringLiteral("Teks")),
              QVariant(QStringLiteral("\u0100isyah ").repeated(1200).trimmed()));
    // The 300 short texts after the long ones show that reading across continued records leaves
    // the records after them in step, each read whole and in order.
    for (int n = 1; n <= 300; ++n) {
        ASSERT_TRUE(rows.Next());
        ASSERT_EQ(rows.Value(QStringLiteral("Teks")), QVariant(QStringLiteral("nama ke-%1").arg(n)));
    }
}

// Rows and columns are counted from zero. Letters run A to Z, then AA onward: column 25 is Z, 26
// is AA, 701 is ZZ, and 16383 is XFD.
TEST(CellAddress, NamesCellsAsASpreadsheetShowsThem) {
    struct Case {
        int row;
        int column;
        const char* name;
    };
    const Case cases[] = {{0, 0, "A1"},   {4, 2, "C5"},    {0, 25, "Z1"},
                          {0, 26, "AA1"}, {9, 701, "ZZ10"}, {1048575, 16383, "XFD1048576"}};
    for (const Case& c : cases)
        EXPECT_EQ(wb::CellAddress(c.row, c.column), QString::fromLatin1(c.name)) << c.name;
    // A negative row gives an empty address rather than a malformed one.
    EXPECT_EQ(wb::CellAddress(-1, 0), QString());
}

// A sheet with a value far out is refused by its query, naming the cell, without the reader
// making room for the grid up to it; the other sheets of the workbook still read.
TEST(LargeSheets, AFilledCellBeyondTheLimitsRefusesTheSheet) {
    // The limits named by the message are 200000 rows and 256 columns, up to IV200000. Each case
    // writes one cell at the given zero-based position; the cell field is the address the refusal
    // must name.
    struct Case {
        const char* name;
        lxw_row_t row;
        lxw_col_t column;
        const char* cell;  // null when the sheet reads
    };
    // Column 256 is one past IV, giving IW1. Row 200000 is one past the last row, giving A200001.
    // Position (199999, 255) is IV200000 itself, so that sheet reads.
    const Case cases[] = {
        {"far corner", 1048575, 16383, "XFD1048576"},
        {"one column too far", 0, 256, "IW1"},
        {"one row too far", 200000, 0, "A200001"},
        {"the last cell that fits", 199999, 255, nullptr},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // All cases write to the same path; workbook_new replaces the previous case's file.
        const QString path = dir.filePath(QStringLiteral("large.xlsx"));
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* data = workbook_add_worksheet(book, "Data");
        worksheet_write_string(data, 0, 0, "Kode", nullptr);
        worksheet_write_string(data, 1, 0, "S001", nullptr);
        // A far cell needs no cells between it and the header: the reader has to refuse the sheet
        // from this one value without building rows up to it.
        worksheet_write_number(data, c.row, c.column, 1, nullptr);
        lxw_worksheet* other = workbook_add_worksheet(book, "Lain");
        worksheet_write_string(other, 0, 0, "Kode", nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

        Connection connection;
        // Open succeeds even for a sheet past the limits, because the refusal comes from the query
        // on that sheet.
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(path)), 0) << c.name;
        // The Lain sheet in the same workbook opens in every case, so one oversized sheet does not
        // spoil the others.
        EXPECT_TRUE(connection.Execute(QStringLiteral("SELECT * FROM [Lain$]")).IsOpen()) << c.name;
        Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        if (!c.cell) {
            ASSERT_TRUE(rows.IsOpen()) << c.name;
            // With the header on row 0 and the last cell on row 199999, rows 1 to 199999 are the
            // records: 199999 of them, which equals c.row.
            EXPECT_EQ(rows.RecordCount(), int(c.row)) << c.name;
            continue;
        }
        EXPECT_FALSE(rows.IsOpen()) << c.name;
        EXPECT_EQ(rows.ErrorNumber(), wb::kSheetTooLarge) << c.name;
        EXPECT_EQ(rows.Error(),
                  QStringLiteral("Lembar \"Data\" terlalu besar untuk diimpor: ada isi di sel %1, "
                                 "sedangkan yang dapat diimpor paling banyak 200000 baris dan 256 "
                                 "kolom (sampai sel IV200000).")
                      .arg(QLatin1String(c.cell)))
            << c.name;
    }
}

// Returns an empty path when the file cannot be opened for writing, so a later Open fails rather
// than reading an older file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
}

// Builds an .ods as a stored zip: the mimetype entry first, then a content.xml with a single table
// named Data into which the given rows are spliced.
QByteArray odsPackage(const QByteArray& rows) {
    return testing_support::StoredZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
         {"content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
          "<office:spreadsheet><table:table table:name=\"Data\">" +
              rows + "</table:table></office:spreadsheet></office:body></office:document-content>"}});
}

// An .ods writes runs of equal rows or cells once with a repeat count. The reader has to count
// each repeated cell toward the sheet's size and records, but only where it holds a value.
TEST(LargeSheets, RepeatedCellsCountEveryCellTheyStandFor) {
    const QByteArray header =
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Kode</text:p>"
        "</table:table-cell></table:table-row>";
    const QByteArray number = "office:value-type=\"float\" office:value=\"5\"";
    struct Case {
        const char* name;
        QByteArray rows;
        int error;  // of the query
        int records;
    };
    const Case cases[] = {
        // As LibreOffice ends every sheet: empty rows to the bottom of the grid.
        {"empty rows to the end", header + "<table:table-row table:number-rows-repeated=\"1048575\">"
                                           "<table:table-cell table:number-columns-repeated=\"1024\"/>"
                                           "</table:table-row>", wb::kNoError, 0},
        {"a value repeated down", header + "<table:table-row table:number-rows-repeated=\"3\">"
                                           "<table:table-cell " + number + "/></table:table-row>",
         wb::kNoError, 3},
        {"a value repeated past the last row",
         header + "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell " +
             number + "/></table:table-row>", wb::kSheetTooLarge, 0},
        {"a value repeated past the last column",
         header + "<table:table-row><table:table-cell table:number-columns-repeated=\"16384\" " +
             number + "/></table:table-row>", wb::kSheetTooLarge, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        Connection connection;
        // Open succeeds in every case; only the query on Data is refused.
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(
                      writeFile(dir, QStringLiteral("repeat.ods"), odsPackage(c.rows)))), 0)
            << c.name << ": " << connection.LastError().toStdString();
        Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        EXPECT_EQ(rows.ErrorNumber(), c.error) << c.name;
        EXPECT_EQ(rows.RecordCount(), c.records) << c.name;
    }
}

// Every row is 256 cells wide and within the row limit, so no single sheet is refused; only the
// count of filled cells for the whole workbook passes kMaxCells. If kMaxCells is the 4000000 the
// message names, 15626 rows of 256 make 4000256 cells.
TEST(LargeSheets, TooManyFilledCellsRefuseTheWorkbook) {
    // Each row stands for 256 filled cells: more rows than the whole budget allows.
    const QByteArray rows = "<table:table-row table:number-rows-repeated=\"" +
                            QByteArray::number(qint64(wb::kMaxCells / 256 + 1)) +
                            "\"><table:table-cell table:number-columns-repeated=\"256\" "
                            "office:value-type=\"float\" office:value=\"1\"/></table:table-row>";
    QTemporaryDir dir;
    Connection connection;
    // The cell budget is checked while the workbook is read at Open, so this refusal comes from
    // Open itself as kUnreadable and not from a query.
    EXPECT_EQ(connection.Open(core::ExcelConnectionString(
                  writeFile(dir, QStringLiteral("many.ods"), odsPackage(rows)))),
              wb::kUnreadable);
    EXPECT_EQ(connection.LastError(),
              QStringLiteral("Buku kerja ini terlalu besar untuk diimpor: lebih dari 4000000 sel berisi."));
    // The error is written for the user, in the user's words, unlike the short log messages of
    // damaged packages.
    EXPECT_TRUE(connection.LastErrorIsForTheUser());
}

// A number past the largest a cell can hold reads as unreadable and says it is too large, in each
// format and however the file writes it; the largest number itself reads; a cell that holds no
// number at all (a NaN, a decimal comma) is said in the same words in every format, and a formula
// without its result in the words of a result not in the file.
TEST(Numbers, ANumberPastTheLargestSaysItIsTooLargeToKeep) {
    // Each cell has its own row in column A under the header Kode. Every value is either readable
    // and equal to value, or unreadable with the given reason.
    const QString tooLarge = QStringLiteral("angkanya terlalu besar untuk disimpan");
    const QString noResult = QStringLiteral("hasil rumusnya tidak tersimpan di berkas");
    const QString noNumber = QStringLiteral("angkanya tidak bisa dibaca");
    const double largest = std::numeric_limits<double>::max();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Cell {
        QByteArray written;   // .xlsx: the cell's XML; .ods: office:value
        QVariant value;       // as read, when readable
        QString unreadable;   // the reason, when not
    };
    // For an .xlsx: values past the largest double, including spaced E notation and "inf", are too
    // large; "nan", a decimal comma and 1e-400, which underflows, are no number. A formula whose
    // saved result is not a number reads as no number; one with no <v> at all reads as a missing
    // result.
    const std::vector<Cell> xlsxCells = {
        {"<v>1e309</v>", {}, tooLarge},
        {"<v> -1.8E+308 </v>", {}, tooLarge},
        {"<v>inf</v>", {}, tooLarge},
        {"<f>A2*10</f><v>1e309</v>", {}, tooLarge},
        {"<v>1.7976931348623157e308</v>", largest, {}},
        {"<v>nan</v>", {}, noNumber},
        {"<v>12,5</v>", {}, noNumber},
        {"<v>1e-400</v>", {}, noNumber},
        {"<f>A2/0</f><v>abc</v>", {}, noNumber},
        {"<f>A2*10</f>", {}, noResult},
    };
    const std::vector<Cell> odsCells = {
        {"office:value-type=\"float\" office:value=\"1e309\"", {}, tooLarge},
        {"office:value-type=\"currency\" office:currency=\"IDR\" office:value=\"-1.8E+308\"", {}, tooLarge},
        {"office:value-type=\"float\" office:value=\"1.7976931348623157e308\"", largest, {}},
        {"office:value-type=\"float\" office:value=\"nan\"", {}, noNumber},
        {"office:value-type=\"float\" office:value=\"12,5\"", {}, noNumber},
    };
    // .xls keeps numbers as their eight bytes (NUMBER) or the first 30 bits of them (RK): an
    // infinity or a NaN is there to be read.
    ts::BiffStream xls = ts::BiffStream::WithOneSheet("Data");
    xls.AddLabel(0, 0, "Kode");
    xls.AddNumber(1, 0, infinity);
    xls.AddNumber(2, 0, -infinity);
    xls.AddNumber(3, 0, largest);
    xls.AddNumber(4, 0, std::numeric_limits<double>::quiet_NaN());
    xls.Add(0x027E, QByteArray("\x05\x00\x00\x00\x00\x00\x00\x00\xF0\x7F", 10));  // RK: row 6, +infinity
    xls.Add(ts::kBiffEof);
    // In order: +infinity and -infinity are too large, the largest double reads, a NaN is no
    // number, and the RK infinity is too large.
    const std::vector<Cell> xlsCells = {
        {{}, {}, tooLarge}, {{}, {}, tooLarge}, {{}, largest, {}}, {{}, {}, noNumber}, {{}, {}, tooLarge},
    };

    // Rows are numbered from 2 in each r attribute, so the n-th case is cell A(n+2), which the
    // message checked below names.
    QByteArray sheet = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kode</t></is></c></row>";
    for (std::size_t n = 0; n < xlsxCells.size(); ++n) {
        const QByteArray row = QByteArray::number(qulonglong(n + 2));
        sheet += "<row r=\"" + row + "\"><c r=\"A" + row + "\">" + xlsxCells[n].written + "</c></row>";
    }
    QByteArray odsRows = "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Kode</text:p>"
                         "</table:table-cell></table:table-row>";
    for (const Cell& cell : odsCells)
        odsRows += "<table:table-row><table:table-cell " + cell.written + "/></table:table-row>";
    QTemporaryDir dir;
    // The cells member binds to the three vectors above, which live until the end of the test.
    const struct {
        QString file;
        QByteArray bytes;
        const std::vector<Cell>& cells;
    } workbooks[] = {
        {QStringLiteral("besar.xlsx"), ts::StoredZip(ts::XlsxParts(sheet + "</sheetData>")), xlsxCells},
        {QStringLiteral("besar.ods"), odsPackage(odsRows), odsCells},
        {QStringLiteral("besar.xls"), ts::XlsFile(xls.Bytes()), xlsCells},
    };
    for (const auto& workbook : workbooks) {
        SCOPED_TRACE(workbook.file.toStdString());
        Connection connection;
        // Open must succeed for every format: unreadable numbers are marked per cell, not refused
        // for the whole workbook.
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(writeFile(dir, workbook.file, workbook.bytes))), 0)
            << connection.LastError().toStdString();
        Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        for (std::size_t n = 0; n < workbook.cells.size(); ++n) {
            const Cell& cell = workbook.cells[n];
            SCOPED_TRACE("row " + std::to_string(n + 2));
            ASSERT_TRUE(rows.Next());
            const QVariant value = rows.Value(0);
            EXPECT_EQ(wb::UnreadableReason(value), cell.unreadable);
            if (cell.unreadable.isEmpty()) {
                EXPECT_EQ(value, cell.value);
            } else {
                // The message names the cell by its sheet address: case n sits on row n+2, e.g.
                // the first case gives "Sel A2 tidak dapat dibaca: " followed by the reason.
                EXPECT_EQ(core::UnreadableCellMessage(rows, 0),
                          QStringLiteral("Sel A%1 tidak dapat dibaca: %2.").arg(n + 2).arg(cell.unreadable));
            }
        }
        // The cells vector covers every data row, so no record is left over.
        EXPECT_FALSE(rows.Next());
    }
}

// A number cell in a text column (a name, a note) is stored as the spreadsheet shows the number:
// fifteen significant digits at most, E notation from 1E+15 up and below 0.0001, whatever format
// the workbook is and however near the edge of a double the number lies. The largest double is a
// number like any other (it was stored as "inf"), and the smallest ones take no hundreds of digits.
TEST(Numbers, ANumberInATextColumnIsStoredAsTheSpreadsheetShowsIt) {
    const double largest = std::numeric_limits<double>::max();
    struct Case {
        double value;
        const char* stored;
    };
    // Each case pairs a double with the text the import must store. For example 999999999999999.5
    // rounds at fifteen digits to 1000000000000000, which has sixteen digits before the point, so
    // it is stored as "1E+15".
    const Case cases[] = {
        // At the edges of a double.
        {largest, "1.79769313486232E+308"},
        {-largest, "-1.79769313486232E+308"},
        {1.79769313486231e308, "1.79769313486231E+308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::min(), "2.2250738585072E-308"},
        {1e-20, "1E-20"},
        // Where the plain form ends: sixteen digits before the point, or a fifth zero after it,
        // counted once the number is rounded to fifteen digits.
        {1e15, "1E+15"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.5, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {-1e20, "-1E+20"},
        {0.0001, "0.0001"},
        {0.00009999999999999999, "0.0001"},
        {0.00001, "1E-05"},
        {0.000123456789012345678, "0.000123456789012346"},
        // Ordinary numbers keep the text they always had.
        {150000, "150000"},
        {123456789012, "123456789012"},
        {12.5, "12.5"},
        {-3, "-3"},
        {0.1 + 0.2, "0.3"},
        {150000 * 0.07, "10500"},
        {1.0 / 3, "0.333333333333333"},
        {45000, "45000"},  // a date's day number in a column without a date format
        {0, "0"},
        {-0.0, "0"},
    };
    // Each number exactly as its double: seventeen digits give it back bit for bit.
    const auto written = [](double value) { return QByteArray::number(value, 'g', 17); };
    QByteArray sheet = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Nama</t></is></c></row>";
    QByteArray odsRows = "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Nama</text:p>"
                         "</table:table-cell></table:table-row>";
    ts::BiffStream xls = ts::BiffStream::WithOneSheet("Data");
    xls.AddLabel(0, 0, "Nama");
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const QByteArray row = QByteArray::number(qulonglong(n + 2));
        sheet += "<row r=\"" + row + "\"><c r=\"A" + row + "\"><v>" + written(cases[n].value) + "</v></c></row>";
        odsRows += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
                   written(cases[n].value) + "\"/></table:table-row>";
        // Row 0 of the .xls holds the header, so case n goes to row n+1; in the .xlsx that is the
        // one-based row n+2.
        xls.AddNumber(quint16(n + 1), 0, cases[n].value);
    }
    xls.Add(ts::kBiffEof);
    QTemporaryDir dir;
    const struct {
        QString file;
        QByteArray bytes;
    } workbooks[] = {
        {QStringLiteral("angka.xlsx"), ts::StoredZip(ts::XlsxParts(sheet + "</sheetData>"))},
        {QStringLiteral("angka.ods"), odsPackage(odsRows)},
        {QStringLiteral("angka.xls"), ts::XlsFile(xls.Bytes())},
    };
    // The import table has a single column, Nama. ReadImportRows turns each record into an
    // ImportRow holding the stored texts and a refusal, empty when the row is accepted.
    const core::ImportTable table{QStringLiteral("MasterSiswa"), {{QStringLiteral("Nama")}}};
    for (const auto& workbook : workbooks) {
        SCOPED_TRACE(workbook.file.toStdString());
        Connection connection;
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(writeFile(dir, workbook.file, workbook.bytes))), 0)
            << connection.LastError().toStdString();
        Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        const std::vector<core::ImportRow> read = core::ReadImportRows(rows, table);
        // Every case must come back as a row: none is dropped or refused, and each holds just the
        // one stored text.
        ASSERT_EQ(read.size(), std::size(cases));
        for (std::size_t n = 0; n < read.size(); ++n) {
            SCOPED_TRACE(cases[n].stored);
            EXPECT_EQ(read[n].refusal, QString());
            EXPECT_EQ(read[n].cells, QStringList{QString::fromLatin1(cases[n].stored)});
        }
    }
}

// A zip that names one part twice is damaged however the second name is written, so long as a
// package's reader takes it for the same part: readers differ on which copy they read. So is an
// entry whose own header names another part than the directory does. A name that only starts
// alike is another part, and the workbook reads.
TEST(ZipPackages, APartNamedTwiceOrNamedOtherwiseInItsHeaderIsDamaged) {
    // The sheet of the package as written, with A2 holding A001. otherRows is the second copy,
    // holding B999 in A2, so reading it instead would show.
    const QByteArray rows = "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kode</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A001</t></is></c></row></sheetData>";
    const QByteArray otherRows = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/"
                                 "spreadsheetml/2006/main\"><sheetData><row r=\"2\"><c r=\"A2\" t=\"inlineStr\">"
                                 "<is><t>B999</t></is></c></row></sheetData></worksheet>";
    // Builds the usual package and appends a second entry under the given name, which a reader may
    // or may not take for the first sheet's part.
    const auto namedAgainAs = [&](const char* again) {
        ts::ZipEntries parts = ts::XlsxParts(rows);
        parts.push_back({QString::fromLatin1(again), otherRows});
        return ts::StoredZip(parts);
    };
    QByteArray otherHeader = ts::StoredZip(ts::XlsxParts(rows));
    // In a stored entry the name in the local header is followed straight by the part's XML, while
    // the central directory's copy of the name is not, so this finds the local header alone.
    const qsizetype local = otherHeader.indexOf("xl/worksheets/sheet1.xml<?xml");
    ASSERT_GE(local, 0);
    // The character after "xl/worksheets/sheet" is the "1"; making it "2" leaves the directory
    // naming sheet1.xml while the entry's own header names sheet2.xml.
    otherHeader[local + qsizetype(std::strlen("xl/worksheets/sheet"))] = '2';
    const struct {
        const char* name;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"the same name", namedAgainAs("xl/worksheets/sheet1.xml"), true},
        {"in other letter case", namedAgainAs("XL/Worksheets/SHEET1.XML"), true},
        {"with a leading slash", namedAgainAs("/xl/worksheets/sheet1.xml"), true},
        {"with a leading ./", namedAgainAs("./xl/worksheets/sheet1.xml"), true},
        {"with backslashes", namedAgainAs("xl\\worksheets\\sheet1.xml"), true},
        {"with empty and . steps", namedAgainAs("xl//worksheets/./sheet1.xml"), true},
        {"through ..", namedAgainAs("xl/charts/../worksheets/sheet1.xml"), true},
        {"the local header naming sheet2.xml", otherHeader, true},
        {"a longer name", namedAgainAs("xl/worksheets/sheet1.xml.bak"), false},
        {"another number", namedAgainAs("xl/worksheets/sheet10.xml"), false},
        {"another folder", namedAgainAs("worksheets/sheet1.xml"), false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QStringLiteral("dua.xlsx"), c.bytes);
        Connection connection;
        if (c.damaged) {
            EXPECT_EQ(connection.Open(core::ExcelConnectionString(path)), wb::kUnreadable);
            // A damaged package gives a short English message with the path, meant for the log and
            // not for the user.
            EXPECT_EQ(connection.LastError(), QStringLiteral("the workbook is damaged: ") + path);
            EXPECT_FALSE(connection.LastErrorIsForTheUser());
            continue;
        }
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(path)), 0) << connection.LastError().toStdString();
        Recordset read = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        ASSERT_TRUE(read.Next());
        EXPECT_EQ(read.Value(0), QVariant(QStringLiteral("A001")));
    }
}

// .xlsx packages no spreadsheet program writes, each showing one fault of reading.
TEST(XlsxPackages, DamagedOrUnusualPartsReadOrFailClearly) {
    // Shared texts by index: 0 is "Kode", 1 is empty, 2 is two runs with a phonetic guide, 3 is
    // "Budi". No index 9 exists.
    const QByteArray texts = "<si><t>Kode</t></si><si><t/></si><si><r><t>Ani</t></r><r><t> Putri</t></r>"
                             "<rPh><t>a</t></rPh></si><si><t>Budi</t></si>";
    // Row 2 has an empty shared text, joined runs, and a formula with no saved result. The third
    // row and its cells have no r attribute, so they are placed one after another: row 3, columns
    // A to C. B3 points at missing shared text 9.
    const QByteArray sheet =
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>Nama</t>"
        "</is></c><c r=\"C1\" t=\"str\"><v>Jumlah</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c>"
        "<c r=\"C2\"><f>1+1</f></c></row>"
        "<row><c t=\"s\"><v>3</v></c><c t=\"s\"><v>9</v></c><c t=\"b\"><f>TRUE()</f><v>1</v></c></row>"
        "</sheetData>";
    QTemporaryDir dir;
    {
        Connection connection;
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(writeFile(
                      dir, QStringLiteral("odd.xlsx"),
                      testing_support::StoredZip(testing_support::XlsxParts(sheet, texts))))), 0)
            << connection.LastError().toStdString();
        Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        ASSERT_EQ(rows.FieldCount(), 3);
        EXPECT_EQ(rows.FieldName(1), QStringLiteral("Nama"));
        ASSERT_TRUE(rows.Next());
        // Shared text 1 is <t/>, and an empty text reads as a null cell, not as an empty string.
        EXPECT_TRUE(rows.Value(0).isNull()) << "an empty shared text is an empty cell";
        EXPECT_EQ(rows.Value(1), QVariant(QStringLiteral("Ani Putri"))) << "runs joined, guides left out";
        EXPECT_EQ(core::UnreadableCellMessage(rows, 2),
                  QStringLiteral("Sel C2 tidak dapat dibaca: hasil rumusnya tidak tersimpan di berkas."));
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(rows.Value(0), QVariant(QStringLiteral("Budi"))) << "a row and cells without positions";
        // The row without a position is taken as row 3, and the cell without a position after A as
        // column B, which is why the message names B3.
        EXPECT_EQ(core::UnreadableCellMessage(rows, 1),
                  QStringLiteral("Sel B3 tidak dapat dibaca: teksnya tidak ditemukan di berkas."));
        EXPECT_EQ(rows.Value(2), QVariant(true));
    }
    {
        // Dates of a workbook counted from 1904, as old Mac files are, in a format of the file's own.
        testing_support::ZipEntries parts = testing_support::XlsxParts(
            "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Tanggal</t></is></c></row>"
            "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>0</v></c></row>"
            "<row r=\"3\"><c r=\"A3\" s=\"2\"><v>2.5</v></c></row>"
            "<row r=\"4\"><c r=\"A4\" t=\"d\"><v>2010-03-05T00:00:00</v></c></row></sheetData>");
        // The workbook part gets date1904 so day numbers count from 1 January 1904. The
        // relationships gain a styles entry so the styles part added below is found.
        for (auto& [name, data] : parts) {
            if (name == QLatin1String("xl/workbook.xml"))
                data.replace("<sheets>", "<workbookPr date1904=\"true\"/><sheets>");
            if (name == QLatin1String("xl/_rels/workbook.xml.rels"))
                data.replace("</Relationships>",
                             "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                             "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                             "</Relationships>");
        }
        parts.push_back({"xl/styles.xml",
                         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                         "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy hh:mm\"/></numFmts>"
                         "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                         "</cellXfs></styleSheet>"});
        Connection connection;
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(
                      writeFile(dir, QStringLiteral("1904.xlsx"), testing_support::StoredZip(parts)))), 0)
            << connection.LastError().toStdString();
        Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        ASSERT_TRUE(rows.Next());
        // Day 0 counted from 1904 is 1 January 1904.
        EXPECT_EQ(rows.Value(0), QVariant(QDate(1904, 1, 1)));
        ASSERT_TRUE(rows.Next());
        // 2.5 days from 1904 is 3 January at noon, and the custom format with hours makes it a
        // QDateTime rather than a QDate.
        EXPECT_EQ(rows.Value(0), QVariant(QDateTime(QDate(1904, 1, 3), QTime(12, 0))));
        ASSERT_TRUE(rows.Next());
        EXPECT_EQ(rows.Value(0), QVariant(QDate(2010, 3, 5))) << "a date kept as text in the cell";
    }
    struct Case {
        const char* name;
        const char* removed;  // the part left out
        int error;
        const char* message;  // null: any
    };
    // Each case drops one part from the package. Without xl/workbook.xml the sheet list is
    // missing, which is told to the user. A missing sheet part fails with a log message. Missing
    // shared texts still open.
    const Case cases[] = {
        {"no workbook part", "xl/workbook.xml", wb::kUnreadable,
         "Berkas buku kerja ini rusak: daftar lembarnya tidak ditemukan."},
        {"no sheet part", "xl/worksheets/sheet1.xml", wb::kUnreadable, nullptr},
        {"no shared texts", "xl/sharedStrings.xml", wb::kNoError, nullptr},
    };
    for (const Case& c : cases) {
        testing_support::ZipEntries parts = testing_support::XlsxParts(sheet, texts);
        // Parts are matched by their exact name in the package.
        std::erase_if(parts, [&](const auto& part) { return part.first == QLatin1String(c.removed); });
        Connection connection;
        EXPECT_EQ(connection.Open(core::ExcelConnectionString(writeFile(
                      dir, QStringLiteral("damaged.xlsx"), testing_support::StoredZip(parts)))),
                  c.error)
            << c.name;
        if (c.message) {
            EXPECT_EQ(connection.LastError(), QString::fromUtf8(c.message)) << c.name;
        }
        // A message for the user says so; the few words for the log do not.
        EXPECT_EQ(connection.LastErrorIsForTheUser(), c.message != nullptr) << c.name;
    }
}

TEST(WorkbookConnection, FailedOpensReturnANumberAndLeaveNothingOpen) {
    QTemporaryDir dir;
    // A comma-separated text saved under an .xls name: the extension alone does not make it a
    // workbook.
    const QString text = dir.filePath(QStringLiteral("notes.xls"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Kode,Nama\nS001,Ani\n");
    file.close();
    const QString damaged = dir.filePath(QStringLiteral("damaged.xlsx"));
    writeStudentsXlsx(damaged);
    QFile whole(damaged);
    ASSERT_TRUE(whole.open(QIODevice::ReadWrite));
    // Keeping the first half of a valid .xlsx gives a zip whose end is missing.
    whole.resize(whole.size() / 2);
    whole.close();

    struct Case {
        const char* name;
        QString path;
        int error;
    };
    const Case cases[] = {
        {"empty path", QString(), wb::kNoFileNamed},
        {"missing file", dir.filePath(QStringLiteral("absent.xlsx")), wb::kFileNotFound},
        {"a folder", dir.path(), wb::kFileNotFound},
        {"not a workbook", text, wb::kNotAWorkbook},
        {"cut short", damaged, wb::kUnreadable},
    };
    for (const Case& c : cases) {
        // OpenExcelConnection works on the shared core::ExcelConn. The global path is set first so
        // the test can see that a failed open leaves it unchanged.
        core::ExcelFilePath = c.path;
        EXPECT_EQ(core::OpenExcelConnection(core::ExcelFilePath), c.error) << c.name;
        // After any failure the shared connection is closed, lists no sheets, and answers no
        // query.
        EXPECT_FALSE(core::ExcelConn.IsOpen()) << c.name;
        EXPECT_TRUE(core::ExcelConn.Tables().isEmpty()) << c.name;
        EXPECT_FALSE(core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Siswa$]")).IsOpen()) << c.name;
        EXPECT_EQ(core::ExcelFilePath, c.path) << c.name << ": the path is left as it was";
    }
    // A cut-off workbook fails one way or another, but never as success and never by throwing.
    EXPECT_NE(core::OpenExcelConnection(damaged), 0);
    EXPECT_FALSE(core::ExcelConn.IsOpen());
}

TEST(WorkbookConnection, ASecondOpenReplacesTheFirst) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.xlsx"));
    writeStudentsXlsx(first);
    ASSERT_EQ(core::OpenExcelConnection(first), 0);
    ASSERT_EQ(core::OpenExcelConnection(fixture(QStringLiteral("students.ods"))), 0);
    // The connection string ends with the workbook's path, so after the second open it names
    // students.ods and not first.xlsx.
    EXPECT_TRUE(core::ExcelConn.ConnectionString().endsWith(QStringLiteral("students.ods")));
    EXPECT_EQ(core::ExcelConn.ConnectionString(),
              QStringLiteral("DRIVER=Microsoft Excel Driver (*.xls);DBQ=") + fixture(QStringLiteral("students.ods")));

    // A failed open does not leave the earlier workbook reachable.
    EXPECT_NE(core::OpenExcelConnection(dir.filePath(QStringLiteral("absent.xlsx"))), 0);
    EXPECT_FALSE(core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Siswa$]")).IsOpen());
}

TEST(WorkbookConnection, TheWorkbookIsReadWholeAtOpen) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.xlsx"));
    writeStudentsXlsx(path);
    ASSERT_EQ(core::OpenExcelConnection(path), 0);
    // The file is removed after Open. The query still returns S001, because the whole workbook was
    // read into memory when it was opened.
    ASSERT_TRUE(QFile::remove(path));
    Recordset rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Siswa$]"));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Value(QStringLiteral("kode")).toString(), QStringLiteral("S001"));
}

TEST(WorkbookConnection, QueriesThatCannotBeAnsweredFailWithAReason) {
    Connection closed;
    // A connection that was never opened answers every query with kNotOpen.
    EXPECT_EQ(closed.Execute(QStringLiteral("SELECT * FROM [Siswa$]")).ErrorNumber(), wb::kNotOpen);

    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(fixture(QStringLiteral("students.xls")))), 0);
    struct Case {
        const char* query;
        int error;
    };
    // Only "SELECT * FROM" a sheet is understood. An absent sheet gives kNoSuchSheet; a column
    // list or any other statement gives kBadQuery.
    const Case cases[] = {
        {"SELECT * FROM [Guru$]", wb::kNoSuchSheet},
        {"SELECT Kode FROM [Siswa$]", wb::kBadQuery},
        {"DELETE FROM [Siswa$]", wb::kBadQuery},
    };
    for (const Case& c : cases) {
        Recordset rows = connection.Execute(QString::fromLatin1(c.query));
        // A refused query gives a closed recordset with a number, some error text, and no records.
        EXPECT_FALSE(rows.IsOpen()) << c.query;
        EXPECT_EQ(rows.ErrorNumber(), c.error) << c.query;
        EXPECT_FALSE(rows.Error().isEmpty()) << c.query;
        EXPECT_FALSE(rows.Next()) << c.query;
    }
}

TEST(WorkbookConnection, TheTableStartsAtTheFirstFilledCellAndNamesEmptyHeaders) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("offset.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
    // The header starts at zero-based row 2, column 1 (cell B3), with nothing in column C, so the
    // table starts at B3 rather than A1.
    worksheet_write_string(sheet, 2, 1, "Kode", nullptr);
    worksheet_write_string(sheet, 2, 3, "Nama", nullptr);
    worksheet_write_string(sheet, 3, 1, "A1", nullptr);
    // Column C holds a value under an empty header. The field is still kept and is named F with
    // its one-based place among the fields, so it becomes F2.
    worksheet_write_string(sheet, 3, 2, "tanpa judul", nullptr);
    worksheet_write_string(sheet, 3, 3, "Ani", nullptr);
    lxw_worksheet* empty = workbook_add_worksheet(book, "Kosong");
    (void)empty;
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(path)), 0);
    Recordset rows = connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
    ASSERT_EQ(rows.FieldCount(), 3);
    EXPECT_EQ(rows.FieldName(1), QStringLiteral("F2"));
    ASSERT_EQ(rows.RecordCount(), 1);
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Value(QStringLiteral("Kode")).toString(), QStringLiteral("A1"));
    EXPECT_EQ(rows.Value(QStringLiteral("F2")).toString(), QStringLiteral("tanpa judul"));
    EXPECT_EQ(rows.Value(QStringLiteral("Nama")).toString(), QStringLiteral("Ani"));

    Recordset nothing = connection.Execute(QStringLiteral("SELECT * FROM [Kosong$]"));
    // An empty sheet opens with no fields and no records; it is not treated as an error.
    EXPECT_TRUE(nothing.IsOpen());
    EXPECT_EQ(nothing.FieldCount(), 0);
    EXPECT_EQ(nothing.RecordCount(), 0);
    EXPECT_FALSE(nothing.Next());
}

// KindOfNumberFormat reads a format code, or the built-in format number when the code is empty.
// Only date and time codes give a non-plain kind, and "m" counts as minutes next to hours or
// seconds, as in "mm:ss".
TEST(NumberFormats, OnlyDateAndTimeCodesMakeADate) {
    using wb::detail::NumberKind;
    struct Case {
        const char* pattern;
        std::size_t builtin;
        NumberKind kind;
    };
    // Quoted text, bracketed currency and colour sections do not make a date, although "[h]"
    // elapsed hours makes a time. Built-in 14 is a date, 22 a date and time, 20 a time, and 3 is
    // plain.
    const Case cases[] = {
        {"m/d/yyyy", 0, NumberKind::Date},
        {"d-mmm-yy", 0, NumberKind::Date},
        {"mmmm yyyy", 0, NumberKind::Date},
        {"YYYY-MM-DD", 0, NumberKind::Date},
        {"h:mm:ss", 0, NumberKind::Time},
        {"mm:ss", 0, NumberKind::Time},
        {"[h]:mm", 0, NumberKind::Time},
        {"yyyy-mm-dd hh:mm", 0, NumberKind::DateTime},
        {"General", 0, NumberKind::Plain},
        {"#,##0.00", 0, NumberKind::Plain},
        {"[$Rp-421] #,##0", 0, NumberKind::Plain},
        {"0 \"hari\"", 0, NumberKind::Plain},
        {"[Red]0.0", 0, NumberKind::Plain},
        {"", 14, NumberKind::Date},
        {"", 22, NumberKind::DateTime},
        {"", 20, NumberKind::Time},
        {"", 3, NumberKind::Plain},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wb::detail::KindOfNumberFormat(QString::fromLatin1(c.pattern), c.builtin), c.kind)
            << c.pattern << " / " << c.builtin;
}

// CellText makes the text an import stores. Null gives "". Texts are kept untouched, spaces
// included. Numbers are taken to fifteen significant digits. Dates are month/day/year without
// leading zeros, times use twelve hours with AM or PM, and booleans give True or False.
TEST(CellText, TurnsEachKindIntoTheTextAnImportStores) {
    struct Case {
        QVariant cell;
        const char* text;
    };
    // 150000 * 0.07 is not exactly 10500 in binary; rounding to fifteen significant digits drops
    // the noise and stores "10500". The same holds for 0.1 + 0.2 giving "0.3".
    const Case cases[] = {
        {QVariant(), ""},
        {QStringLiteral(" 007 "), " 007 "},
        {150000.0, "150000"},
        {12.5, "12.5"},
        {-3.0, "-3"},
        {1234567890123.0, "1234567890123"},
        {150000 * 0.07, "10500"},  // binary noise past fifteen digits is not stored
        {25000 * 1.15, "28750"},
        {0.1 + 0.2, "0.3"},
        {1e20, "1E+20"},
        {0.000125, "0.000125"},
        {QDate(2010, 1, 5), "1/5/2010"},
        {QDateTime(QDate(2010, 12, 25), QTime(14, 5, 9)), "12/25/2010 2:05:09 PM"},
        {QTime(9, 30, 0), "9:30:00 AM"},
        {true, "True"},
        {false, "False"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::CellText(c.cell), QString::fromLatin1(c.text)) << c.text;
}

// An amount cell too large for plain digits is refused as too large, not as no digits: the cells
// whose text is a positive number in E notation, and only those.
TEST(CellText, ALargeNumberInENotationIsToldFromOtherCells) {
    const struct {
        QVariant cell;
        bool large;
    } cases[] = {
        {999999999999999.0, false}, {999999999999999.5, true}, {1e15, true}, {1.5e24, true},
        {-1e20, false},             {1e-20, false},            {150000.0, false},
        {QStringLiteral("1E+20"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::IsLargeNumberInENotation(c.cell), c.large) << core::CellText(c.cell).toStdString();
}

TEST(NumberFormats, DayNumbersBecomeDatesFromTheOrigin) {
    using wb::detail::NumberKind;
    // Day 0 is 30 December 1899. Day 40242 is 5 March 2010, and the .5 fraction is noon.
    const QDate origin(1899, 12, 30);
    EXPECT_EQ(wb::detail::SerialToValue(40242, NumberKind::Date, origin), QVariant(QDate(2010, 3, 5)));
    EXPECT_EQ(wb::detail::SerialToValue(40242.5, NumberKind::DateTime, origin),
              QVariant(QDateTime(QDate(2010, 3, 5), QTime(12, 0))));
    // A fraction of a day is a time of day: 0.75 × 24 hours is 18:00.
    EXPECT_EQ(wb::detail::SerialToValue(0.75, NumberKind::Time, origin), QVariant(QTime(18, 0)));
    // A plain kind keeps the serial as a double, unchanged.
    EXPECT_EQ(wb::detail::SerialToValue(40242, NumberKind::Plain, origin), QVariant(40242.0));
}

}  // namespace

// The workbooks the program writes (list exports, import templates): rows stream out one by one
// and each cell holds its own text, yet the sheet reads back as written, its title row is bold in
// blue across A1:Z1 and its columns are as wide as their longest texts.
namespace {

// Reads the whole written file and returns the named part's bytes from the zip, so the test can
// look at the XML the writer produced.
QByteArray writtenPart(const QString& path, const char* part) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return wb::detail::ZipPart(file.readAll(), part);
}

}  // namespace

// The writer takes titles, then rows, either as QStrings or as UTF-8 byte views. The workbook
// appears under its name only after Finish; the inner scope ends the writer before the file is
// read back.
TEST(TextSheetWriter, RowsReadBackAsWrittenUnderTheFormattedTitlesInFittedColumns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ekspor.xlsx"));
    const QString longText = QString(QStringLiteral("x")).repeated(120);
    {
        wb::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
        writer.WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Alamat")});
        writer.WriteRow(QStringList{QStringLiteral("  S1  "), QStringLiteral("Ani & <Budi>"),
                                    QString::fromUtf8("Gang Mawar № 3")});
        // An empty byte view is the third cell of this row; it reads back as an empty cell, which
        // the expected row leaves out.
        const QByteArray code = "S2", name = "\xc3\x89milie";  // two bytes, one character
        writer.WriteRow(std::vector<QByteArrayView>{code, name, QByteArrayView()});
        writer.WriteRow(QStringList{QStringLiteral("S3"), QString(), longText});
        EXPECT_FALSE(QFileInfo::exists(path));  // nothing under its name before Finish
        wb::SaveFailure failure;
        ASSERT_TRUE(writer.Finish(&failure)) << failure.words.toStdString();
    }

    const wb::ReadResult read = wb::ReadWorkbook(path);
    ASSERT_TRUE(read.workbook) << read.message.toStdString();
    ASSERT_EQ(read.workbook->sheets.size(), 1u);
    const wb::Sheet& sheet = read.workbook->sheets[0];
    EXPECT_EQ(sheet.name, QStringLiteral("Sheet1"));
    // The titles come back as row 0. Empty texts, like the Nama of S3, read back as null cells.
    const std::vector<wb::Row> expected = {
        {QStringLiteral("Kode"), QStringLiteral("Nama"), QStringLiteral("Alamat")},
        {QStringLiteral("  S1  "), QStringLiteral("Ani & <Budi>"), QString::fromUtf8("Gang Mawar № 3")},
        {QStringLiteral("S2"), QString::fromUtf8("Émilie")},
        {QStringLiteral("S3"), QVariant(), longText},
    };
    ASSERT_EQ(sheet.rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        // A read row may carry more cells than are expected, so only the leading cells are
        // compared.
        ASSERT_GE(sheet.rows[r].size(), expected[r].size());
        for (std::size_t c = 0; c < expected[r].size(); ++c) EXPECT_EQ(sheet.rows[r][c], expected[r][c]);
    }

    const QString xml = QString::fromUtf8(writtenPart(path, "xl/worksheets/sheet1.xml"));
    // Each cell holds its text itself: the workbook keeps no table of shared texts in memory.
    EXPECT_TRUE(xml.contains(QStringLiteral("t=\"inlineStr\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("t=\"s\"")));
    // The titles' format on every cell from A1 to Z1, filled or not, and on no cell after them.
    const QRegularExpression titleCell(QStringLiteral("<c r=\"([A-Z]+)1\" s=\"(\\d+)\""));
    QStringList formatted;
    QString style;
    for (auto match = titleCell.globalMatch(xml); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        formatted << m.captured(1);
        if (style.isEmpty()) style = m.captured(2);
        EXPECT_EQ(m.captured(2), style);
    }
    QStringList aToZ;
    for (char c = 'A'; c <= 'Z'; ++c) aToZ << QString(QLatin1Char(c));
    // The styled cells must be exactly A to Z in order, so columns without titles are formatted
    // too and none past Z is.
    EXPECT_EQ(formatted, aToZ);
    EXPECT_FALSE(xml.contains(QStringLiteral("<c r=\"A2\" s=")));
    // That format is the bold blue font.
    const QString styles = QString::fromUtf8(writtenPart(path, "xl/styles.xml"));
    const QRegularExpression fonts(QStringLiteral("<font>(.*?)</font>"));
    QStringList fontList;
    for (auto match = fonts.globalMatch(styles); match.hasNext();) fontList << match.next().captured(1);
    const QRegularExpression xf(QStringLiteral("<cellXfs[^>]*>(.*?)</cellXfs>"));
    const QString xfs = xf.match(styles).captured(1);
    const QRegularExpression fontOfXf(QStringLiteral("<xf [^>]*fontId=\"(\\d+)\""));
    QStringList xfFonts;
    for (auto match = fontOfXf.globalMatch(xfs); match.hasNext();) xfFonts << match.next().captured(1);
    ASSERT_LT(style.toInt(), xfFonts.size());
    const int font = xfFonts[style.toInt()].toInt();
    ASSERT_LT(font, fontList.size());
    EXPECT_TRUE(fontList[font].contains(QStringLiteral("<b/>")));
    // The colour is written as alpha, red, green and blue, so FF0000FF is fully opaque pure blue.
    EXPECT_TRUE(fontList[font].contains(QStringLiteral("rgb=\"FF0000FF\""))) << fontList[font].toStdString();
    // Widths in characters, two to spare, as wide as the longest text of the column and at most
    // 80; a character of two bytes counts once. Written although the rows went out first.
    const QRegularExpression column(QStringLiteral("<col min=\"(\\d+)\" max=\"\\d+\" width=\"([0-9.]+)\""));
    std::map<int, double> widths;
    for (auto match = column.globalMatch(xml); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        widths[m.captured(1).toInt()] = m.captured(2).toDouble();
    }
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_NEAR(widths[1], 6 + 2, 1.0);                // "  S1  "
    EXPECT_NEAR(widths[2], 12 + 2, 1.0);               // "Ani & <Budi>"
    EXPECT_NEAR(widths[3], 80, 1.0);                   // the long address, cut
    // The column widths must come before the sheet data in the XML, although the widths depend on
    // every row written.
    EXPECT_LT(xml.indexOf(QStringLiteral("<cols>")), xml.indexOf(QStringLiteral("<sheetData>")));
}

TEST(TextSheetWriter, AWorkbookNotFinishedLeavesNoFileAndAnExistingFileIsLeftAlone) {
    QTemporaryDir dir;
    const QString dropped = dir.filePath(QStringLiteral("dropped.xlsx"));
    {
        // The writer goes out of scope without Finish.
        wb::TextSheetWriter writer(dropped, QStringLiteral("Sheet1"));
        writer.WriteTitles({QStringLiteral("Kode")});
        writer.WriteRow(QStringList{QStringLiteral("S1")});
    }
    EXPECT_FALSE(QFileInfo::exists(dropped));
    // Not even a hidden temporary file is left in the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    const QString existing = dir.filePath(QStringLiteral("ada.xlsx"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("milik pengguna");
    }
    wb::TextSheetWriter writer(existing, QStringLiteral("Sheet1"));
    writer.WriteTitles({QStringLiteral("Kode")});
    wb::SaveFailure failure;
    // Finish refuses a name already in use and reports NameTaken. The folder still holds only
    // ada.xlsx with its own bytes, so the earlier file is neither replaced nor joined by a
    // temporary copy.
    EXPECT_FALSE(writer.Finish(&failure));
    EXPECT_EQ(failure.cause, wb::SaveFailure::Cause::NameTaken);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ada.xlsx")});
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("milik pengguna"));
}

// Characters XML cannot hold are written as "_xHHHH_" (a carriage return too, which XML would
// read as a line feed), as a spreadsheet program writes them: they read back as they were, and
// a text that itself looks like such a sequence keeps its characters, written and read.
TEST(TextSheetWriter, TextsWithCharactersXmlCannotHoldReadBackAsWritten) {
    // Control characters, NULs and a carriage return cannot be held as they are. Texts that look
    // like "_xHHHH_" escapes must not be taken for them. "=1+1" and "0123" stay texts, not a
    // formula or a number. The last text needs characters beyond two bytes.
    const QString texts[] = {
        QStringLiteral("Jl. Merdeka 1\r\nBandung"),
        QStringLiteral("Jl. Merdeka 1\nBandung"),
        QStringLiteral("kolom\tkedua"),
        QStringLiteral("a") + QChar(0x01) + QStringLiteral("b"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0),  // the library ends a text at a NUL
        QStringLiteral("_x0041_"),
        QStringLiteral("kode_x005F_lama"),
        QStringLiteral("_x004"),      // too short to be a sequence
        QStringLiteral("_x00G1_"),    // not hex digits
        QStringLiteral("=1+1"),
        QStringLiteral("0123"),
        QString::fromUtf8("Sekolah Ñoño 日本 😀"),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("teks.xlsx"));
    {
        wb::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
        writer.WriteTitles({QStringLiteral("Teks")});
        for (const QString& text : texts) writer.WriteRow(QStringList{text});
        wb::SaveFailure failure;
        ASSERT_TRUE(writer.Finish(&failure)) << failure.words.toStdString();
    }
    const wb::ReadResult read = wb::ReadWorkbook(path);
    ASSERT_TRUE(read.workbook) << read.message.toStdString();
    const wb::Sheet& sheet = read.workbook->sheets.at(0);
    // One row for the title and one for each text, in order.
    ASSERT_EQ(sheet.rows.size(), std::size(texts) + 1);
    for (std::size_t r = 0; r < std::size(texts); ++r) {
        SCOPED_TRACE(texts[r].toStdString());
        ASSERT_FALSE(sheet.rows[r + 1].empty());
        EXPECT_EQ(sheet.rows[r + 1][0], QVariant(texts[r]));
    }

    // The same sequences in shared texts and a formula's text result, as a spreadsheet program
    // saves a cell holding a carriage return or such an underscore.
    const QByteArray shared = "<si><t>Alamat</t></si><si><t>Jl. 1_x000D_\nBandung</t></si>"
                              "<si><t>_x005F_x0041_</t></si>";
    const QByteArray sheetXml =
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"str\"><f>A2</f><v>Jl. 1_x000D_\nBandung</v></c></row></sheetData>";
    const wb::ReadResult excel = wb::ReadWorkbook(writeFile(
        dir, QStringLiteral("excel.xlsx"),
        testing_support::StoredZip(testing_support::XlsxParts(sheetXml, shared))));
    ASSERT_TRUE(excel.workbook) << excel.message.toStdString();
    const std::vector<wb::Row>& rows = excel.workbook->sheets.at(0).rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].at(0), QVariant(QStringLiteral("Jl. 1\r\nBandung")));
    EXPECT_EQ(rows[2].at(0), QVariant(QStringLiteral("_x0041_")));
    EXPECT_EQ(rows[3].at(0), QVariant(QStringLiteral("Jl. 1\r\nBandung")));
}

namespace {

// A sheet of `rows` rows of 16 texts, deflated a row at a time: a part of some hundred megabytes
// that takes no more memory to make than its deflated bytes.
QByteArray bigXlsx(qint64 rows) {
    // One row of 16 inline texts without r attributes, so rows and cells are placed by order.
    QByteArray row = "<row>";
    for (int c = 0; c < 16; ++c) row += "<c t=\"inlineStr\"><is><t>Tagihan kolom " + QByteArray::number(c) + "</t></is></c>";
    row += "</row>";
    // The usual parts with an empty sheet; its sheet part is dropped and replaced by a deflated
    // one holding the row repeated rows times between the opening and closing XML.
    ts::ZipEntries parts = ts::XlsxParts({});
    std::erase_if(parts, [](const auto& part) { return part.first == QLatin1String("xl/worksheets/sheet1.xml"); });
    return ts::ZipWithDeflatedParts(
        parts, {ts::DeflateRepeated(QStringLiteral("xl/worksheets/sheet1.xml"),
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\""
                                    "http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>",
                                    row, rows, "</sheetData></worksheet>")});
}

QByteArray bigOds(qint64 rows) {
    QByteArray row = "<table:table-row>";
    for (int c = 0; c < 16; ++c)
        row += "<table:table-cell office:value-type=\"string\"><text:p>Tagihan kolom " + QByteArray::number(c) +
               "</text:p></table:table-cell>";
    row += "</table:table-row>";
    // The mimetype entry is stored as it is, ahead of the deflated content.xml holding the
    // repeated rows.
    return ts::ZipWithDeflatedParts(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}},
        {ts::DeflateRepeated(QStringLiteral("content.xml"),
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                             "<office:spreadsheet><table:table table:name=\"Data\">",
                             row, rows, "</table:table></office:spreadsheet></office:body></office:document-content>")});
}

// Each row holds 16 NUMBER records with the distinct values r * 16 + c. Rows are quint16, so rows
// may be up to 65535.
QByteArray bigXls(quint16 rows) {
    ts::BiffStream stream = ts::BiffStream::WithOneSheet("Data");
    for (quint16 r = 0; r < rows; ++r)
        for (quint16 c = 0; c < 16; ++c) stream.AddNumber(r, c, r * 16.0 + c);
    stream.Add(ts::kBiffEof);
    return ts::XlsFile(stream.Bytes());
}

}  // namespace

// A read stopped from another thread part way through a big workbook ends within a piece of what
// it reads (a piece of a part inflated, 64 KB of an .xls's records), before its end, and gives
// no workbook.
TEST(ReadControl, AReadStoppedPartWayEndsWithinAPieceOfItsPart) {
    // Each case builds a workbook big enough that reading it takes many pieces. It is read on
    // another thread so the main thread can stop it part way.
    struct Case {
        const char* name;
        std::function<QByteArray()> workbook;
    };
    const Case cases[] = {
        {"big.xlsx", [] { return bigXlsx(60000); }},
        {"big.ods", [] { return bigOds(60000); }},
        {"big.xls", [] { return bigXls(20000); }},
    };
    // The main thread waits until 1 MiB has been read before stopping, so the stop lands in the
    // middle of the read and not before its first piece.
    constexpr quint64 kReadBeforeStop = quint64(1) << 20;
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QString::fromLatin1(c.name), c.workbook());
        wb::ReadControl control;
        // The reader thread sets ended when ReadWorkbook returns. It is atomic because the main
        // thread polls it; result is only read after join.
        std::atomic<bool> ended = false;
        wb::ReadResult result;
        std::thread reader([&] {
            result = wb::ReadWorkbook(path, &control);
            ended = true;
        });
        while (!ended && control.Done() < kReadBeforeStop) std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Taken before Stop: if the read had already ended, the stop came too late and the case
        // cannot show anything, which the ASSERT below reports.
        const bool endedFirst = ended;
        control.Stop();
        // Read after the stop: what the reader adds from here is the piece it was in.
        const quint64 atStop = control.Done();
        reader.join();
        ASSERT_FALSE(endedFirst) << "the read ended before it could be stopped: " << result.message.toStdString();
        // A stopped read gives kStopped and no workbook, not a partial one.
        EXPECT_EQ(result.error, wb::kStopped) << result.message.toStdString();
        EXPECT_EQ(result.workbook, nullptr);
        // What is read after the stop must be less than 256 KiB, so the reader ends within the
        // piece it was in. Done must stay below Total, so it did not go on to the end.
        EXPECT_LT(control.Done() - atStop, quint64(256) << 10);
        EXPECT_LT(control.Done(), control.Total());
    }
}
