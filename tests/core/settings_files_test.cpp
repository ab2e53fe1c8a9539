// The small files beside the program, database.ini and judul.ini, are read only when they are
// regular files of a size a real one has. Anything else under their names (a FIFO no one writes
// into, a link to an endless device, a file of a hundred megabytes) reads as a missing file: the
// program goes on at once, as it does without the file.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/connection.h"
#include "core/globals.h"
#include "core/text_items.h"
#include "core/title_rule.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"

namespace {

namespace ts = testing_support;

// Puts something under `name` in the program's folder; nothing for "missing".
enum class Kind { Missing, Regular, LargestRegular, JustTooLarge, Fifo, DevZeroLink, HundredMegabytes, Folder };

void place(const ts::RecordedProcess& process, const QString& name, Kind kind, const QByteArray& content) {
    const QString path = process.file(name);
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
        case Kind::Missing: return;
        case Kind::Regular: process.writeFile(name, content); return;
        case Kind::LargestRegular:
        case Kind::JustTooLarge: {
            QByteArray padded = content;
            padded.append(core::kMaxSettingsFileBytes - content.size() + (kind == Kind::JustTooLarge), ' ');
            process.writeFile(name, padded);
            return;
        }
        case Kind::Fifo: ASSERT_EQ(::mkfifo(native.constData(), 0600), 0); return;
        case Kind::DevZeroLink: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); return;
        case Kind::HundredMegabytes: {
            process.writeFile(name, content);
            QFile file(path);
            ASSERT_TRUE(file.resize(qint64(100) << 20));  // sparse: no time, no room
            return;
        }
        case Kind::Folder: ASSERT_TRUE(QDir().mkpath(path)); return;
    }
}

struct Case {
    const char* name;
    Kind kind;
    bool read;  // taken as a settings file; else as no file at all
};
const Case kCases[] = {
    {"missing", Kind::Missing, false},
    {"an ordinary file", Kind::Regular, true},
    {"64 KB", Kind::LargestRegular, true},
    {"64 KB and one byte", Kind::JustTooLarge, false},
    {"a FIFO", Kind::Fifo, false},
    {"a link to /dev/zero", Kind::DevZeroLink, false},
    {"100 MB", Kind::HundredMegabytes, false},
    {"a folder", Kind::Folder, false},
};

TEST(SettingsFiles, DatabaseIniIsReadOnlyWhenARegularFileOfASizeARealOneHas) {
    ts::CleanGlobals globals;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts::RecordedProcess process;
        place(process, QString::fromLatin1(core::kDatabaseIniName), c.kind, "/data/sekolah.db\r\n");
        core::DatabasePath = QStringLiteral("/kept.db");
        core::LoadDatabaseLocation();
        EXPECT_EQ(core::DatabasePath, c.read ? QStringLiteral("/data/sekolah.db") : QStringLiteral("/kept.db"));
    }
}

TEST(SettingsFiles, JudulIniIsReadOnlyWhenARegularFileOfASizeARealOneHas) {
    ts::CleanGlobals globals;
    core::AppTitle = QStringLiteral("SOFTWARE");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts::RecordedProcess process;
        place(process, QString::fromLatin1(core::kTitleFileName), c.kind, "SMA Harapan, Bandung\r\n");
        EXPECT_EQ(core::TitleFromTitleFile(), c.read ? QStringLiteral("SMA Harapan") : core::AppTitle);
    }
}

}  // namespace
