// Every file the program writes, on a disk with too little room for it: the receipt made for the
// printer, the receipt saved in place of one, database.ini, the user's settings store and an
// exported workbook. Each says it failed, leaves nothing cut short in its folder, and the file
// that was there before is byte for byte what it was.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "core/connection.h"
#include "core/globals.h"
#include "payments/receipt_printing.h"
#include "platform/registry/registry.h"
#include "platform/workbook/writer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fixtures.h"
#include "tests/support/printers.h"
#include "tests/support/qstring_print.h"
#include "tests/support/sample_receipt.h"

using namespace testing_support;
using platform::PrintOutcome;

namespace {

// What each case sets up and looks at.
struct Place {
    QString folder;    // where the file goes; nothing else may be left in it
    QString previous;  // the file there before, kept unchanged (empty: none)
};

class FilesWritten : public ::testing::Test {
protected:
    CleanGlobals globals;
    RecordedProcess process;
    TestPrinters printers{TestPrinters::Kind::None};
    QTemporaryDir temporary;   // the temporary folder a print job is made in
    QTemporaryDir workbooks;   // where the workbook goes
    QTemporaryDir settings;    // where the settings store lives
    QByteArray temporaryBefore = qgetenv("TMPDIR");

    FilesWritten() { qputenv("TMPDIR", temporary.path().toUtf8()); }
    ~FilesWritten() override {
        if (temporaryBefore.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporaryBefore);
    }
};

TEST_F(FilesWritten, WithTooLittleRoomEachFileSaysItFailedLeavesNothingCutAndKeepsTheOldOne) {
    struct Case {
        const char* name;
        rlim_t room;  // bytes a file may reach: well below what the file needs
        std::function<Place()> prepare;
        std::function<bool()> write;  // whether the program says the file is written
    };
    platform::FileRegistryStore store(QDir(settings.path()).filePath(QStringLiteral("current-user.json")));
    const QString intl = QString::fromLatin1(platform::kInternationalKey);
    const Case cases[] = {
        {"the receipt made for the printer", 4096,
         [&] {
             printers.setDefault(TestPrinters::ReadyPrinter());
             return Place{temporary.path(), {}};
         },
         [&] {
             const PrintOutcome outcome = payments::PrintReceipt(SampleReceipt(), 8).result();
             EXPECT_EQ(outcome.kind, PrintOutcome::Kind::NotMade);
             EXPECT_EQ(printers.jobs(), 0) << "nothing handed to the printer";
             return outcome.kind != PrintOutcome::Kind::NotMade;
         }},
        {"the receipt saved in place of a printer, beside one of the same moment", 4096,
         [&] {
             printers.setDefault({});
             const QString earlier = QDir(printers.documentsFolder())
                                         .filePath(QStringLiteral("Struk Pembayaran 2024017 2026-08-03 091542.pdf"));
             EXPECT_TRUE(MakeFile(earlier, "%PDF-1.4 the receipt printed a moment ago\n%%EOF\n"));
             return Place{printers.documentsFolder(), earlier};
         },
         [&] {
             const PrintOutcome outcome = payments::PrintReceipt(SampleReceipt(), 8).result();
             EXPECT_EQ(outcome.kind, PrintOutcome::Kind::PdfFailed);
             EXPECT_TRUE(printers.opened().isEmpty());
             return outcome.kind == PrintOutcome::Kind::SavedAsPdf;
         }},
        {"database.ini", 64,
         [&] {
             process.writeFile(QStringLiteral("database.ini"), "/data/lama.db\r\n");
             core::DatabasePath = QStringLiteral("/data/") + QString(200, QLatin1Char('x')) +
                                  QStringLiteral(".db");
             return Place{process.folder(), process.file(QStringLiteral("database.ini"))};
         },
         [&] {
             QString why;
             const bool saved = core::SaveDatabaseLocation(&why);
             EXPECT_EQ(why, QStringLiteral("disk penuh, kosongkan sebagian isi disk lalu ulangi (File too large)"))
                 << "a file-size limit is a full disk, the system's words after";
             return saved;
         }},
        {"the user's settings store", 256,
         [&] {
             EXPECT_TRUE(store.WriteString(intl, QStringLiteral("sDate"), QStringLiteral("/")));
             return Place{settings.path(), store.filePath()};
         },
         [&] {
             const bool stored =
                 store.WriteString(intl, QStringLiteral("sLongDate"), QString(2000, QLatin1Char('d')));
             EXPECT_EQ(store.ReadString(intl, QStringLiteral("sDate")), QStringLiteral("/"));
             EXPECT_EQ(store.ReadString(intl, QStringLiteral("sLongDate")), std::nullopt);
             return stored;
         }},
        {"an exported workbook", 16 * 1024,
         [&] { return Place{workbooks.path(), {}}; },
         [&] {
             platform::workbook::TextSheetWriter writer(
                 QDir(workbooks.path()).filePath(QStringLiteral("Daftar Siswa.xlsx")),
                 QStringLiteral("Siswa"));
             writer.WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama")});
             for (int row = 1; row <= 3000; ++row)
                 writer.WriteRow(QStringList{QString::number(row), QStringLiteral("Siswa nomor %1").arg(row)});
             return writer.Finish();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Place place = c.prepare();
        const QByteArray previous = place.previous.isEmpty() ? QByteArray() : FileBytes(place.previous);
        if (!place.previous.isEmpty()) {
            ASSERT_FALSE(previous.isEmpty());
        }
        const QStringList before = FolderEntries(place.folder);
        bool saidWritten = true;
        {
            FileSizeLimit tooLittleRoom(c.room);
            saidWritten = c.write();
        }
        EXPECT_FALSE(saidWritten);
        EXPECT_EQ(FolderEntries(place.folder), before) << "nothing cut short is left beside the old files";
        if (!place.previous.isEmpty()) {
            EXPECT_EQ(FileBytes(place.previous), previous);
        }
    }
}

}  // namespace
