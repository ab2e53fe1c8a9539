// The student import window: its template written, filled and imported in each mode; workbooks
// made by LibreOffice; broken workbooks; a new file's sheets; the window as a person sees it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <xlsxwriter.h>

#include "controls/gloss_button.h"
#include "core/globals.h"
#include "core/connection.h"
#include "core/workbook_connection.h"
#include "forms/import_form.h"
#include "forms/main_window.h"
#include "platform/workbook/writer.h"
#include "forms/combo_box.h"
#include "students/aa_siswa.h"
#include "students/aa_siswa_import.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/zip_writer.h"

namespace {

namespace ts = testing_support;
using platform::MessageAnswer;
using students::AaSiswaImport;

const QStringList kFields = {"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan",
                             "Kelas", "Kategori", "TA"};
const QString kNoSheet = QStringLiteral(
    "Belum ada sheet yang dipilih, tidak ada data yang diimport.\r\nPilih dulu sheet yang berisi data anda.");

QString fixture(const QString& name) {
    return testing_support::FixturePath(QStringLiteral("workbooks/") + name);
}

class RecordedMainWindow final : public forms::MainWindow {
public:
    int homes = 0;
    void SetLocked(bool) override {}
    void ShowHome() override { ++homes; }
    QString UserName() const override { return {}; }
    void OpenChild(QWidget*) override {}
    QWidget* Owner() override { return nullptr; }
    QPixmap RibbonBackground() const override { return {}; }
    QColor RibbonBackColor() const override { return QColor(0xDA, 0xB0, 0x8E); }
};

class StudentImport : public ::testing::Test {
protected:
    StudentImport() : clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))) {
        forms::SetMainWindow(&main);
        core::DatabasePath = ts::MakeDatabase(dir.filePath(QStringLiteral("school.db")));
        AaSiswaImport::SetFocus();
        window = AaSiswaImport::IfLoaded();
    }
    ~StudentImport() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        forms::SetMainWindow(nullptr);
        core::ExcelConn = platform::workbook::Connection();
        core::ExcelFilePath.clear();
    }

    void Run(const QString& sql) {
        db::Connection db = ts::OpenFile(core::DatabasePath);
        ASSERT_TRUE(db.Execute(sql)) << db.LastError().toStdString();
    }
    // Every student, in key order, as "Kode|Nama|JK|..." with <null> for a Null field.
    QStringList Students() {
        QStringList result;
        db::Connection db = ts::OpenFile(core::DatabasePath);
        db::Query query = db.Prepare(QStringLiteral("SELECT ") + kFields.join(QStringLiteral(", ")) +
                                     QStringLiteral(" FROM MasterSiswa ORDER BY Kode"));
        while (query.Next()) {
            QStringList fields;
            for (int c = 0; c < kFields.size(); ++c)
                fields << (query.Value(c).isNull() ? QStringLiteral("<null>") : query.Text(c));
            result << fields.join(QLatin1Char('|'));
        }
        return result;
    }
    // Chooses a file in the dialog, as "Cari File Excel (*.xls)" does.
    void ChooseFile(const QString& path) {
        dialogs.chooseFile(path);
        window->CmdCari->Click();
    }
    QStringList Sheets() const {
        QStringList names;
        for (int i = 0; i < window->cmbSheets->count(); ++i) names << window->cmbSheets->itemText(i);
        return names;
    }
    void ChooseSheet(const QString& name) {
        window->cmbSheets->setCurrentIndex(window->cmbSheets->findText(name));
    }
    // The window keeps `path` in its file box and nothing read from it: no sheet and no preview.
    // Nothing to import: PROSES asks no question and counts no import of nothing.
    void ExpectNothingReadFrom(const QString& path) {
        EXPECT_EQ(window->txtExcelFile->text(), path);
        EXPECT_EQ(window->cmbSheets->count(), 0);
        EXPECT_TRUE(window->PreviewRows().empty());
        const auto messages = Import(QStringLiteral("NORMAL"));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, kNoSheet);
        EXPECT_TRUE(Students().isEmpty());
    }
    // Presses "------ PROSES --->>" and answers the confirmation; returns the messages shown.
    std::vector<platform::MessageRequest> Import(const QString& mode, MessageAnswer answer = MessageAnswer::Yes) {
        window->TxtMode->setEditText(mode);
        const size_t before = dialogs.messages().size();
        dialogs.answerNext(answer);
        window->CmdProses->Click();
        return {dialogs.messages().begin() + long(before), dialogs.messages().end()};
    }
    // The student list alone, over `count` students numbered N0000 on, filled as it opens.
    students::AaSiswa* OpenStudentList(int count) {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList values;
        for (int i = 0; i < count; ++i) values << QStringLiteral("('N%1', 'Nama')").arg(i, 4, 10, QLatin1Char('0'));
        Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES ") + values.join(QLatin1Char(',')));
        students::AaSiswa::SetFocus();
        students::AaSiswa* list = students::AaSiswa::IfLoaded();
        if (list) {
            list->TimerIsiLV1Load->Fire();
            testing_support::WaitForReadApart(*list);
        }
        return list;
    }
    QString WriteWorkbook(const QString& name, const QStringList& titles, const std::vector<QStringList>& rows) {
        const QString path = dir.filePath(name);
        platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
        writer.WriteTitles(titles);
        for (const QStringList& row : rows) writer.WriteRow(row);
        EXPECT_TRUE(writer.Finish());
        return path;
    }

    ts::CleanGlobals globals;
    ts::RecordedDialogs dialogs;
    ts::RecordedDesktop desktop;
    ts::FixedClock clock;
    RecordedMainWindow main;
    QTemporaryDir dir;
    AaSiswaImport* window = nullptr;
};

