// Reading workbooks: the three formats, sheets as tables, cells keeping their kinds, and the
// connection the import windows use.

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/cell_text.h"
#include "core/workbook_connection.h"
#include "platform/workbook/readers.h"
#include "platform/workbook/workbook.h"

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::workbook::Connection;
using platform::workbook::Format;
using platform::workbook::Recordset;
namespace wb = platform::workbook;

QString fixture(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/workbooks/") + name);
}

// The students workbook the .ods and .xls fixtures hold, written here as .xlsx: a header row, a
// blank row in the middle, columns that mix kinds, and formatted but empty rows at the end.
void writeStudentsXlsx(const QString& path) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "m/d/yyyy");
    lxw_format* fill = workbook_add_format(book);
    format_set_bg_color(fill, LXW_COLOR_YELLOW);

    lxw_worksheet* siswa = workbook_add_worksheet(book, "Siswa");
    const char* header[] = {"Kode", "NAMA", "Tanggal", "Nilai", "Aktif"};
    for (int c = 0; c < 5; ++c) worksheet_write_string(siswa, 0, lxw_col_t(c), header[c], nullptr);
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
    worksheet_write_string(siswa, 4, 0, "S003", nullptr);
    worksheet_write_string(siswa, 4, 1, "Citra", nullptr);
    worksheet_write_string(siswa, 4, 2, "kemarin", nullptr);
    worksheet_write_string(siswa, 4, 3, "seratus", nullptr);
    worksheet_write_number(siswa, 5, 0, 1004, nullptr);
    worksheet_write_string(siswa, 5, 1, "Dedi", nullptr);
    worksheet_write_number(siswa, 5, 3, 0, nullptr);
    worksheet_write_boolean(siswa, 5, 4, 1, nullptr);
    for (int r = 6; r < 9; ++r)
        for (int c = 0; c < 5; ++c) worksheet_write_blank(siswa, lxw_row_t(r), lxw_col_t(c), fill);

    lxw_worksheet* kelas = workbook_add_worksheet(book, "Kelas");
    worksheet_write_string(kelas, 0, 0, "kode", nullptr);
    worksheet_write_string(kelas, 0, 1, "nama", nullptr);
    worksheet_write_string(kelas, 1, 0, "X1", nullptr);
    worksheet_write_string(kelas, 1, 1, "Sepuluh Satu", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class WorkbookFormats : public ::testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        switch (GetParam()) {
            case Format::Xlsx:
                path_ = dir_.filePath(QStringLiteral("students.xlsx"));
                writeStudentsXlsx(path_);
                break;
            case Format::Ods: path_ = fixture(QStringLiteral("students.ods")); break;
            default: path_ = fixture(QStringLiteral("students.xls")); break;
        }
        ASSERT_TRUE(QFileInfo(path_).isFile()) << path_.toStdString();
    }
    QTemporaryDir dir_;
    QString path_;
};

TEST_P(WorkbookFormats, FormatIsTakenFromTheContentNotTheName) {
    EXPECT_EQ(wb::DetectFormat(path_), GetParam());
    const QString misnamed = dir_.filePath(QStringLiteral("misnamed.txt"));
    ASSERT_TRUE(QFile::copy(path_, misnamed));
    Connection connection;
    EXPECT_EQ(connection.Open(core::ExcelConnectionString(misnamed)), 0);
    EXPECT_EQ(connection.Tables(), QStringList({"Siswa", "Kelas"}));
}

TEST_P(WorkbookFormats, ListsSheetsInWorkbookOrderAndNamesFieldsByTheFirstRow) {
    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(path_)), 0) << connection.LastError().toStdString();
    EXPECT_EQ(connection.Tables(), QStringList({"Siswa", "Kelas"}));

    for (const char* query : {"SELECT * FROM [Siswa$]", "SELECT * FROM [siswa]", "select * from [SISWA$]"}) {
        Recordset rows = connection.Execute(QString::fromLatin1(query));
        ASSERT_TRUE(rows.IsOpen()) << query << ": " << rows.Error().toStdString();
        ASSERT_EQ(rows.FieldCount(), 5) << query;
        EXPECT_EQ(rows.FieldName(1), QStringLiteral("NAMA"));
        EXPECT_EQ(rows.FieldIndex(QStringLiteral("nama")), 1);
        EXPECT_EQ(rows.FieldIndex(QStringLiteral("kODE")), 0);
        EXPECT_EQ(rows.FieldIndex(QStringLiteral("Alamat")), -1);
    }
    Recordset kelas = connection.Execute(QStringLiteral("SELECT * FROM [Kelas$]"));
    ASSERT_TRUE(kelas.Next());
    EXPECT_EQ(kelas.Value(QStringLiteral("Kode")).toString(), QStringLiteral("X1"));
    EXPECT_EQ(kelas.Value(QStringLiteral("NAMA")).toString(), QStringLiteral("Sepuluh Satu"));
    EXPECT_FALSE(kelas.Next());
}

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
    // FreeXL gives a boolean cell of an .xls as the number 1 or 0.
    const bool xls = GetParam() == Format::Xls;
    const QString yes = xls ? QStringLiteral("1") : QStringLiteral("True");
    const QString no = xls ? QStringLiteral("0") : QStringLiteral("False");
    const T boolean = xls ? T::Double : T::Bool;
    const std::vector<Expected> expected = {
        {{"S001", "Ani", "3/5/2010", "150000", yes}, {T::QString, T::QString, T::QDate, T::Double, boolean}},
        {{"S002", "Budi", "12/31/2011", "12.5", no}, {T::QString, T::QString, T::QDate, T::Double, boolean}},
        {{"", "", "", "", ""}, {T::Void, T::Void, T::Void, T::Void, T::Void}},
        {{"S003", "Citra", "kemarin", "seratus", ""}, {T::QString, T::QString, T::QString, T::QString, T::Void}},
        {{"1004", "Dedi", "", "0", yes}, {T::Double, T::QString, T::Void, T::Double, boolean}},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        ASSERT_TRUE(rows.Next()) << "record " << r;
        for (int c = 0; c < 5; ++c) {
            const QVariant cell = rows.Value(c);
            EXPECT_EQ(core::CellText(cell), expected[r].texts[c]) << "record " << r << " field " << c;
            const T kind = cell.isNull() ? T::Void : T(cell.typeId());
            EXPECT_EQ(kind, expected[r].kinds[c]) << "record " << r << " field " << c;
        }
    }
    EXPECT_FALSE(rows.Next());
    EXPECT_FALSE(rows.Value(0).isValid()) << "no current record past the end";
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookFormats,
                         ::testing::Values(Format::Xlsx, Format::Ods, Format::Xls),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Format::Xlsx: return std::string("xlsx");
                                 case Format::Ods: return std::string("ods");
                                 default: return std::string("xls");
                             }
                         });

