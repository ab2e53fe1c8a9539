// The list export: the rows of the list's statement written as a new workbook and read back
// through the workbook connection the imports use, cell by cell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSemaphore>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <set>
#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

#include "core/connection.h"
#include "core/globals.h"
#include "core/workbook_connection.h"
#include "forms/list_export.h"
#include "tests/support/damaged_file.h"
#include "platform/process/process.h"
#include "platform/workbook/readers.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/writer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/support/system_limits.h"

namespace {

namespace ts = testing_support;
using platform::workbook::Recordset;

const QStringList kFields = {"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan",
                             "Kelas", "Kategori", "TA"};

class ListExport : public ::testing::Test {
public:
    ListExport() : clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))) {
        path = ts::MakeDatabase(dir.filePath(QStringLiteral("school.db")));
        core::Conn = ts::OpenFile(path);
        core::DatabasePath = path;
    }

    void Run(const QString& sql) {
        ASSERT_TRUE(core::Conn.Execute(sql)) << core::Conn.LastError().toStdString();
    }
    void Student(const QVariantList& values) {
        ASSERT_TRUE(core::Conn.Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, JK, T, TL, Agama, Alamat, "
                           "Keterangan, Kelas, Kategori, TA) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            values))
            << core::Conn.LastError().toStdString();
    }

    // The export of the database's file, as the list window runs it.
    static QString Export(const forms::ExportRequest& request) {
        return forms::ExportList(request, core::DatabasePath);
    }

    // The student list's export request for a statement.
    static forms::ExportRequest StudentExport(const core::Statement& rows) {
        forms::ExportRequest request{QStringLiteral("Siswa"), rows, {}};
        for (const QString& field : kFields)
            // The remarks column is read by its name in lower case, as the list reads it.
            request.columns.push_back(
                {field, field == QLatin1String("Keterangan") ? field.toLower() : field});
        return request;
    }
    static core::Statement Filled(const QString& condition = {}, const QVariantList& values = {}) {
        return {QStringLiteral("SELECT * FROM MASTERSiswa Where Nama <> ''") + condition +
                    QStringLiteral(" ORDER BY Kode"),
                values};
    }

    // Every data row of the exported sheet, each cell as the reader gives it.
    std::vector<std::vector<QVariant>> ReadBack(const QString& path, QStringList* titles = nullptr) {
        EXPECT_EQ(core::OpenExcelConnection(path), 0) << core::ExcelConn.LastError().toStdString();
        EXPECT_EQ(core::ExcelConn.Tables(), QStringList{QStringLiteral("Sheet1")});
        Recordset rows = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1$]"));
        EXPECT_TRUE(rows.IsOpen()) << rows.Error().toStdString();
        if (titles) {
            titles->clear();
            for (int f = 0; f < rows.FieldCount(); ++f) *titles << rows.FieldName(f);
        }
        std::vector<std::vector<QVariant>> result;
        while (rows.Next()) {
            std::vector<QVariant> cells;
            for (int f = 0; f < int(kFields.size()); ++f) cells.push_back(rows.Value(f));
            result.push_back(cells);
        }
        return result;
    }

    // `count` students S0001, S0002 ... in one transaction, each with an address long enough
    // that a few dozen fill a page of the table.
    void Students(int count) {
        db::Transaction transaction(core::Conn);
        for (int i = 1; i <= count; ++i)
            Student({QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("Siswa %1").arg(i), "L", "", "", "",
                     QStringLiteral("Jalan %1 ").arg(i).repeated(8), "", "X", "", ""});
        ASSERT_TRUE(transaction.Commit());
    }

    QStringList WrittenFiles() const {
        return QDir(desktop.folder()).entryList(QDir::Files, QDir::Name);
    }

    QString path;  // the database file
    ts::CleanGlobals globals;
    ts::RecordedDialogs dialogs;
    ts::RecordedDesktop desktop;
    ts::FixedClock clock;
    QTemporaryDir dir;
};

TEST_F(ListExport, WritesEveryValueAsStoredTextUnderTheTitlesAndOpensTheFile) {
    // Values a spreadsheet would be tempted to turn into numbers or dates, blanks around a value,
    // an apostrophe, a Null and an empty text.
    Student({"0007", "Ani", "P", "Bandung", "7/4/2010", "Islam", "Jl. Merdeka 'Lama' 5",
             "  pindahan  ", QVariant(), "Reguler", "2024/2025"});
    Student({"1001", "Budi", "L", "", "1.5", "Kristen", QString::fromUtf8("Gang Mawar № 3"),
             "", "X-1", "Beasiswa", "2024/2025"});
    Student({"0500", "", "L", "", "", "", "", "", "", "", ""});  // no name: not in the list

    const QString status = Export(StudentExport(Filled()));

    ASSERT_EQ(WrittenFiles(), QStringList{QStringLiteral("Siswa 2024-03-15 14.05.09.xlsx")});
    const QString path = QDir(desktop.folder()).filePath(WrittenFiles().first());
    EXPECT_EQ(status, QStringLiteral("File tersimpan di ") + QDir::toNativeSeparators(path));
    EXPECT_EQ(desktop.opened(), QStringList{path});
    EXPECT_TRUE(dialogs.messages().empty());

    QStringList titles;
    const auto rows = ReadBack(path, &titles);
    EXPECT_EQ(titles, kFields);
    ASSERT_EQ(rows.size(), 2u);
    const std::vector<QVariant> first = {"0007", "Ani", "P", "Bandung", "7/4/2010", "Islam",
                                         "Jl. Merdeka 'Lama' 5", "  pindahan  ", QVariant(),
                                         "Reguler", "2024/2025"};
    const std::vector<QVariant> second = {"1001", "Budi", "L", QVariant(), "1.5", "Kristen",
                                          QString::fromUtf8("Gang Mawar № 3"), QVariant(), "X-1",
                                          "Beasiswa", "2024/2025"};
    for (int f = 0; f < int(kFields.size()); ++f) {
        SCOPED_TRACE(kFields[f].toStdString());
        EXPECT_EQ(rows[0][f], first[f]);
        EXPECT_EQ(rows[1][f], second[f]);
        // Every filled cell is a text cell, whatever it looks like.
        for (const auto& row : rows) {
            if (!row[f].isNull()) {
                EXPECT_EQ(row[f].typeId(), QMetaType::QString);
            }
        }
    }
}

