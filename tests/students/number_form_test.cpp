// Files on a machine whose locale writes a decimal comma (Indonesian). The program sets the C
// library's number form back to "C" at start, so that the workbook library's column widths and
// page margins keep the point that the file format requires. The workbook readers and the
// database read a point whatever the C library's locale, and leave that locale as it is.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <string>

#include "controls/gloss_button.h"
#include "core/globals.h"
#include "forms/main_window.h"
#include "forms/single_window.h"
#include "platform/registry/registry.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_import.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"
#include "tests/support/recorded_main_window.h"
#include "tests/support/window_fixtures.h"
#include "core/workbook_connection.h"
#include "platform/workbook/readers.h"
#include "platform/workbook/workbook.h"

namespace {

namespace ts = testing_support;

// The locale each test installs; it writes 0.7 as "0,7", which is how printed() tells the C
// library's two number forms apart.
constexpr auto kDecimalCommaLocale = "id_ID.UTF-8";

// The C library's locale as Qt leaves it when the program starts under LANG=id_ID.UTF-8, for the
// life of the object; the one before is put back after.
class IndonesianMachine {
public:
    // setlocale's query result is copied into a std::string at once, since the next setlocale call
    // may overwrite the text it points to. installed_ records whether the machine has the locale,
    // so a test can skip instead of failing.
    IndonesianMachine() : previous_(std::setlocale(LC_ALL, nullptr)) {
        installed_ = std::setlocale(LC_ALL, kDecimalCommaLocale) != nullptr;
    }
    // Puts back every category, LC_NUMERIC included, so that later tests in the same process start
    // from the locale they had before.
    ~IndonesianMachine() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool installed() const { return installed_; }

private:
    std::string previous_;
    bool installed_ = false;
};

// Formats through the C library, so the result follows LC_NUMERIC: 0.7 gives "0,7" under the
// Indonesian locale and "0.7" under "C". %g keeps six significant digits, well inside 32
// characters.
std::string printed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class WorkbookNumberForm : public ::testing::Test {
protected:
    // All members are built before this body runs, so dir already exists when the database path is
    // taken from it. The two students S1 and S2 give the export rows to write.
    WorkbookNumberForm() : clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))) {
        forms::SetMainWindow(&main);
        core::DatabasePath = ts::MakeDatabase(dir.filePath(QStringLiteral("school.db")));
        db::Connection db = ts::OpenFile(core::DatabasePath);
        EXPECT_TRUE(db.Execute(QStringLiteral(
            "INSERT INTO MasterSiswa (Kode, Nama, JK, Alamat) VALUES ('S1', 'Ani', 'P', "
            "'Jl. Melati 1'), ('S2', 'Budi Santoso', 'L', 'Jl. Kenanga 12')")));
    }
    // Unloads the forms and runs their pending deferred deletions while the recorded main window
    // is still set; only then is it cleared, before members such as main are destroyed.
    ~WorkbookNumberForm() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
    }

    // The sheet's XML of the workbook the last button wrote (and opened).
    QString writtenSheet() {
        // The newest path the recorded desktop was asked to open is the workbook the last button
        // wrote. With none, the test fails and an empty string comes back, which the caller's
        // ASSERT_FALSE also rejects.
        EXPECT_FALSE(desktop.opened().isEmpty());
        if (desktop.opened().isEmpty()) return {};
        QFile written(desktop.opened().last());
        EXPECT_TRUE(written.open(QIODevice::ReadOnly)) << desktop.opened().last().toStdString();
        // A file that ZipPart cannot read ends in a catch that records a failure naming the file
        // and returns an empty string.
        try {
            return QString::fromUtf8(
                platform::workbook::detail::ZipPart(written.readAll(), "xl/worksheets/sheet1.xml"));
        } catch (const std::exception& e) {
            ADD_FAILURE() << desktop.opened().last().toStdString() << ": " << e.what();
            return {};
        }
    }

    ts::CleanGlobals globals;
    ts::RecordedDialogs dialogs;
    ts::RecordedDesktop desktop;
    ts::FixedClock clock;
    ts::RecordedMainWindow main;
    QTemporaryDir dir;
};