TEST(WorkbookConnection, FailedOpensReturnANumberAndLeaveNothingOpen) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.xls"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Kode,Nama\nS001,Ani\n");
    file.close();
    const QString damaged = dir.filePath(QStringLiteral("damaged.xlsx"));
    writeStudentsXlsx(damaged);
    QFile whole(damaged);
    ASSERT_TRUE(whole.open(QIODevice::ReadWrite));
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
    };
    for (const Case& c : cases) {
        core::ExcelFilePath = c.path;
        EXPECT_EQ(core::OpenExcelConnection(core::ExcelFilePath), c.error) << c.name;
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
    ASSERT_TRUE(QFile::remove(path));
    Recordset rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Siswa$]"));
    ASSERT_TRUE(rows.Next());
    EXPECT_EQ(rows.Value(QStringLiteral("kode")).toString(), QStringLiteral("S001"));
}

TEST(WorkbookConnection, QueriesThatCannotBeAnsweredFailWithAReason) {
    Connection closed;
    EXPECT_EQ(closed.Execute(QStringLiteral("SELECT * FROM [Siswa$]")).ErrorNumber(), wb::kNotOpen);

    Connection connection;
    ASSERT_EQ(connection.Open(core::ExcelConnectionString(fixture(QStringLiteral("students.xls")))), 0);
    struct Case {
        const char* query;
        int error;
    };
    const Case cases[] = {
        {"SELECT * FROM [Guru$]", wb::kNoSuchSheet},
        {"SELECT Kode FROM [Siswa$]", wb::kBadQuery},
        {"DELETE FROM [Siswa$]", wb::kBadQuery},
    };
    for (const Case& c : cases) {
        Recordset rows = connection.Execute(QString::fromLatin1(c.query));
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
    worksheet_write_string(sheet, 2, 1, "Kode", nullptr);
    worksheet_write_string(sheet, 2, 3, "Nama", nullptr);
    worksheet_write_string(sheet, 3, 1, "A1", nullptr);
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
    EXPECT_TRUE(nothing.IsOpen());
    EXPECT_EQ(nothing.FieldCount(), 0);
    EXPECT_EQ(nothing.RecordCount(), 0);
    EXPECT_FALSE(nothing.Next());
}

TEST(NumberFormats, OnlyDateAndTimeCodesMakeADate) {
    using wb::detail::NumberKind;
    struct Case {
        const char* pattern;
        std::size_t builtin;
        NumberKind kind;
    };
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

TEST(CellText, TurnsEachKindIntoTheTextAnImportStores) {
    struct Case {
        QVariant cell;
        const char* text;
    };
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
        {1e20, "100000000000000000000"},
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

TEST(NumberFormats, DayNumbersBecomeDatesFromTheOrigin) {
    using wb::detail::NumberKind;
    const QDate origin(1899, 12, 30);
    EXPECT_EQ(wb::detail::SerialToValue(40242, NumberKind::Date, origin), QVariant(QDate(2010, 3, 5)));
    EXPECT_EQ(wb::detail::SerialToValue(40242.5, NumberKind::DateTime, origin),
              QVariant(QDateTime(QDate(2010, 3, 5), QTime(12, 0))));
    EXPECT_EQ(wb::detail::SerialToValue(0.75, NumberKind::Time, origin), QVariant(QTime(18, 0)));
    EXPECT_EQ(wb::detail::SerialToValue(40242, NumberKind::Plain, origin), QVariant(40242.0));
}

}  // namespace