TEST_F(ListExport, HoldsWhatTheFiltersSelectAndTitlesAloneWhenNothingIs) {
    Student({"S2", "Budi", "L", "", "", "", "", "", "X", "", ""});
    Student({"S1", "Ani", "P", "", "", "", "", "", "X", "", ""});
    Student({"S3", "Citra", "P", "", "", "", "", "", "XI", "", ""});

    Export(StudentExport(Filled(QStringLiteral(" And JK = ?  And Kelas = ? "), {"p", "X"})));
    Export(StudentExport(Filled(QStringLiteral(" And JK = ? "), {"tidak ada"})));

    ASSERT_EQ(desktop.opened().size(), 2u);
    const auto selected = ReadBack(desktop.opened()[0]);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0][0], QVariant("S1"));
    QStringList titles;
    EXPECT_TRUE(ReadBack(desktop.opened()[1], &titles).empty());
    EXPECT_EQ(titles, kFields);
}

TEST_F(ListExport, TwoExportsInOneSecondGiveTwoFilesOfTheSameContent) {
    Student({"S1", "Ani", "P", "", "", "", "", "", "X", "", ""});
    Export(StudentExport(Filled()));
    Export(StudentExport(Filled()));
    EXPECT_EQ(WrittenFiles(), QStringList({"Siswa 2024-03-15 14.05.09 (2).xlsx",
                                           "Siswa 2024-03-15 14.05.09.xlsx"}));
    EXPECT_EQ(ReadBack(QDir(desktop.folder()).filePath(WrittenFiles()[0])),
              ReadBack(QDir(desktop.folder()).filePath(WrittenFiles()[1])));
}

// Without a program for workbooks the status line says so, with where the file is, once the
// desktop has answered; no box comes to catch the user's next click.
TEST_F(ListExport, SaysOnTheStatusLineWhereTheFileIsWhenNoProgramOpensIt) {
    desktop.failOpening();
    QStringList said;
    const QString status = forms::ExportList(StudentExport(Filled()), core::DatabasePath, nullptr,
                                             [&](const QString& text) { said << text; });
    ASSERT_EQ(WrittenFiles().size(), 1u);
    const QString shown = QDir::toNativeSeparators(QDir(desktop.folder()).filePath(WrittenFiles()[0]));
    EXPECT_EQ(status, QStringLiteral("File tersimpan di ") + shown);
    desktop.answered();
    EXPECT_EQ(said, QStringList{QStringLiteral("Tidak ada program untuk membuka file Excel ini. File tersimpan di ") + shown});
    EXPECT_TRUE(dialogs.messages().empty());
}