TEST_F(StudentImport, OpensEmptyWithItsTitleFieldsCaptionsAndModes) {
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->TxtJudul->text(), QStringLiteral("IMPORT DATA SISWA"));
    EXPECT_EQ(window->CmdTemplate->Caption(), QStringLiteral("Buat Tempate"));
    EXPECT_EQ(window->CmdCari->Caption(), QStringLiteral("Cari File Excel (*.xls)"));
    EXPECT_EQ(window->CmdProses->Caption(), QStringLiteral("------ PROSES --->>"));
    EXPECT_EQ(window->CmdKeluar->Caption(), QStringLiteral("Keluar"));
    EXPECT_TRUE(window->cmdNext->isHidden());

    QStringList titles;
    auto* model = window->LV1->model();
    for (int c = 0; c < model->columnCount(); ++c) titles << model->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList{QStringLiteral("NO")} + kFields);
    EXPECT_TRUE(window->LV1->isColumnHidden(0));
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(window->txtExcelFile->text().isEmpty());
    EXPECT_EQ(window->cmbSheets->count(), 0);
    EXPECT_EQ(window->TxtMode->currentText(), QStringLiteral("normal"));
    QStringList modes;
    for (int i = 0; i < window->TxtMode->count(); ++i) modes << window->TxtMode->itemText(i);
    EXPECT_EQ(modes, QStringList({"NORMAL", "UPDATE COLOM 1 BASED", "UPDATE COLOM 2 BASED"}));
    EXPECT_TRUE(core::Conn.IsOpen());
}

// A cell copied from a spreadsheet carries its line end: the file box and the mode box keep the
// pasted text up to it, as every typing box does, so the mode pasted is a mode known.
TEST_F(StudentImport, TheFileAndModeBoxesKeepThePastedTextUpToItsFirstLineBreak) {
    QLineEdit* modeBox = window->TxtMode->lineEdit();
    ASSERT_NE(modeBox, nullptr);
    for (QLineEdit* box : {window->txtExcelFile, modeBox}) {
        box->clear();
        QApplication::clipboard()->setText(QStringLiteral("UPDATE COLOM 1 BASED\r\nNORMAL\n"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("UPDATE COLOM 1 BASED")) << box->objectName().toStdString();
    }
}

// The template's row 1 is what the preview reads: filled below it, it imports in every mode.
TEST_F(StudentImport, TemplateWrittenFilledAndImportedInEachMode) {
    window->CmdTemplate->Click();
    ASSERT_EQ(desktop.opened().size(), 1u);
    const QString templatePath = desktop.opened().first();
    EXPECT_EQ(QFileInfo(templatePath).fileName(), QStringLiteral("Template Siswa 2024-03-15 14.05.09.xlsx"));
    ASSERT_EQ(core::OpenExcelConnection(templatePath), 0);
    EXPECT_EQ(core::ExcelConn.Tables(), QStringList{QStringLiteral("Sheet1")});
    auto templateRows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1]"));
    QStringList titles;
    for (int f = 0; f < templateRows.FieldCount(); ++f) titles << templateRows.FieldName(f);
    EXPECT_EQ(titles, kFields);
    EXPECT_EQ(templateRows.RecordCount(), 0);

    const QString filled = WriteWorkbook(QStringLiteral("terisi.xlsx"), titles, {
        {"S001", "Ani", "P", "", "7/4/2010"},
        {"s002", "Budi", "", "  Bogor  "},
        {"S003", "Citra", "P"},
        {"", "Dedi", "L"},
        {"S004", "Budi", "", "", "", "", "", "pindahan"},
    });
    ChooseFile(filled);
    EXPECT_EQ(window->txtExcelFile->text(), filled);
    EXPECT_EQ(core::ExcelFilePath, filled);
    ASSERT_EQ(Sheets(), QStringList{QStringLiteral("Sheet1")});
    ChooseSheet(QStringLiteral("Sheet1"));
    ASSERT_EQ(window->PreviewRows().size(), 5u);

    struct Case {
        const char* mode;
        QString report;
        QStringList students;
    };
    const QString normalReport = QStringLiteral(
        "Import sudah dilakukan    \r\n\r\nDitambah: 2\r\nDiubah: 2\r\nDitolak: 1\r\n\r\nBaris 5: Kode kosong");
    const QStringList byKey = {
        "S001|Ani|P|<null>|7/4/2010|<null>|<null>|<null>|<null>|<null>|<null>",
        "s002|Budi|L|Bogor|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
        "S003|Citra|P|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
        "S004|Budi|<null>|<null>|<null>|<null>|<null>|pindahan|<null>|<null>|<null>",
    };
    const Case cases[] = {
        {"normal", normalReport, byKey},
        {" Update Colom 1 Based ", normalReport, byKey},
        // By name: Ani and Budi are found (Budi twice, the second row giving him S004); Citra
        // is new; Dedi is new and has no code.
        {"UPDATE COLOM 2 BASED",
         QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 1\r\nDiubah: 3\r\nDitolak: 1\r\n\r\nBaris 5: Kode kosong"),
         {"S001|Ani|P|<null>|7/4/2010|<null>|<null>|<null>|<null>|<null>|<null>",
          "S003|Citra|P|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
          "S004|Budi|L|Bogor|<null>|<null>|<null>|pindahan|<null>|<null>|<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Run(QStringLiteral("DELETE FROM MasterSiswa"));
        Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK) VALUES ('S001', 'Ani', 'L'), "
                           "('S002', 'Budi', 'L')"));
        const auto messages = Import(QString::fromLatin1(c.mode));
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].text, QStringLiteral("Apakah anda yakin akan melakukan proses import data ?  "));
        EXPECT_EQ(messages[0].title, QStringLiteral("Konfirmasi"));
        EXPECT_EQ(messages[0].icon, platform::MessageIcon::Question);
        EXPECT_EQ(messages[0].buttons, platform::MessageButtons::YesNo);
        EXPECT_EQ(messages[0].defaultButton, MessageAnswer::No);
        EXPECT_EQ(messages[1].text, c.report);
        EXPECT_EQ(messages[1].title, QStringLiteral("Status Import"));
        EXPECT_EQ(messages[1].icon, platform::MessageIcon::Information);
        EXPECT_EQ(Students(), c.students);
        // The preview keeps its rows for another run.
        EXPECT_EQ(window->PreviewRows().size(), 5u);
    }
}

