// A workbook the program makes for the user outside a list (the import's template) takes the same
// road as an export: written whole under a name of its own in the documents folder, what a killed
// writer left there removed, and a message at once that says why when it cannot be written or
// where it is once the desktop answers that no program opens it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <functional>

#include "forms/new_workbook.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/writer.h"
#include "tests/support/fixtures.h"

namespace {

namespace ts = testing_support;

class NewWorkbook : public ::testing::Test {
public:
    NewWorkbook() : clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))) {}

    // The template of two fields, as the import window writes it.
    QString WriteTemplate() {
        const QString path = forms::NewWorkbookPath(QStringLiteral("Template Siswa"));
        platform::workbook::TextSheetWriter writer(path, QStringLiteral("Sheet1"));
        writer.WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama")});
        return forms::FinishAndOpenWorkbook(writer, path, QStringLiteral("Buat Tempate"));
    }
    QStringList Everything() const { return Everything(desktop.folder()); }
    static QStringList Everything(const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    ts::RecordedDialogs dialogs;
    ts::RecordedDesktop desktop;
    ts::FixedClock clock;
};

TEST_F(NewWorkbook, TheTemplateIsWholeUnderItsNameOrNotThereAndAMessageSaysWhyAtOnce) {
    const QString name = QStringLiteral("Template Siswa 2024-03-15 14.05.09.xlsx");
    struct Case {
        const char* name;
        std::function<void(NewWorkbook&)> setUp;
        bool written;
        bool opened;
        QString message;  // the one message shown, or none
    };
    const Case cases[] = {
        {"opened", [](NewWorkbook&) {}, true, true, QString()},
        {"a killed export's leftovers are removed",
         [](NewWorkbook& t) {
             // As a writer killed while saving leaves its folder: its own, the sign that it took
             // the folder's lock, the workbook cut short.
             const QDir left(QDir(t.desktop.folder()).filePath(QStringLiteral(".workbook-unfinished-Ab12Cd")));
             ASSERT_TRUE(left.mkpath(QStringLiteral(".")));
             ASSERT_TRUE(QFile::setPermissions(left.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
             QFile lockTaken(left.filePath(QStringLiteral("lock-taken")));
             ASSERT_TRUE(lockTaken.open(QIODevice::WriteOnly));
             QFile partial(left.filePath(QStringLiteral("workbook.xlsx")));
             ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
             partial.write(QByteArray(4096, 'x'));
         },
         true, true, QString()},
        {"no program for workbooks", [](NewWorkbook& t) { t.desktop.failOpening(); }, true, false,
         QStringLiteral("Tidak ada program untuk membuka file Excel ini. File tersimpan di:\r\n%1")},
        {"documents folder not there",
         [](NewWorkbook& t) { t.desktop.useFolder(QDir(t.desktop.folder()).filePath(QStringLiteral("hilang"))); },
         false, false,
         QStringLiteral("File Excel tidak bisa dibuat di:\r\n%1\r\nSebab: folder ini tidak bisa ditulis "
                        "(No such file or directory)")},
        {"documents folder with too long a path",
         [](NewWorkbook& t) {
             // Long enough for the workbook's name, too long for the files it is made of.
             QString deep = t.desktop.folder();
             while (deep.size() < PATH_MAX - 42) {
                 const QString part(std::min<qsizetype>(200, PATH_MAX - 42 - deep.size() - 1), QLatin1Char('d'));
                 ASSERT_TRUE(QDir(deep).mkdir(part));
                 deep = QDir(deep).filePath(part);
             }
             t.desktop.useFolder(deep);
         },
         false, false,
         QStringLiteral("File Excel tidak bisa dibuat di:\r\n%1\r\nSebab: alamat folder ini terlalu panjang, "
                        "pakai folder dengan alamat yang lebih pendek (File name too long)")},
        {"no documents folder", [](NewWorkbook& t) { t.desktop.useFolder(QString()); }, false, false,
         QStringLiteral("File Excel tidak bisa dibuat, folder dokumen pengguna tidak ditemukan   ")},
    };
    const QString home = desktop.folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.useFolder(home);
        for (const QString& file : Everything()) {
            QFile::remove(QDir(home).filePath(file));
            QDir(QDir(home).filePath(file)).removeRecursively();
        }
        c.setUp(*this);
        const QString folder = desktop.folder();
        const QStringList homeBefore = Everything(home);
        const QString path = QDir(folder).filePath(name);
        const std::size_t messagesBefore = dialogs.messages().size();
        const std::size_t openedBefore = desktop.opened().size();

        const QString status = WriteTemplate();
        desktop.answered();

        const std::size_t shown = dialogs.messages().size() - messagesBefore;
        ASSERT_EQ(shown, c.message.isEmpty() ? 0u : 1u);
        if (shown) {
            EXPECT_EQ(dialogs.messages().back().text,
                      c.message.contains(QLatin1String("%1")) ? c.message.arg(QDir::toNativeSeparators(path)) : c.message);
            EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Buat Tempate"));
        }
        desktop.useFolder(home);
        if (!c.written) {
            EXPECT_TRUE(status.isEmpty());
            EXPECT_EQ(Everything(home), homeBefore);
            if (!folder.isEmpty()) {
                EXPECT_TRUE(Everything(folder).isEmpty()) << Everything(folder).join(' ').toStdString();
            }
            EXPECT_EQ(desktop.opened().size(), openedBefore);
            continue;
        }
        EXPECT_EQ(Everything(), QStringList{name});
        EXPECT_EQ(desktop.opened().size(), openedBefore + 1);
        EXPECT_EQ(status, QStringLiteral("File tersimpan di ") + QDir::toNativeSeparators(path));
        const platform::workbook::ReadResult read = platform::workbook::ReadWorkbook(path);
        ASSERT_TRUE(read.workbook) << read.message.toStdString();
        ASSERT_EQ(read.workbook->sheets.at(0).rows.size(), 1u);
        EXPECT_EQ(read.workbook->sheets[0].rows[0].at(1), QVariant(QStringLiteral("Nama")));
    }
}

// The desktop's answer reaches the window through what the window owns, made ready before the
// desktop is asked. A desktop that answers at once, round after round, with the window kept or
// closed straight after the file is handed over, never brings the program down (a continuation
// attached once the desktop had been asked did, now and then); a kept window hears each answer
// once, a closed one none.
TEST_F(NewWorkbook, AnAnswerGivenAtOnceReachesAKeptWindowOnceAndAClosedOneNever) {
    desktop.failOpening();
    constexpr int kRounds = 20000;
    QWidget kept;
    int heardByKept = 0;
    int heardByClosed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const bool closed = round % 2 == 1;
        QWidget* window = closed ? new QWidget : &kept;
        forms::OpenWorkbook(QStringLiteral("/tmp/Siswa.xlsx"), window,
                            [&, closed](const QString&) { ++(closed ? heardByClosed : heardByKept); });
        if (closed) delete window;
        if (round % 64 == 0) QCoreApplication::processEvents();
    }
    desktop.answered();
    EXPECT_EQ(heardByKept, kRounds / 2);
    EXPECT_EQ(heardByClosed, 0);
    EXPECT_EQ(desktop.opened().size(), kRounds);
}

}  // namespace