// A user without a home folder (the program started with no HOME and an account without one):
// nothing is written where the program happens to run, not even the rows' temporary file, and the
// user is told why before a long list is written for nothing.
TEST_F(ListExport, WritesNowhereElseWhenTheUserHasNoDocumentsFolder) {
    Students(1200);
    QTemporaryDir startedIn;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(startedIn.path()));
    desktop.useFolder(QString());
    std::vector<qint64> written;
    const forms::ExportWritingWatch watch =
        forms::SetExportWritingWatch([&](qint64 rows) { written.push_back(rows); });
    const QString status = Export(StudentExport(Filled()));
    forms::SetExportWritingWatch(watch);
    QDir::setCurrent(before);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(QDir(startedIn.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(desktop.opened().isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("File Excel tidak bisa dibuat, folder dokumen pengguna tidak ditemukan   "));
}

TEST_F(ListExport, WritesNothingAndSaysWhyWhenTheRowsOrTheFileCannotBeMade) {
    struct Case {
        const char* name;
        std::function<void(ListExport&)> breakIt;
        QString message;
    };
    const QString unreadable = QStringLiteral("Data tidak bisa dibaca dari database, eksport dibatalkan.");
    Student({"S1", "Ani", "P", "", "", "", "", "", "X", "", ""});
    // The export's own opening waits for a held file as long as a read the user pressed: made
    // short here.
    ts::ShortWaits shortWaits;
    db::Connection otherProgram;
    // In this order: the later ones break the database for good.
    const Case cases[] = {
        {"folder not there",
         [](ListExport& t) {
             t.desktop.useFolder(t.dir.filePath(QStringLiteral("tidak-ada/di-sini")));
         },
         QStringLiteral("File Excel tidak bisa dibuat di:\r\n") +
             QDir::toNativeSeparators(dir.filePath(QStringLiteral("tidak-ada/di-sini/Siswa 2024-03-15 14.05.09.xlsx"))) +
             QStringLiteral("\r\nSebab: folder ini tidak bisa ditulis (No such file or directory)")},
        {"file held by another program",
         [&](ListExport& t) {
             t.desktop.useFolder(t.dir.path());
             ASSERT_TRUE(core::Conn.Execute(QStringLiteral("PRAGMA busy_timeout = 20")));
             otherProgram = ts::OpenFile(t.path);
             ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
         },
         unreadable + QStringLiteral("\r\nSebab: database sedang dipakai komputer atau program lain, "
                                     "ulangi sebentar lagi (database is locked)")},
        {"no such table",
         [&](ListExport& t) {
             otherProgram = db::Connection();
             t.Run(QStringLiteral("DROP TABLE MasterSiswa"));
         },
         unreadable + QStringLiteral("\r\nSebab: no such table: MASTERSiswa")},
        {"no database named", [](ListExport&) { core::DatabasePath.clear(); }, unreadable},
        // The export's own connection opens the file at the database's path: gone from there,
        // it cannot be opened, and that is told as a read that failed.
        {"the file gone from its place",
         [](ListExport& t) {
             core::DatabasePath = t.path;
             ASSERT_TRUE(QFile::remove(t.path));
         },
         unreadable + QStringLiteral("\r\nSebab: file database tidak bisa dibaca atau ditulis, atau rusak "
                                     "(no such database file: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListExport& self = *this;
        c.breakIt(self);
        const size_t before = dialogs.messages().size();
        EXPECT_TRUE(Export(StudentExport(Filled())).isEmpty());
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        EXPECT_TRUE(dialogs.messages().back().text.startsWith(c.message))
            << dialogs.messages().back().text.toStdString();
        EXPECT_TRUE(QDir(desktop.folder()).entryList(QStringList{QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
        EXPECT_TRUE(desktop.opened().isEmpty());
    }
}

#ifdef Q_OS_UNIX
// The files this process holds open in `folder`, deleted ones too: what keeps a full disk full
// after a failed export until the program ends.
QStringList openFilesIn(const QString& folder) {
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.startsWith(folder + QLatin1Char('/'))) open << target;
    }
    return open;
}

// A file system of its own, `bytes` large, for the documents folder: a disk that fills at a known
// point. Made only where the tests may mount one.
class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes) {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            mounted_ = true;
        else
            error_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    QString Error() const { return error_; }
    QString Path() const { return dir_.path(); }
    qint64 Free() const {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(dir_.path()).constData(), &info) != 0) return -1;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString error_;
};

// The documents folder on a disk with too little room for the rows, room for the rows but not
// for saving them into the file (the library copies them once more then), and enough: each ends
// with no file and a message that names the full disk, or with a workbook that holds every row
// read; and in each the room is back, no file held open, when the export returns.
TEST_F(ListExport, OnADiskOfLittleRoomTheWorkbookIsWholeOrNotThereAndTheRoomIsBack) {
    constexpr int kStudents = 3000;
    Students(kStudents);
    // The sheet's size as it is saved, from an export where room is plenty.
    ASSERT_FALSE(Export(StudentExport(Filled())).isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    QFile written(desktop.opened().front());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const qint64 sheetBytes =
        platform::workbook::detail::ZipPart(written.readAll(), "xl/worksheets/sheet1.xml").size();
    ASSERT_GT(sheetBytes, 512 * 1024);

    struct Case {
        const char* name;
        double sheets;  // the disk's room, in sheets
        bool whole;
    };
    const Case cases[] = {
        {"too little for the rows", 0.5, false},
        {"room for the rows, not for the saving", 1.5, false},
        {"enough", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallDisk disk(qint64(c.sheets * double(sheetBytes)));
        if (!disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here (" << disk.Error().toStdString()
                                          << "); the full disk is covered by the file size limit below";
        desktop.useFolder(disk.Path());
        const qint64 freeBefore = disk.Free();
        const size_t messagesBefore = dialogs.messages().size();
        const size_t openedBefore = desktop.opened().size();

        const QString status = Export(StudentExport(Filled()));

        EXPECT_TRUE(openFilesIn(disk.Path()).isEmpty()) << openFilesIn(disk.Path()).join(' ').toStdString();
        const QStringList left = QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        if (c.whole) {
            ASSERT_EQ(desktop.opened().size(), openedBefore + 1);
            EXPECT_EQ(status, QStringLiteral("File tersimpan di ") + QDir::toNativeSeparators(desktop.opened().back()));
            EXPECT_EQ(left, QStringList{QFileInfo(desktop.opened().back()).fileName()});
            EXPECT_EQ(ReadBack(desktop.opened().back()).size(), size_t(kStudents));
            core::ExcelConn = platform::workbook::Connection();
            EXPECT_EQ(disk.Free(), freeBefore - ((QFileInfo(desktop.opened().back()).size() + 4095) / 4096) * 4096);
            continue;
        }
        EXPECT_TRUE(status.isEmpty());
        EXPECT_EQ(desktop.opened().size(), openedBefore);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        EXPECT_EQ(disk.Free(), freeBefore);
        ASSERT_EQ(dialogs.messages().size(), messagesBefore + 1);
        EXPECT_TRUE(dialogs.messages().back().text.startsWith(QStringLiteral("File Excel tidak bisa dibuat di:\r\n")));
        EXPECT_TRUE(dialogs.messages().back().text.contains(
            QStringLiteral("\r\nSebab: disk penuh, kosongkan sebagian isi disk lalu ulangi (No space left on device)")))
            << dialogs.messages().back().text.toStdString();
    }
}

// The disk fills while the rows go out to the workbook's temporary file: the user is told the
// file could not be made, and no workbook cut short is left or opened as if it were saved. The
// progress dialog, up by then, is gone with the wait cursor before the message.
TEST_F(ListExport, AFullDiskWhileTheRowsAreWrittenLeavesNoWorkbook) {
    Students(3000);
    bool dialogShown = false;
    const forms::ExportWritingWatch before = forms::SetExportWritingWatch([&](qint64 written) {
        if (written == 500) QThread::msleep(600);  // past the moment the dialog waits for
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog*>(widget) && widget->isVisible()) dialogShown = true;
    });
    QString status;
    {
        ts::FileSizeLimit fullDisk(64 * 1024);
        status = Export(StudentExport(Filled()));
    }
    forms::SetExportWritingWatch(before);

    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(desktop.opened().isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("File Excel tidak bisa dibuat di:\r\n")))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Eksport ke Excel"));
    // The limit on a file's size is this user's share of the disk: full.
    EXPECT_TRUE(dialogs.messages()[0].text.endsWith(
        QStringLiteral("\r\nSebab: disk penuh, kosongkan sebagian isi disk lalu ulangi (File too large)")))
        << dialogs.messages()[0].text.toStdString();
    // Neither the workbook nor its temporary files, on the disk or held open.
    EXPECT_TRUE(QDir(desktop.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(openFilesIn(desktop.folder()).isEmpty()) << openFilesIn(desktop.folder()).join(' ').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(widget) && widget->isVisible());
}

// A limit of the system met by an export: a file-size limit, a documents folder on a small disk
// reached directly or through a link (as a Documents folder linked to another disk is), a
// descriptor table nearly full. Each export that fails says so in the user's words and leaves
// nothing: no file or work folder in the documents folder, no file held open there, the disk's
// room as it was, no window up and no more descriptors than before, however often it fails. The
// program goes on, and a small export once the limit is gone is written whole. Each case runs in
// a process of its own, which the limit is put on.
TEST_F(ListExport, ALimitOfTheSystemIsSaidAndLeavesNothingBehind) {
    constexpr int kStudents = 3000;
    constexpr int kSmallExport = 20;
    Students(kStudents);
    // The sheet's size as it is saved, where room is plenty.
    qint64 sheetBytes = 0;
    {
        QTemporaryDir measure;
        const QString measured = measure.filePath(QStringLiteral("ukur.xlsx"));
        const forms::ExportRequest request = StudentExport(Filled());
        std::optional<forms::ExportRows> rows = forms::ReadExportRows(core::Conn, request, nullptr);
        ASSERT_TRUE(rows);
        ASSERT_TRUE(forms::WriteExportWorkbook(measured, request.columns, std::move(*rows), {}, nullptr));
        QFile written(measured);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        sheetBytes = platform::workbook::detail::ZipPart(written.readAll(), "xl/worksheets/sheet1.xml").size();
    }
    ASSERT_GT(sheetBytes, 512 * 1024);

    enum class Limit { FileSize, LinkedSmallFolder, SmallFolder, Descriptors };
    struct Case {
        QString name;
        Limit limit;
        int freeDescriptors = 0;
    };
    std::vector<Case> cases = {
        {QStringLiteral("a file-size limit"), Limit::FileSize},
        {QStringLiteral("a small folder reached through a link"), Limit::LinkedSmallFolder},
        {QStringLiteral("a small folder"), Limit::SmallFolder},
    };
    // Too few for the export's files and what the toolkit opens meanwhile: refused before it
    // starts, as a toolkit that cannot open one of its own ends the program.
    for (int free : {0, 1, 8, 15})
        cases.push_back({QStringLiteral("a descriptor table with %1 free").arg(free), Limit::Descriptors, free});
    const QString diskFull = QStringLiteral("\r\nSebab: disk penuh, kosongkan sebagian isi disk lalu ulangi (");
    const QString tooManyFiles =
        QStringLiteral("\r\nSebab: terlalu banyak file yang sedang terbuka, tutup sebagian jendela lalu ulangi "
                       "(Too many open files)");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QTemporaryDir root;
        const QString disk = root.filePath(QStringLiteral("disk"));
        ASSERT_TRUE(QDir().mkpath(disk));
        const QString documents = c.limit == Limit::LinkedSmallFolder ? root.filePath(QStringLiteral("Dokumen")) : disk;
        if (c.limit == Limit::LinkedSmallFolder) ASSERT_TRUE(QFile::link(disk, documents));
        desktop.useFolder(documents);

        const ts::ApartEnd end = ts::RunApart([&]() -> QByteArray {
            QStringList wrong;
            const auto check = [&](bool holds, const QString& what) {
                if (!holds) wrong << what;
            };
            const bool smallFolder = c.limit == Limit::LinkedSmallFolder || c.limit == Limit::SmallFolder;
            // Room for the rows, not for saving them: the library copies them once more then.
            if (smallFolder && !ts::MakeSmallFolder(disk, sheetBytes * 3 / 2)) return "no small folder";
            // The signal a file-size limit raises at its default, then the program's own start,
            // which makes a write past the limit fail instead of ending the program.
            std::signal(SIGXFSZ, SIG_DFL);
            platform::PrepareProcess();
            {
                // The toolkit opens a few files of its own (fonts) the first time it paints such a
                // dialog, whichever export that falls in on a busy machine: painted once here first,
                // before any limit.
                QProgressDialog warm(QStringLiteral("Data sedang dieksport..."), QString(), 0, 10);
                warm.show();
                warm.grab();
            }
            rlimit descriptorsBefore {}, sizeBefore {};
            ::getrlimit(RLIMIT_NOFILE, &descriptorsBefore);
            ::getrlimit(RLIMIT_FSIZE, &sizeBefore);
            if (c.limit == Limit::FileSize && !ts::LimitFileSize(64 * 1024)) return "no file-size limit";
            if (c.limit == Limit::Descriptors && !ts::FillDescriptorTable(c.freeDescriptors)) return "no full table";
            const qint64 roomBefore = ts::FreeRoom(disk);
            QStringList targetsAfterFirst;
            // Past the moment the progress dialog waits for, so that it is up when the disk fills.
            const forms::ExportWritingWatch watch = forms::SetExportWritingWatch([](qint64 written) {
                if (written == 500) QThread::msleep(600);
            });
            for (int attempt = 1; attempt <= 2; ++attempt) {
                const QString at = QStringLiteral("export %1: ").arg(attempt);
                const size_t messages = dialogs.messages().size();
                const QString status = Export(StudentExport(Filled()));
                const QStringList left = QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot);
                check(status.isEmpty(), at + "written: " + status);
                check(left.isEmpty(), at + "left: " + left.join(' '));
                check(openFilesIn(disk).isEmpty(), at + "held open: " + openFilesIn(disk).join(' '));
                if (smallFolder) check(ts::FreeRoom(disk) == roomBefore, at + "the room is not back");
                // The toolkit opens a few of its own the first time it paints the dialog; a failed
                // export keeps none.
                // The toolkit's threads (a pool's, the desktop's) each keep a wake-up (an eventfd)
                // while they live and drop it when they end, whenever that falls on a busy machine:
                // those are not what an export keeps. Every other descriptor is counted.
                const auto kept = [] {
                    QStringList targets = ts::OpenDescriptorTargets();
                    targets.removeIf([](const QString& t) { return t.endsWith(QStringLiteral("anon_inode:[eventfd]")); });
                    return targets;
                };
                if (attempt == 1) targetsAfterFirst = kept();
                QStringList more = kept();
                for (const QString& earlier : targetsAfterFirst) more.removeOne(earlier);
                check(more.isEmpty() && kept().size() == targetsAfterFirst.size(),
                      at + QStringLiteral("descriptors %1 where %2 were, more: %3")
                               .arg(kept().size())
                               .arg(targetsAfterFirst.size())
                               .arg(more.join(QStringLiteral(", "))));
                check(QApplication::overrideCursor() == nullptr, at + "the wait cursor stays");
                for (QWidget* widget : QApplication::topLevelWidgets())
                    check(!(qobject_cast<QProgressDialog*>(widget) && widget->isVisible()), at + "a dialog stays");
                if (dialogs.messages().size() != messages + 1) {
                    wrong << at + "no message";
                    continue;
                }
                const QString said = dialogs.messages().back().text;
                check(said.startsWith(QStringLiteral("File Excel tidak bisa dibuat di:\r\n")) &&
                          (c.limit == Limit::Descriptors ? said.endsWith(tooManyFiles) : said.contains(diskFull)),
                      at + "said: " + said);
            }
            forms::SetExportWritingWatch(watch);

            // The limit gone, as when room is made or windows are closed: a small export is
            // written whole beside whatever was written before.
            ::setrlimit(RLIMIT_NOFILE, &descriptorsBefore);
            ::setrlimit(RLIMIT_FSIZE, &sizeBefore);
            const QStringList before = QDir(disk).entryList(QDir::Files);
            const QString status = Export(StudentExport(Filled(QStringLiteral(" And Kode <= ? "), {"S0020"})));
            QStringList made = QDir(disk).entryList(QDir::Files);
            for (const QString& earlier : before) made.removeOne(earlier);
            check(!status.isEmpty() && made.size() == 1, "the small export afterwards: " + status);
            if (made.size() == 1) {
                const platform::workbook::ReadResult read =
                    platform::workbook::ReadWorkbook(QDir(disk).filePath(made.front()));
                check(read.workbook && !read.workbook->sheets.empty() &&
                          read.workbook->sheets[0].rows.size() == size_t(kSmallExport + 1),
                      "the small export afterwards is not whole");
            }
            return wrong.join('\n').toUtf8();
        });
        ASSERT_TRUE(end.returned) << "the process ended by signal " << end.signal;
        if (end.said == "no small folder") {
            std::printf("%s: not run, no file system of its own can be made here\n", qUtf8Printable(c.name));
            continue;
        }
        EXPECT_EQ(end.said, QByteArray()) << end.said.toStdString();
    }
}
#endif

// The progress dialog has no cancel button and the export does not stop: Escape or the window's
// close button on it leaves it up, and the list window stays blocked until the workbook is
// written (a dialog gone meanwhile would leave the window open to a second export or an edit
// while the first is still being written).
TEST_F(ListExport, TheProgressDialogStaysUntilTheWorkbookIsWritten) {
    Students(2000);
    QProgressDialog* shown = nullptr;
    std::vector<bool> visible;
    const forms::ExportWritingWatch before = forms::SetExportWritingWatch([&](qint64 written) {
        if (written == 500) QThread::msleep(600);  // past the moment the dialog waits for
        if (written == 1000) {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QProgressDialog*>(widget); dialog && dialog->isVisible())
                    shown = dialog;
            if (!shown) return;
            QTest::keyClick(shown, Qt::Key_Escape);
            visible.push_back(shown->isVisible());
            EXPECT_FALSE(shown->close());
            visible.push_back(shown->isVisible());
        }
        if (written == 1500 && shown) visible.push_back(shown->isVisible());
    });
    const QString status = Export(StudentExport(Filled()));
    forms::SetExportWritingWatch(before);

    ASSERT_TRUE(shown);
    EXPECT_EQ(visible, std::vector<bool>(3, true));
    ASSERT_FALSE(status.isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    EXPECT_EQ(ReadBack(desktop.opened().front()).size(), 2000u);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(widget) && widget->isVisible());
}

// Counts the paint events a widget receives.
class PaintCount final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Saving the file, the longer part of a big export, moves the bar too, and the window is painted
// meanwhile: the workbook is written apart from it. The writer is held in its saving until the
// test has seen both, so that the saving lasts as long as the test needs on any machine.
TEST_F(ListExport, TheBarMovesAndTheWindowIsPaintedWhileTheFileIsSaved) {
    Students(40000);
    QWidget window;
    window.resize(320, 200);
    window.show();
    PaintCount count;
    window.installEventFilter(&count);
    const QString savingLabel = QStringLiteral("File Excel sedang disimpan...");
    // Every value the bar is given, the last one before the saving began and those after.
    int lastBeforeSaving = -1;
    std::set<int> valuesWhileSaving;
    QProgressBar* bar = nullptr;
    std::atomic<bool> saving{false};
    int paintsAtSaving = -1;
    bool released = false;
    QSemaphore seen;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = window.findChild<QProgressDialog*>();
        if (dialog && !bar) {
            bar = dialog->findChild<QProgressBar*>();
            if (!bar) return;
            QObject::connect(bar, &QProgressBar::valueChanged, [&, dialog](int value) {
                if (dialog->labelText() == savingLabel) valuesWhileSaving.insert(value);
                else lastBeforeSaving = value;
            });
        }
        if (!saving || released) return;
        if (paintsAtSaving < 0) paintsAtSaving = count.paints;
        window.update();
        if (!valuesWhileSaving.empty() && *valuesWhileSaving.rbegin() > lastBeforeSaving &&
            count.paints > paintsAtSaving) {
            released = true;
            seen.release();
        }
    });
    look.start();
    bool heldUntilSeen = false;
    const platform::workbook::SavingWatch before = platform::workbook::SetSavingWatch([&] {
        saving = true;
        // Bounded only so that a bar that never moves fails the test instead of stopping it.
        heldUntilSeen = seen.tryAcquire(1, 120000);
        saving = false;
    });
    const QString status = forms::ExportList(StudentExport(Filled()), core::DatabasePath, &window);
    platform::workbook::SetSavingWatch(before);
    look.stop();
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(heldUntilSeen);
    ASSERT_FALSE(valuesWhileSaving.empty());
    EXPECT_GT(*valuesWhileSaving.rbegin(), lastBeforeSaving);
    EXPECT_GT(count.paints, paintsAtSaving);
    EXPECT_EQ(ReadBack(desktop.opened().front()).size(), 40000u);
}