TEST_F(StudentImport, NoOrAnUnknownModeWritesNothing) {
    ChooseFile(WriteWorkbook(QStringLiteral("satu.xlsx"), kFields, {{"S001", "Ani"}}));
    ChooseSheet(QStringLiteral("Sheet1"));

    const auto declined = Import(QStringLiteral("normal"), MessageAnswer::No);
    ASSERT_EQ(declined.size(), 1u);  // the question, and nothing after it
    const auto unknown = Import(QStringLiteral("UPDATE COLOM 3 BASED"));
    ASSERT_EQ(unknown.size(), 1u);  // refused before the question
    EXPECT_EQ(unknown[0].text, QStringLiteral("Mode import \"UPDATE COLOM 3 BASED\" tidak dikenal. Pilih "
                                              "NORMAL, UPDATE COLOM 1 BASED atau UPDATE COLOM 2 BASED."));
    EXPECT_EQ(unknown[0].title, QStringLiteral("Status Import"));
    EXPECT_TRUE(Students().isEmpty());
}

// Workbooks made by LibreOffice: columns in another order, a title in capitals, a column that is
// no field, a date cell, a number as the code, blanks around a value and a cell of blanks only.
TEST_F(StudentImport, ImportsOdsAndXlsMadeByLibreOffice) {
    for (const char* name : {"student_import.ods", "student_import.xls"}) {
        SCOPED_TRACE(name);
        Run(QStringLiteral("DELETE FROM MasterSiswa"));
        ChooseFile(fixture(QString::fromLatin1(name)));
        ASSERT_EQ(Sheets(), QStringList({"Data Siswa", "Kelas"}));
        EXPECT_EQ(window->cmbSheets->currentIndex(), -1);  // none chosen yet
        ChooseSheet(QStringLiteral("Data Siswa"));
        ASSERT_EQ(window->PreviewRows().size(), 3u);
        EXPECT_EQ(window->LV1->model()->index(1, 1).data().toString(), QStringLiteral("1002"));

        const auto messages = Import(QStringLiteral("NORMAL"));
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].text, QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 2\r\nDiubah: "
                                                   "0\r\nDitolak: 1\r\n\r\nBaris 4: Kode kosong"));
        EXPECT_EQ(Students(), QStringList({
                                  "1002|Budi|L|Bogor|<null>|<null>|<null>|<null>|X-2|Beasiswa|2024/2025",
                                  "S001|Ani|P|Bandung|7/4/2010|Islam|Jl. Merdeka 5|pindahan|X-1|Reguler|2024/2025",
                              }));
    }
}