TEST_F(WorkbookNumberForm, TheExportAndTheTemplateWriteEveryNumberWithAPoint) {
    IndonesianMachine machine;
    if (!machine.installed())
        GTEST_SKIP() << "the locale " << kDecimalCommaLocale
                     << " is not installed here (scripts/install-deps.sh makes it)";
    // The comma is checked first, so the later point checks cannot pass merely because the locale
    // never took effect.
    ASSERT_EQ(printed(0.7), "0,7") << "the locale writes a decimal comma, as the office's does";
    platform::UseCNumberForm();  // as the program does after its application object
    EXPECT_EQ(printed(0.7), "0.7");

    students::AaSiswa::SetFocus();
    students::AaSiswa* list = students::AaSiswa::IfLoaded();
    ASSERT_NE(list, nullptr);
    // Fires the list's fill timer directly and waits for the read it starts, so the export has
    // rows to write.
    list->TimerIsiLV1Load->Fire();
    testing_support::WaitForReadApart(*list);
    list->CmdEksport->Click();
    const QString exported = writtenSheet();

    // The template button is on the import dialog that this click opens. Because writtenSheet
    // reads the newest opened file, it now returns the template, not the export.
    list->CmdImport->Click();
    students::AaSiswaImport* import = students::AaSiswaImport::IfLoaded();
    ASSERT_NE(import, nullptr);
    import->CmdTemplate->Click();
    const QString templated = writtenSheet();

    // decimalComma matches any quoted value written with a comma, such as ="0,7" or ="-12,5".
    // width needs a column width with a point, such as width="12.5", and margins needs the 0.7
    // left and right margins with points.
    const QRegularExpression decimalComma(QStringLiteral("=\"-?[0-9]+,[0-9]+\""));
    const QRegularExpression width(QStringLiteral("<col [^>]*width=\"[0-9]+\\.[0-9]+\""));
    const QRegularExpression margins(QStringLiteral("<pageMargins left=\"0\\.7\" right=\"0\\.7\""));
    for (const auto& [what, sheet] : {std::pair{"export", exported}, {"template", templated}}) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(sheet.isEmpty());
        EXPECT_FALSE(sheet.contains(decimalComma)) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(width)) << sheet.toStdString();
        EXPECT_TRUE(sheet.contains(margins)) << sheet.toStdString();
    }
}

// UseCNumberForm is never called here, so the comma form stays in place. The readers have to read
// 12.5 from each file anyway, and the check after each file confirms they left the locale
// unchanged.
TEST(NumberForm, TheReadersAndTheDatabaseReadAPointUnderADecimalCommaLocale) {
    IndonesianMachine machine;
    if (!machine.installed())
        GTEST_SKIP() << "the locale " << kDecimalCommaLocale
                     << " is not installed here (scripts/install-deps.sh makes it)";
    ASSERT_EQ(printed(0.7), "0,7");
    // Each format goes through the same connection string and query. The Catatan cell of the last
    // row read must come back as the double 12.5.
    for (const char* file : {"cells.xlsx", "cells.xls", "cells.ods"}) {
        SCOPED_TRACE(file);
        platform::workbook::Connection connection;
        ASSERT_EQ(connection.Open(core::ExcelConnectionString(ts::FixturePath(
                      QStringLiteral("workbooks/") + QString::fromLatin1(file)))),
                  0);
        platform::workbook::Recordset rows =
            connection.Execute(QStringLiteral("SELECT * FROM [Data$]"));
        QVariant last;
        while (rows.Next()) last = rows.Value(QStringLiteral("Catatan"));
        EXPECT_EQ(last, QVariant(12.5));
        EXPECT_EQ(printed(0.7), "0,7") << "the reader left the C library's locale alone";
    }

    QTemporaryDir dir;
    db::Connection db = ts::OpenFile(ts::MakeDatabase(dir.filePath(QStringLiteral("s.db"))));
    // SQLite writes and reads reals with a point under the comma locale. CAST gives "0.5", '1.25'
    // doubled gives 2.5, and printf rounds 0.75 to "0.8".
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CAST(0.5 AS TEXT)")).toString(),
              QStringLiteral("0.5"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CAST('1.25' AS REAL) * 2")).toDouble(), 2.5);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT printf('%.1f', 0.75)")).toString(),
              QStringLiteral("0.8"));
}

}  // namespace