// The open descriptors of this process on a file: each connection on it holds one.
int openCount(const QString& file) {
    int open = 0;
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System))
        open += QFileInfo(fds.filePath(fd)).symLinkTarget() == target;
    return open;
}

// The rows are read apart from the window's thread on a connection of the export's own: the read
// is held until the window has been painted meanwhile, the workbook holds every row, and the
// export's connection is closed when it returns, the file free for another program at once.
TEST_F(ListExport, TheRowsAreReadApartOnAConnectionOfTheirOwnWhileTheWindowIsPainted) {
    Students(300);
    QWidget window;
    window.resize(320, 200);
    window.show();
    PaintCount count;
    window.installEventFilter(&count);
    const int openBefore = openCount(path);  // the program's own connection

    std::atomic<bool> reading{false};
    QSemaphore painted;
    bool onWindowThread = false, heldUntilPainted = false;
    int openWhileReading = -1;
    const forms::ExportReadingWatch before = forms::SetExportReadingWatch([&](bool rowsRead) {
        if (rowsRead) return;
        onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        openWhileReading = openCount(path);
        if (onWindowThread) return;  // it would wait for itself
        reading = true;
        // Bounded only so that a window that is never painted fails the test instead of stopping it.
        heldUntilPainted = painted.tryAcquire(1, 120000);
        reading = false;
    });
    int paintsAtRead = -1;
    bool released = false;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!reading || released) return;
        if (paintsAtRead < 0) {
            paintsAtRead = count.paints;
            window.update();
        } else if (count.paints > paintsAtRead) {
            released = true;
            painted.release();
        }
    });
    look.start();
    const QString status = forms::ExportList(StudentExport(Filled()), core::DatabasePath, &window);
    look.stop();
    forms::SetExportReadingWatch(before);

    EXPECT_FALSE(onWindowThread);
    EXPECT_TRUE(heldUntilPainted);
    EXPECT_EQ(openWhileReading, openBefore + 1);
    EXPECT_EQ(openCount(path), openBefore);
    db::Connection otherProgram = ts::OpenFile(path);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("PRAGMA busy_timeout = 0")));
    EXPECT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE"))) << otherProgram.LastError().toStdString();
    otherProgram.Execute(QStringLiteral("ROLLBACK"));

    ASSERT_FALSE(status.isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    const auto rows = ReadBack(desktop.opened().front());
    ASSERT_EQ(rows.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(rows[size_t(i)][0], QVariant(QStringLiteral("S%1").arg(i + 1, 4, 10, QLatin1Char('0'))));
        EXPECT_EQ(rows[size_t(i)][6], QVariant(QStringLiteral("Jalan %1 ").arg(i + 1).repeated(8)));
    }
}