// Truncated, empty, not a workbook, refused by the reader, gone: a message says so, the earlier file's sheets and rows
// are gone from the window, and an import then writes nothing.
TEST_F(StudentImport, ABrokenWorkbookSaysWhyAndLeavesNothingToImport) {
    QFile good(fixture(QStringLiteral("student_import.ods")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    testing_support::ZipEntries noSheetList = testing_support::XlsxParts(
        "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kode</t></is></c></row></sheetData>");
    std::erase_if(noSheetList, [](const auto& part) { return part.first == QLatin1String("xl/workbook.xml"); });
    // A sheet declaring an entity, and a sheet of more than 256 MB (about 260 KB deflated).
    testing_support::ZipEntries withDoctype = testing_support::XlsxParts({});
    testing_support::ZipEntries withoutSheet = withDoctype;
    for (auto& [name, data] : withDoctype)
        if (name == QLatin1String("xl/worksheets/sheet1.xml"))
            data.replace("?><worksheet", "?><!DOCTYPE worksheet [<!ENTITY k \"Kode\">]><worksheet");
    std::erase_if(withoutSheet, [](const auto& part) { return part.first == QLatin1String("xl/worksheets/sheet1.xml"); });
    // A sheet whose package says it holds 1 MB, and that inflates to 4 MB.
    testing_support::DeflatedPart lying = testing_support::DeflateRepeated(
        QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet><sheetData>", QByteArray(1 << 16, ' '), 64,
        "</sheetData></worksheet>");
    lying.size = quint64(1) << 20;
    const QByteArray lyingSize = testing_support::ZipWithDeflatedParts(withoutSheet, {lying});
    const QByteArray tooLarge = testing_support::ZipWithDeflatedParts(
        withoutSheet, {testing_support::DeflateRepeated(QStringLiteral("xl/worksheets/sheet1.xml"),
                                                        "<worksheet><sheetData>", QByteArray(1 << 16, ' '),
                                                        4097, "</sheetData></worksheet>")});
    struct Case {
        const char* name;
        QByteArray content;
        QString message;
    };
    const QString broken = QStringLiteral("File Excel ini rusak atau tidak bisa dibaca, tidak bisa diimport:\r\n");
    const QString notAWorkbook =
        QStringLiteral("File ini bukan file Excel (.xlsx, .xls) atau .ods, tidak bisa diimport:\r\n");
    const Case cases[] = {
        {"terpotong.ods", bytes.left(bytes.size() / 2), broken},
        // The reader's own words when it can say more.
        {"tanpa-daftar.xlsx", testing_support::StoredZip(noSheetList),
         QStringLiteral("Berkas buku kerja ini rusak: daftar lembarnya tidak ditemukan.\r\n")},
        {"entitas.xlsx", testing_support::StoredZip(withDoctype), broken},
        {"ukuran-bohong.xlsx", lyingSize, broken},
        {"besar.xlsx", tooLarge,
         QStringLiteral("Buku kerja ini terlalu besar untuk diimpor: salah satu bagiannya berisi lebih dari 256 MB.\r\n")},
        {"kosong.xlsx", QByteArray(), notAWorkbook},
        {"catatan.xls", QByteArray("Kode;Nama\r\nS001;Ani\r\n"), notAWorkbook},
        {"hilang.xlsx", QByteArray(), QStringLiteral("File tidak ditemukan:\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseFile(fixture(QStringLiteral("student_import.xls")));
        ChooseSheet(QStringLiteral("Data Siswa"));
        ASSERT_EQ(window->PreviewRows().size(), 3u);

        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (QString::fromLatin1(c.name) != QLatin1String("hilang.xlsx")) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        const size_t before = dialogs.messages().size();
        ChooseFile(path);
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_EQ(dialogs.messages().back().text, c.message + QDir::toNativeSeparators(path));
        EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Status Import"));
        ASSERT_NO_FATAL_FAILURE(ExpectNothingReadFrom(path));
    }
}

// PROSES with no sheet read into the preview says so and asks nothing: before any file, with a
// workbook's sheets listed and none chosen, and with a name that is no sheet of the workbook.
TEST_F(StudentImport, ProsesWithoutASheetSaysNoneIsChosenAndAsksNothing) {
    const QString path = WriteWorkbook(QStringLiteral("siswa.xlsx"), kFields, {{"S1", "Ani"}});
    struct Case {
        const char* name;
        std::function<void()> prepare;
    } cases[] = {
        {"no file chosen", [] {}},
        {"a workbook and no sheet", [&] { ChooseFile(path); }},
        {"a sheet the workbook lacks",
         [&] {
             ChooseFile(path);
             window->cmbSheets->addItem(QStringLiteral("Lain"));
             ChooseSheet(QStringLiteral("Lain"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AaSiswaImport::SetFocus();
        window = AaSiswaImport::IfLoaded();
        c.prepare();
        const auto messages = Import(QStringLiteral("NORMAL"));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, kNoSheet);
        EXPECT_EQ(messages[0].title, QStringLiteral("Status Import"));
        EXPECT_EQ(messages[0].icon, platform::MessageIcon::Exclamation);
        EXPECT_TRUE(Students().isEmpty());
    }
    // Once the sheet is chosen, the same press imports it.
    ChooseFile(path);
    ChooseSheet(QStringLiteral("Sheet1"));
    const auto messages = Import(QStringLiteral("NORMAL"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 1\r\nDiubah: 0\r\nDitolak: 0"));
}

// A field's cell whose value is not in the file refuses its row, naming the cell; such a cell
// in a column that is no field does not matter.
TEST_F(StudentImport, ARowWithAFieldCellThatCannotBeReadIsRefusedNamingTheCell) {
    const QByteArray sheet =
        "<sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kode</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>Nama</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>Catatan</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>S1</t></is></c>"
        "<c r=\"B2\" t=\"inlineStr\"><is><t>Ani</t></is></c><c r=\"C2\"><f>1+1</f></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>S2</t></is></c>"
        "<c r=\"B3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>S3</t></is></c>"
        "<c r=\"B4\" t=\"inlineStr\"><is><t>Citra</t></is></c></row>"
        "</sheetData>";
    const QString path = dir.filePath(QStringLiteral("rumus.xlsx"));
    ASSERT_TRUE(testing_support::WriteXlsx(path, sheet));

    ChooseFile(path);
    ChooseSheet(QStringLiteral("Data"));
    ASSERT_EQ(window->PreviewRows().size(), 3u);
    const auto messages = Import(QStringLiteral("NORMAL"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 2\r\nDiubah: 0\r\n"
                                               "Ditolak: 1\r\n\r\nBaris 3: Sel B3 tidak dapat dibaca: isinya "
                                               "nilai kesalahan #DIV/0!."));
    EXPECT_EQ(Students().size(), 2);
}

// The sheet's first row is held against the fields before the question: a row that names no
// field (a sheet without its header) or names one twice is refused with nothing written; the
// columns that are no field are named in the question, and are not written.
TEST_F(StudentImport, TheFirstRowIsCheckedBeforeTheQuestion) {
    const QString question = QStringLiteral("Apakah anda yakin akan melakukan proses import data ?  ");
    struct Case {
        const char* name;
        QStringList titles;
        std::vector<QStringList> rows;
        QString firstMessage;
        QStringList written;  // after Yes, when the question is asked
    };
    const Case cases[] = {
        {"no header row", {"S001", "Ani", "P"}, {{"S002", "Budi", "L"}},
         QStringLiteral("Baris pertama lembar ini tidak berisi nama field, tidak ada data yang diimport.\r\n"
                        "Baris pertama harus berisi nama-nama field seperti pada template:\r\n"
                        "Kode, Nama, JK, T, TL, Agama, Alamat, Keterangan, Kelas, Kategori, TA"),
         {}},
        {"a name twice", {"Kode", "Nama", "JK", "NAMA"}, {{"S001", "Ani", "P", ""}},
         QStringLiteral("Kolom \"Nama\" ada lebih dari satu kali di baris pertama, tidak ada data yang "
                        "diimport.\r\nSetiap nama field hanya boleh ada satu kali, seperti pada template."),
         {}},
        {"columns that are no field", {"Kode", "Catatan", "Nama", "", "Kelas Lama"},
         {{"S001", "abaikan", "Ani", "tanpa judul", "IX-1"}},
         QStringLiteral("Kolom berikut tidak dikenal dan tidak akan diimport: \"Catatan\", kolom ke-4 "
                        "(tanpa nama), \"Kelas Lama\"\r\n\r\n") + question,
         {"S001|Ani|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(QStringLiteral("DELETE FROM MasterSiswa"));
        ChooseFile(WriteWorkbook(QStringLiteral("kepala%1.xlsx").arg(++n), c.titles, c.rows));
        ChooseSheet(QStringLiteral("Sheet1"));
        ASSERT_EQ(window->PreviewRows().size(), c.rows.size());

        const auto declined = Import(QStringLiteral("NORMAL"), MessageAnswer::No);
        ASSERT_EQ(declined.size(), 1u);
        EXPECT_EQ(declined[0].text, c.firstMessage);
        EXPECT_TRUE(Students().isEmpty());
        if (c.written.isEmpty()) {  // refused, not asked
            EXPECT_EQ(declined[0].title, QStringLiteral("Status Import"));
            EXPECT_EQ(declined[0].icon, platform::MessageIcon::Exclamation);
            EXPECT_EQ(declined[0].buttons, platform::MessageButtons::Ok);
            continue;
        }
        EXPECT_EQ(declined[0].title, QStringLiteral("Konfirmasi"));
        EXPECT_EQ(declined[0].buttons, platform::MessageButtons::YesNo);
        const auto accepted = Import(QStringLiteral("NORMAL"));
        ASSERT_EQ(accepted.size(), 2u);
        EXPECT_EQ(accepted[1].text, QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 1\r\nDiubah: 0\r\nDitolak: 0"));
        EXPECT_EQ(Students(), c.written);
    }
}

// A failure of the database part way through an import of thousands of rows, in each mode, leaves
// the file byte for byte as it was, and the message says nothing was saved and why.
TEST_F(StudentImport, ADatabaseFailureSavesNothingAndSaysWhy) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.push_back({QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Siswa baru %1").arg(i), "P"});
    ChooseFile(WriteWorkbook(QStringLiteral("banyak.xlsx"), kFields, rows));
    ChooseSheet(QStringLiteral("Sheet1"));
    ASSERT_EQ(window->PreviewRows().size(), 3000u);
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK) VALUES ('S0001', 'Lama', 'L'), ('S0002', 'Lama', 'L')"));
    const QByteArray before = ts::FileBytes(core::DatabasePath);
    for (const char* mode : {"NORMAL", "UPDATE COLOM 1 BASED", "UPDATE COLOM 2 BASED"}) {
        for (const auto& trouble : ts::DatabaseTroubleCases()) {
            SCOPED_TRACE(std::string(mode) + ", " + trouble.name);
            std::vector<platform::MessageRequest> messages;
            {
                ts::DatabaseTrouble held(core::Conn, trouble.kind);
                messages = Import(QString::fromLatin1(mode));
            }
            ASSERT_EQ(messages.size(), 2u);
            EXPECT_EQ(messages[1].text, QStringLiteral("Import gagal, tidak ada data yang disimpan.\r\nSebab: ") + trouble.cause);
            EXPECT_EQ(messages[1].title, QStringLiteral("Status Import"));
            EXPECT_EQ(messages[1].icon, platform::MessageIcon::Exclamation);
            EXPECT_TRUE(ts::FileBytes(core::DatabasePath) == before) << "the file changed";
        }
    }
    // Room again and no one else in the file: the same rows import whole.
    const auto messages = Import(QStringLiteral("NORMAL"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 2998\r\nDiubah: 2\r\nDitolak: 0"));
}

// A key cell that came with a tab or a line break refuses its row, named in the report; other
// cells keep theirs.
TEST_F(StudentImport, AKeyCellWithATabOrALineBreakIsRefusedAndNamed) {
    ChooseFile(WriteWorkbook(QStringLiteral("tempel.xlsx"), {"Kode", "Nama", "Alamat"},
                             {{"Q03\n", "Ani", "Jl. Melati"}, {"Q\t04", "Budi"}, {"Q05", "Citra", "Jl. Mawar 5\nRT 2"}}));
    ChooseSheet(QStringLiteral("Sheet1"));
    const auto messages = Import(QStringLiteral("NORMAL"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 1\r\nDiubah: 0\r\nDitolak: 2\r\n\r\n"
                                               "Baris 2: Kode berisi tab atau ganti baris\r\n"
                                               "Baris 3: Kode berisi tab atau ganti baris"));
    EXPECT_EQ(Students(), QStringList{"Q05|Citra|<null>|<null>|<null>|<null>|Jl. Mawar 5\nRT 2|<null>|<null>|<null>|<null>"});
}

// A sheet with something far beyond what can be imported says so when it is chosen; the
// preview stays empty, so the import has nothing to write.
TEST_F(StudentImport, ASheetTooLargeToImportSaysSo) {
    const QString path = dir.filePath(QStringLiteral("besar.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* data = workbook_add_worksheet(book, "Data");
    worksheet_write_string(data, 0, 0, "Kode", nullptr);
    worksheet_write_string(data, 1, 0, "S001", nullptr);
    worksheet_write_string(data, 0, 300, "Catatan", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    ChooseFile(path);
    ChooseSheet(QStringLiteral("Data"));
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().text.startsWith(
        QStringLiteral("Lembar \"Data\" terlalu besar untuk diimpor: ada isi di sel")));
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Status Import"));
    EXPECT_TRUE(window->PreviewRows().empty());
}

// The read of a big workbook runs apart from the window: the window paints meanwhile, past a
// moment a progress dialog shows what is read so far and takes the user's clicks in place of the
// window, and its Batal ends the read at once (within a piece of what it was reading, long before
// the end): no workbook stays open, no message is shown, and nothing of it, nor of the sheet
// read before, can be imported.
TEST_F(StudentImport, BatalEndsTheReadOfABigWorkbookAtOnceWhileTheWindowPaintsAndImportsNothing) {
    ChooseFile(fixture(QStringLiteral("student_import.xls")));
    ChooseSheet(QStringLiteral("Data Siswa"));
    ASSERT_EQ(window->PreviewRows().size(), 3u);

    // 199,000 students of eleven texts each: about 100 MB of sheet, some seconds of reading.
    QByteArray header = "<row>";
    QByteArray student = "<row>";
    for (const QString& field : kFields) {
        header += "<c t=\"inlineStr\"><is><t>" + field.toUtf8() + "</t></is></c>";
        student += "<c t=\"inlineStr\"><is><t>Isian kolom " + field.toUtf8() + "</t></is></c>";
    }
    header += "</row>";
    student += "</row>";
    ts::ZipEntries parts = ts::XlsxParts({});
    std::erase_if(parts, [](const auto& part) { return part.first == QLatin1String("xl/worksheets/sheet1.xml"); });
    const QString path = dir.filePath(QStringLiteral("besar.xlsx"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ts::ZipWithDeflatedParts(
            parts, {ts::DeflateRepeated(QStringLiteral("xl/worksheets/sheet1.xml"),
                                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                        "<sheetData>" + header,
                                        student, 199000, "</sheetData></worksheet>")}));
    }

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    struct PaintCount final : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } painted;
    window->installEventFilter(&painted);

    int steps = 0;
    int paintsBeforeBatal = -1;
    bool batalShown = false;
    quint64 atBatal = 0;
    quint64 atEnd = 0;
    quint64 total = 0;
    const size_t messagesBefore = dialogs.messages().size();
    const forms::WorkbookReadingWatch earlier = forms::SetWorkbookReadingWatch([&](quint64 done, quint64 all, bool ended) {
        if (ended) {
            atEnd = done;
            total = all;
            return;
        }
        ++steps;
        window->update();  // painted at the loop's next turn, while the read goes on
        auto* progress = window->findChild<QProgressDialog*>();
        if (paintsBeforeBatal >= 0 || !progress || !progress->isVisible() || painted.paints == 0) return;
        EXPECT_GT(progress->maximum(), 0) << "the bar shows how much there is to read";
        // Clicks go to the windows as the window system hands them over: the window takes none
        // while the dialog is up, so Keluar stays unpressed, and the dialog takes its own.
        const auto click = [](QWidget* widget) {
            QWidget* top = widget->window();
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
        };
        click(window->CmdKeluar);
        QPushButton* batal = nullptr;
        for (QPushButton* button : progress->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Batal")) batal = button;
        ASSERT_NE(batal, nullptr);
        batalShown = batal->isVisible();
        paintsBeforeBatal = painted.paints;
        atBatal = done;
        click(batal);
    });
    ChooseFile(path);
    forms::SetWorkbookReadingWatch(earlier);
    window->removeEventFilter(&painted);

    ASSERT_GE(paintsBeforeBatal, 1) << "no dialog to press Batal on before the read ended (" << steps
                                    << " steps)";
    EXPECT_TRUE(batalShown);
    EXPECT_GE(steps, 2);
    EXPECT_LT(atEnd - atBatal, quint64(8) << 20) << "read on after Batal";
    EXPECT_LT(atEnd, total / 2);
    EXPECT_EQ(AaSiswaImport::IfLoaded(), window);
    EXPECT_EQ(main.homes, 0);

    EXPECT_EQ(dialogs.messages().size(), messagesBefore);
    EXPECT_FALSE(core::ExcelConn.IsOpen());
    ASSERT_NO_FATAL_FAILURE(ExpectNothingReadFrom(path));

    // The next file is read as ever.
    ChooseFile(fixture(QStringLiteral("student_import.ods")));
    ChooseSheet(QStringLiteral("Data Siswa"));
    EXPECT_EQ(window->PreviewRows().size(), 3u);
}

TEST_F(StudentImport, ANewFilesSheetsReplaceTheOldOnesAndACancelChangesNothing) {
    ChooseFile(fixture(QStringLiteral("student_import.ods")));
    ChooseSheet(QStringLiteral("Data Siswa"));
    ASSERT_EQ(window->PreviewRows().size(), 3u);

    window->CmdCari->Click();  // the dialog is cancelled
    EXPECT_EQ(Sheets(), QStringList({"Data Siswa", "Kelas"}));
    EXPECT_EQ(window->PreviewRows().size(), 3u);
    EXPECT_EQ(dialogs.fileRequests().back().filter,
              QStringLiteral("Excel file (*.xlsx *.xls *.ods *.XLSX *.XLS *.ODS)"));

    ChooseFile(WriteWorkbook(QStringLiteral("lain.xlsx"), kFields, {{"S9", "Zaki"}}));
    EXPECT_EQ(Sheets(), QStringList{QStringLiteral("Sheet1")});
    EXPECT_EQ(window->cmbSheets->currentIndex(), -1);
    EXPECT_TRUE(window->PreviewRows().empty());
    ChooseSheet(QStringLiteral("Sheet1"));
    ASSERT_EQ(window->PreviewRows().size(), 1u);
    EXPECT_EQ(window->PreviewRows()[0].cells.mid(0, 2), QStringList({"S9", "Zaki"}));
}

TEST_F(StudentImport, KeluarGoesHomeAndUnloads) {
    window->CmdKeluar->Click();
    EXPECT_EQ(main.homes, 1);
    EXPECT_EQ(AaSiswaImport::IfLoaded(), nullptr);
}

// The student list's two workbook buttons: the import button brings up this window (the same
// one each time), and the export writes what the filters select, a typed filter included.
TEST_F(StudentImport, TheStudentListsButtonsExportItsFilteredRowsAndBringUpTheImport) {
    forms::UnloadAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK) VALUES ('S1', 'Ani', 'P'), "
                       "('S2', 'Budi', 'L'), ('S3', 'Citra', 'P'), ('S4', '', 'P')"));
    students::AaSiswa::SetFocus();
    students::AaSiswa* list = students::AaSiswa::IfLoaded();
    ASSERT_NE(list, nullptr);

    list->CmdImport->Click();
    AaSiswaImport* import = AaSiswaImport::IfLoaded();
    ASSERT_NE(import, nullptr);
    list->CmdImport->Click();
    EXPECT_EQ(AaSiswaImport::IfLoaded(), import);

    list->Filter(0)->SetText(QStringLiteral("p"));  // typed, not picked
    list->CmdEksport->Click();
    ASSERT_EQ(desktop.opened().size(), 1u);
    const QString path = desktop.opened().first();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("SISWA 2024-03-15 14.05.09.xlsx"));
    EXPECT_EQ(list->TxtInformasi->text(), QStringLiteral("File tersimpan di ") + QDir::toNativeSeparators(path));
    ASSERT_EQ(core::OpenExcelConnection(path), 0);
    auto rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1]"));
    QStringList codes;
    while (rows.Next()) codes << rows.Value(QStringLiteral("Kode")).toString();
    EXPECT_EQ(codes, QStringList({"S1", "S3"}));
}

// A school of some hundreds: the student list has read only its first screen when the import
// window opens, and the import still saves.
TEST_F(StudentImport, ImportsWhileTheStudentListIsStillReadingItsRows) {
    students::AaSiswa* list = OpenStudentList(600);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(list->Model()->RowsHeld(), list->Model()->rowCount());

    list->CmdImport->Click();
    window = AaSiswaImport::IfLoaded();
    ASSERT_NE(window, nullptr);
    ChooseFile(WriteWorkbook(QStringLiteral("baru.xlsx"), {"Kode", "Nama"}, {{"B001", "Baru"}}));
    ChooseSheet(QStringLiteral("Sheet1"));
    const auto shown = Import(QStringLiteral("NORMAL"));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 1")))
        << shown.back().text.toStdString();
    EXPECT_EQ(Students().size(), 601);
}

// The window as a person sees it, with a sheet in the preview.
TEST_F(StudentImport, Screenshot) {
    window->resize(1180, 520);
    ChooseFile(fixture(QStringLiteral("student_import.ods")));
    ChooseSheet(QStringLiteral("Data Siswa"));
    const QString path = QDir(ts::TestOutputFolder(QStringLiteral("students"))).filePath(QStringLiteral("import.png"));
    ASSERT_TRUE(window->grab().save(path));
}

// A backup put back by hand while the window stands open: the import writes into the file now at
// the path, not into the one the window opened.
TEST_F(StudentImport, AnImportAfterTheFileWasReplacedWritesIntoTheNewFile) {
    // Made first: making a database leaves Conn closed.
    const QString backup = ts::MakeDatabase(dir.filePath(QStringLiteral("cadangan.db")));
    ASSERT_TRUE(core::OpenConnection());
    ChooseFile(WriteWorkbook(QStringLiteral("ganti.xlsx"), kFields, {{"S1", "Ani"}}));
    ChooseSheet(QStringLiteral("Sheet1"));
    ASSERT_EQ(std::rename(QFile::encodeName(backup).constData(),
                          QFile::encodeName(core::DatabasePath).constData()),
              0);
    const auto messages = Import(QStringLiteral("NORMAL"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 1\r\nDiubah: 0\r\nDitolak: 0"));
    EXPECT_EQ(Students(), QStringList{"S1|Ani|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>"});
}

}  // namespace

namespace {

// The list's own import adds students whose codes fall among those listed and rewrites others,
// while the list of thousands has read only its first part: read to the end, it holds each
// student of its fill once, in the fill's order; the new ones show at the next fill.
TEST_F(StudentImport, TheListsOwnImportNeitherRepeatsNorHidesRowsOfALongListReadPartWay) {
    students::AaSiswa* list = OpenStudentList(3000);
    ASSERT_NE(list, nullptr);
    forms::ListModel* model = list->Model();
    for (int r = 0; r < 600; ++r) model->Row(r);
    ASSERT_LT(model->RowsHeld(), model->rowCount());

    list->CmdImport->Click();
    window = AaSiswaImport::IfLoaded();
    ASSERT_NE(window, nullptr);
    std::vector<QStringList> added;
    for (int i = 0; i < 3000; i += 75) added.push_back({QStringLiteral("N%1b").arg(i, 4, 10, QLatin1Char('0')), "Baru"});
    ChooseFile(WriteWorkbook(QStringLiteral("baru.xlsx"), {"Kode", "Nama"}, added));
    ChooseSheet(QStringLiteral("Sheet1"));
    const auto shown = Import(QStringLiteral("NORMAL"));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Import sudah dilakukan    \r\n\r\nDitambah: 40")))
        << shown.back().text.toStdString();

    model->FetchAll();
    QStringList expected;
    for (int i = 0; i < 3000; ++i) expected << QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'));
    QStringList keys;
    for (int r = 0; r < model->rowCount(); ++r) keys << model->Row(r).cells.value(0);
    EXPECT_EQ(keys, expected);
    list->IsiLV1();
    testing_support::WaitForReadApart(*list);
    EXPECT_EQ(model->rowCount(), 3040);
}

// The preview shows a cell with a line break or a tab on its one line, as every list does, and
// a line break in the first row does not make every row of the preview two lines high.
TEST_F(StudentImport, ThePreviewShowsALineBreakOnTheRowsOneLine) {
    ChooseFile(WriteWorkbook(QStringLiteral("alamat.xlsx"), {"Kode", "Nama", "Alamat"},
                             {{"Q05", "Citra", "Jl. Mawar 5\nRT 2\tRW 3"}, {"Q06", "Dewi", "Jl. Melati 6"}}));
    ChooseSheet(QStringLiteral("Sheet1"));
    window->show();
    ASSERT_EQ(window->PreviewRows().size(), 2u);
    const int alamat = int(kFields.indexOf(QStringLiteral("Alamat"))) + 1;
    const QModelIndex cell = window->LV1->model()->index(0, alamat);
    ASSERT_EQ(cell.data().toString(), QStringLiteral("Jl. Mawar 5\nRT 2\tRW 3")) << "held as read";
    auto* delegate = qobject_cast<QStyledItemDelegate*>(window->LV1->itemDelegate());
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->displayText(cell.data(), QLocale()),
              QStringLiteral("Jl. Mawar 5") + QChar(0x21B5) + QStringLiteral("RT 2 RW 3"));
    window->LV1->doItemsLayout();
    const QModelIndex plain = window->LV1->model()->index(1, alamat);
    EXPECT_EQ(window->LV1->visualRect(cell).height(), window->LV1->visualRect(plain).height());
    QStyleOptionViewItem option;
    option.initFrom(window->LV1);
    EXPECT_EQ(delegate->sizeHint(option, cell).height(), delegate->sizeHint(option, plain).height())
        << "one line high, as the row without a break";
}

}  // namespace