// Each export reads the file at the database's path when it starts: after a backup is put back in
// the database's place, or another file chosen, the workbook holds that file's rows, though the
// program's connection is still open on the file before. Nothing is opened for it on the
// window's thread: the connection is left as it was.
TEST_F(ListExport, AnExportReadsTheFileAtTheDatabasesPathNow) {
    Student({"A1", "Lama", "L", "", "", "", "", "", "X", "", ""});
    core::DatabasePath = path;
    ASSERT_TRUE(core::OpenConnection());
    struct Case {
        const char* name;
        bool samePlace;  // the backup put back where the database is, else another file chosen
        const char* student;
    };
    const Case cases[] = {
        {"a backup put back", true, "B1"},
        {"another file chosen", false, "C1"},
    };
    ASSERT_FALSE(Export(StudentExport(Filled())).isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    EXPECT_EQ(ReadBack(desktop.opened().back()).at(0).at(0), QVariant("A1"));
    core::ExcelConn = platform::workbook::Connection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = ts::MakeDatabase(dir.filePath(QString::fromLatin1(c.student) + QStringLiteral(".db")));
        ASSERT_TRUE(ts::OpenFile(made).Execute(
            QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (?, 'Baru')"), {QString::fromLatin1(c.student)}));
        const std::shared_ptr<db::Handle> before = core::Conn.handle();
        if (c.samePlace) {
            ASSERT_TRUE(::rename(QFile::encodeName(made).constData(), QFile::encodeName(path).constData()) == 0);
        } else {
            core::DatabasePath = made;
        }
        const size_t openedBefore = desktop.opened().size();
        ASSERT_FALSE(Export(StudentExport(Filled())).isEmpty());
        EXPECT_EQ(core::Conn.handle(), before) << "nothing opened on the window's thread";
        ASSERT_EQ(desktop.opened().size(), openedBefore + 1);
        const auto rows = ReadBack(desktop.opened().back());
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], QVariant(QString::fromLatin1(c.student)));
        core::ExcelConn = platform::workbook::Connection();
    }
}

// What the workbook holds is what one read of the statement gave: every row of a list, the titles
// alone for an empty one, and no file at all when the read fails part way, though it had rows
// in hand before the damaged stretch of the table.
TEST_F(ListExport, WritesTheRowsOfOneReadOrNoFileWhenTheReadFailsPartWay) {
    struct Case {
        const char* name;
        int students;
        bool damaged;
    };
    const Case cases[] = {
        {"small list", 3, false},
        {"empty list", 0, false},
        {"read fails part way", 300, true},
    };
    const QString unreadable = QStringLiteral("Data tidak bisa dibaca dari database, eksport dibatalkan.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path = ts::MakeDatabase(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".db")));
        core::Conn = ts::OpenFile(path);
        core::DatabasePath = path;
        Students(c.students);
        if (c.damaged) {
            core::Conn = db::Connection();
            ASSERT_NE(ts::DamageTablePage(path, QStringLiteral("MasterSiswa"), ts::DamagedPage::Leaf, 2), 0);
            core::Conn = ts::OpenFile(path);
            // The statement gives rows before it meets the damaged page.
            db::Query rows = core::Conn.Prepare(Filled().sql);
            int before = 0;
            while (rows.Next()) ++before;
            EXPECT_FALSE(rows.Error().isEmpty());
            EXPECT_GT(before, 0);
            EXPECT_LT(before, c.students);
        }
        const size_t messagesBefore = dialogs.messages().size();
        const size_t openedBefore = desktop.opened().size();

        const QString status = Export(StudentExport(Filled()));

        if (c.damaged) {
            EXPECT_TRUE(status.isEmpty());
            ASSERT_EQ(dialogs.messages().size(), messagesBefore + 1);
            EXPECT_TRUE(dialogs.messages().back().text.startsWith(
                unreadable + QStringLiteral("\r\nSebab: file database tidak bisa dibaca atau ditulis, atau rusak (")))
                << dialogs.messages().back().text.toStdString();
            EXPECT_EQ(desktop.opened().size(), openedBefore);
            EXPECT_TRUE(WrittenFiles().isEmpty());
            continue;
        }
        EXPECT_EQ(dialogs.messages().size(), messagesBefore);
        ASSERT_EQ(desktop.opened().size(), openedBefore + 1);
        QStringList titles;
        const auto rows = ReadBack(desktop.opened().back(), &titles);
        EXPECT_EQ(titles, kFields);
        ASSERT_EQ(int(rows.size()), c.students);
        for (int i = 0; i < c.students; ++i) {
            EXPECT_EQ(rows[size_t(i)][0], QVariant(QStringLiteral("S%1").arg(i + 1, 4, 10, QLatin1Char('0'))));
            EXPECT_EQ(rows[size_t(i)][6], QVariant(QStringLiteral("Jalan %1 ").arg(i + 1).repeated(8)));
        }
        for (const QString& file : WrittenFiles()) QFile::remove(QDir(desktop.folder()).filePath(file));
        core::ExcelConn = platform::workbook::Connection();
    }
}

// The rows are read before the workbook is begun and the file is let go: a desk that writes
// while the workbook is written goes through at once (its busy timeout is zero), and the
// workbook holds the list as it was when it was read. The wait cursor shows meanwhile.
TEST_F(ListExport, AnotherDeskWritesWithoutWaitingWhileTheWorkbookIsWritten) {
    Students(1200);
    db::Connection otherDesk = ts::OpenFile(path);
    ASSERT_TRUE(otherDesk.Execute(QStringLiteral("PRAGMA busy_timeout = 0")));
    int added = 0;
    const auto addStudent = [&] {
        ++added;
        return otherDesk.Execute(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (?, ?)"),
                                 {QStringLiteral("T%1").arg(added), QStringLiteral("Baru")});
    };
    {
        // A read held on the program's connection stops that desk at once: what the export
        // must not do while it writes.
        db::Query held = core::Conn.Prepare(Filled().sql);
        ASSERT_TRUE(held.Next());
        EXPECT_FALSE(addStudent());
        EXPECT_TRUE(db::IsBusyError(otherDesk.ErrorCode())) << otherDesk.LastError().toStdString();
    }

    std::vector<qint64> seen;
    std::vector<bool> wrote, waitCursor;
    const forms::ExportWritingWatch before =
        forms::SetExportWritingWatch([&](qint64 written) {
            seen.push_back(written);
            wrote.push_back(addStudent());
            const QCursor* cursor = QApplication::overrideCursor();
            waitCursor.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        });
    const QString status = Export(StudentExport(Filled()));
    forms::SetExportWritingWatch(before);

    EXPECT_EQ(seen, (std::vector<qint64>{0, 500, 1000, 1200}));
    EXPECT_EQ(wrote, std::vector<bool>(seen.size(), true)) << otherDesk.LastError().toStdString();
    EXPECT_EQ(waitCursor, std::vector<bool>(seen.size(), true));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(core::Conn.Scalar(QStringLiteral("SELECT count(*) FROM MasterSiswa")).toInt(), 1200 + int(seen.size()));
    ASSERT_FALSE(status.isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    const auto rows = ReadBack(desktop.opened().front());
    ASSERT_EQ(rows.size(), 1200u);
    EXPECT_EQ(rows.front()[0], QVariant("S0001"));
    EXPECT_EQ(rows.back()[0], QVariant("S1200"));
}

// Texts of every length the rows are held in (a length of one, two and three bytes before each
// cell), line breaks, tabs, other scripts and texts a spreadsheet would take for a formula or a
// number come back from the workbook as stored.
TEST_F(ListExport, LongAndUnusualTextsComeBackAsStored) {
    const QString texts[] = {
        QString(QStringLiteral("a")).repeated(127),
        QString(QString::fromUtf8("é")).repeated(125),  // 250 bytes
        QString(QStringLiteral("Jl. Merdeka ")).repeated(1700),  // 20,400 bytes
        QStringLiteral("Jl. Merdeka 1\r\nBandung\n40111"),
        QStringLiteral("kolom\tkedua"),
        QString::fromUtf8("Ñoño 日本 😀"),
        QStringLiteral("=1+1"),
        QStringLiteral("0123"),
        QStringLiteral("_x0041_"),
    };
    int n = 0;
    for (const QString& text : texts)
        Student({QStringLiteral("S%1").arg(++n), QStringLiteral("Siswa"), "L", "", "", "", text, text, "X", "", ""});
    ASSERT_FALSE(Export(StudentExport(Filled())).isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    const auto rows = ReadBack(desktop.opened().front());
    ASSERT_EQ(rows.size(), std::size(texts));
    for (std::size_t r = 0; r < std::size(texts); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[r][0], QVariant(QStringLiteral("S%1").arg(r + 1)));
        EXPECT_EQ(rows[r][6], QVariant(texts[r]));
        EXPECT_EQ(rows[r][7], QVariant(texts[r]));
        EXPECT_EQ(rows[r][8], QVariant("X"));
    }
}

// A text that is not UTF-8 (written by another program) would make the whole workbook
// unreadable: it is written as the list shows it, the bad byte as a replacement mark, and the
// other cells and rows as they are.
TEST_F(ListExport, ATextThatIsNotUtf8LeavesTheWorkbookReadable) {
    Student({"S1", "Ani", "P", "", "", "", "", "", "X", "", ""});
    Run(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama, Alamat) "
                       "VALUES ('S2', 'Budi', CAST(X'4A6CFF2035' AS TEXT))"));
    ASSERT_FALSE(Export(StudentExport(Filled())).isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    const auto rows = ReadBack(desktop.opened().front());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], QVariant("Ani"));
    EXPECT_EQ(rows[1][1], QVariant("Budi"));
    EXPECT_EQ(rows[1][6], QVariant(QStringLiteral("Jl") + QChar(0xFFFD) + QStringLiteral(" 5")));
}

}  // namespace
