// The current user's settings store, the locale look-ups and the applet hook.

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/registry/registry.h"
#include "tests/support/fixtures.h"

// Lets gtest print a QString as quoted UTF-8 text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::FileRegistryStore;

// Keys are paths joined with backslashes. The tests make a sub-key by appending "\\Geo".
const QString kIntl = QStringLiteral("Control Panel\\International");

// Gives an empty array when the file cannot be opened, so a missing file compares as empty
// content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Swaps the process-wide registry store for a file store in a fresh temporary folder. TearDown
// puts the previous store back and clears the applet hook, so no test reaches another's store or
// hook.
class StoreOnFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The config folders do not exist yet. The tests' first writes succeed, so the store makes
        // its folders when it writes.
        path_ = dir_.filePath(QStringLiteral("config/tarvelo/current-user.json"));
        // SetRegistryStore hands back the store it replaces, kept here for TearDown.
        previous_ = platform::SetRegistryStore(std::make_unique<FileRegistryStore>(path_));
    }
    void TearDown() override {
        platform::SetRegistryStore(std::move(previous_));
        // An empty hook is installed so that a hook set by the applet test does not outlive it.
        platform::SetAppletHook({});
    }
    // An ASSERT in a helper returns only from the helper. The calling test goes on after a failed
    // write.
    void setLocale(const char* lcid) {
        ASSERT_TRUE(platform::Registry().WriteString(kIntl, QStringLiteral("Locale"),
                                                     QString::fromLatin1(lcid)));
    }
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<platform::RegistryStore> previous_;
};

// Key and value names match regardless of case. A rewrite under another case replaces the value
// but keeps the first spelling. An empty string is a stored value, not an absent one, and a
// sub-key is no value of its parent.
TEST_F(StoreOnFile, KeepsValuesUnderKeysAndNamesWithoutRegardToCase) {
    // The cast holds only because SetUp installed a FileRegistryStore.
    FileRegistryStore& store = static_cast<FileRegistryStore&>(platform::Registry());
    EXPECT_FALSE(store.ReadString(kIntl, QStringLiteral("sDate")));
    ASSERT_TRUE(store.WriteString(kIntl, QStringLiteral("sDate"), QStringLiteral("/")));
    ASSERT_TRUE(store.WriteString(kIntl + QStringLiteral("\\Geo"), QStringLiteral("Nation"),
                                  QStringLiteral("244")));
    ASSERT_TRUE(store.WriteString(QStringLiteral("control panel\\INTERNATIONAL"),
                                  QStringLiteral("SDATE"), QStringLiteral("-")));
    ASSERT_TRUE(store.WriteString(kIntl, QStringLiteral("sPositiveSign"), QString()));

    // A second store on the same file sees what the first wrote.
    FileRegistryStore again(path_);
    // Written as "SDATE" under an upper-case key, read back as "sdate": the last write, "-", is
    // what the second store finds.
    EXPECT_EQ(again.ReadString(kIntl, QStringLiteral("sdate")), QStringLiteral("-"));
    EXPECT_EQ(again.ReadString(kIntl + QStringLiteral("\\geo"), QStringLiteral("nation")),
              QStringLiteral("244"));
    // The empty value comes back present and empty, not as nullopt.
    EXPECT_EQ(again.ReadString(kIntl, QStringLiteral("sPositiveSign")), QString(""));
    // Geo exists only as a sub-key, so as a value name under its parent it answers nothing.
    EXPECT_FALSE(again.ReadString(kIntl, QStringLiteral("Geo")));
    // The first spelling stays; the case-blind rewrite did not add a second entry.
    const QByteArray content = contentOf(path_);
    EXPECT_TRUE(content.contains("\"sDate\"")) << content.toStdString();
    EXPECT_FALSE(content.contains("SDATE")) << content.toStdString();
}

// A file of another format under the store's name makes reads answer nothing and writes fail. Its
// bytes are left exactly as they were.
TEST_F(StoreOnFile, AFileThatIsNotAStoreIsNeverOverwritten) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[International]\nsDate=/\n");
    file.close();
    EXPECT_FALSE(platform::Registry().WriteString(kIntl, QStringLiteral("sDate"), QStringLiteral("-")));
    EXPECT_FALSE(platform::Registry().ReadString(kIntl, QStringLiteral("sDate")));
    EXPECT_EQ(contentOf(path_), QByteArray("[International]\nsDate=/\n"));
}

// What may lie under the store's name instead of a store: each counts as unreadable at once
// (a FIFO would wait for a writer for good, /dev/zero never ends, a big file would be read whole),
// answers no value and is never written over.
TEST_F(StoreOnFile, AFifoADeviceOrAFileTooLargeCountsAsUnreadable) {
    enum class Kind { Fifo, LinkToZero, JustTooLarge, LargestReadable };
    const struct Case {
        const char* name;
        Kind kind;
    } cases[] = {
        {"a FIFO", Kind::Fifo},
        {"a link to /dev/zero", Kind::LinkToZero},
        {"64 KB and one byte", Kind::JustTooLarge},
        {"64 KB", Kind::LargestReadable},
    };
    // A valid store holding sDate under kIntl. Spaces pad it to each size, so size alone decides
    // whether it is read.
    const QByteArray store = "{\"Control Panel\\\\International\": {\"sDate\": \"/\"}}";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, numbered by its enum value, so no case meets another's
        // file.
        const QString path = dir_.filePath(QStringLiteral("store-%1.json").arg(int(c.kind)));
        switch (c.kind) {
            case Kind::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
            case Kind::LinkToZero: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); break;
            case Kind::JustTooLarge:
            case Kind::LargestReadable: {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // The bool adds one byte for JustTooLarge, making kMaxStoreBytes + 1.
                // LargestReadable is exactly kMaxStoreBytes, with size - store.size() spaces after
                // the store.
                const qint64 size = FileRegistryStore::kMaxStoreBytes + (c.kind == Kind::JustTooLarge);
                file.write(store + QByteArray(size - store.size(), ' '));
            }
        }
        FileRegistryStore onFile(path);
        const bool readable = c.kind == Kind::LargestReadable;
        // Only the file at exactly the limit is read and gives sDate.
        EXPECT_EQ(onFile.ReadString(kIntl, QStringLiteral("sDate")),
                  readable ? std::optional<QString>(QStringLiteral("/")) : std::nullopt);
        // A write succeeds only where the read did. Each of the other three is refused without
        // touching the file.
        EXPECT_EQ(onFile.WriteString(kIntl, QStringLiteral("sTime"), QStringLiteral(":")), readable)
            << "an unreadable store is never written over";
        const QFileInfo info(path);
        // What lies under the name is unchanged: the FIFO is not made a plain file, the link still
        // points to /dev/zero, and the large file keeps its size.
        switch (c.kind) {
            case Kind::Fifo: EXPECT_FALSE(info.isFile()); break;
            case Kind::LinkToZero: EXPECT_EQ(info.symLinkTarget(), QStringLiteral("/dev/zero")); break;
            case Kind::JustTooLarge: EXPECT_EQ(info.size(), FileRegistryStore::kMaxStoreBytes + 1); break;
            case Kind::LargestReadable: break;
        }
    }
}

// The login reads a dozen values; the file is read for the first of them only, and a write
// keeps what the reads answer true.
TEST_F(StoreOnFile, TheFileIsReadOnceAndWritesKeepTheValuesTrue) {
    // The first read loads the file and fills the store's copy of its values.
    setLocale("00000421");
    ASSERT_EQ(platform::Registry().ReadString(kIntl, QStringLiteral("Locale")), QStringLiteral("00000421"));
    // Whatever is put under the name now is not read again: not even a FIFO holds a read.
    ASSERT_TRUE(QFile::remove(path_));
    // If the store opened the file again, a read would wait on this FIFO for a writer. The twelve
    // reads finishing shows they come from the copy loaded once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(platform::Registry().ReadString(kIntl, QStringLiteral("locale")), QStringLiteral("00000421"));
    // The FIFO goes before the write so that the write makes a plain file again.
    ASSERT_TRUE(QFile::remove(path_));

    // The write saves every value the store holds, not only the new one. A fresh store on the file
    // then sees both Locale and sDate.
    ASSERT_TRUE(platform::Registry().WriteString(kIntl, QStringLiteral("sDate"), QStringLiteral("/")));
    EXPECT_EQ(platform::Registry().ReadString(kIntl, QStringLiteral("sDate")), QStringLiteral("/"));
    FileRegistryStore again(path_);
    EXPECT_EQ(again.ReadString(kIntl, QStringLiteral("Locale")), QStringLiteral("00000421"));
    EXPECT_EQ(again.ReadString(kIntl, QStringLiteral("sDate")), QStringLiteral("/"));

    // A write that would make the file too large to be read at the next start is refused, and
    // the values stay as they were.
    EXPECT_FALSE(platform::Registry().WriteString(
        kIntl, QStringLiteral("sLong"), QString(int(FileRegistryStore::kMaxStoreBytes), QLatin1Char('x'))));
    EXPECT_FALSE(platform::Registry().ReadString(kIntl, QStringLiteral("sLong")));
    EXPECT_FALSE(FileRegistryStore(path_).ReadString(kIntl, QStringLiteral("sLong")));
}

// The store's path lies under a plain file, so its folder cannot be made. Every write fails, and a
// failed write leaves nothing for a read to find.
TEST_F(StoreOnFile, AStoreThatCannotBeWrittenRefusesEachWriteQuietly) {
    // The store's folder would have to be made inside a plain file.
    const QString blocker = dir_.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FileRegistryStore store(blocker + QStringLiteral("/current-user.json"));
    EXPECT_FALSE(store.WriteString(kIntl, QStringLiteral("sDate"), QStringLiteral("/")));
    EXPECT_FALSE(store.WriteString(kIntl, QStringLiteral("sTime"), QStringLiteral(":")));
    EXPECT_FALSE(store.ReadString(kIntl, QStringLiteral("sDate")));
}

// The country is taken from the stored Locale value. The four-digit "0409" gives the same answer
// as "00000409".
TEST_F(StoreOnFile, TheCountryComesFromTheStoredLocale) {
    struct Case {
        const char* lcid;
        const char* country;
    };
    const Case cases[] = {
        {"00000409", "United States"},
        {"00000421", "Indonesia"},
        {"00000809", "United Kingdom"},
        {"0409", "United States"},
    };
    for (const Case& c : cases) {
        setLocale(c.lcid);
        // For each stored locale, the item asked for by 0x1002 is expected to be that country's
        // English name.
        EXPECT_EQ(platform::LocaleInfo(0x1002), QString::fromLatin1(c.country)) << c.lcid;
    }
    setLocale("00000421");
    EXPECT_EQ(platform::LocaleInfo(0x1001), QStringLiteral("Indonesian"));
    // An item outside those handled answers an empty string.
    EXPECT_EQ(platform::LocaleInfo(0x0014), QString()) << "items the program never asks for";
}

// The fallback's empty answer can only be checked where the machine's own locale is C or has no
// territory. Elsewhere the test skips.
TEST_F(StoreOnFile, AnUnknownStoredLocaleFallsBackToTheMachine) {
    setLocale("0000FFFF");
    const QLocale system = QLocale::system();
    if (system.language() != QLocale::C && system.territory() != QLocale::AnyTerritory)
        GTEST_SKIP() << "the machine's locale is readable here";
    EXPECT_FALSE(platform::UserLocale());
    EXPECT_EQ(platform::LocaleInfo(0x1002), QString());
}

// Month names are read only in the stored locale's language. English names fail under 00000421,
// "Januari" fails under 00000409, and "March" fails under 00000407.
TEST_F(StoreOnFile, DatesAreReadWithTheMonthNamesOfTheUsersLanguage) {
    struct Case {
        const char* lcid;
        const char* text;
        bool converts;
    };
    const Case cases[] = {
        {"00000409", "01 January 2010", true},
        {"00000409", "01 December 2010", true},
        {"00000809", "01 March 2010", true},
        {"00000421", "01 January 2010", false},
        {"00000421", "01 Januari 2010", true},
        {"00000407", "01 March 2010", false},
        {"00000409", "01 Januari 2010", false},
    };
    for (const Case& c : cases) {
        setLocale(c.lcid);
        std::optional<QDate> date = platform::RegionalDateFromText(QString::fromLatin1(c.text));
        EXPECT_EQ(date.has_value(), c.converts) << c.lcid << " " << c.text;
        if (date) {
            // Only the year is checked for a date that converts.
            EXPECT_EQ(date->year(), 2010) << c.text;
        }
    }
}

// With nothing configured, no program starts. With a program set, only applet 16 starts it, and an
// installed hook replaces the start.
TEST_F(StoreOnFile, TheRegionalAppletStartsOnlyAConfiguredProgram) {
    testing_support::RecordedProcess process;
    platform::OpenControlPanelApplet(16);
    EXPECT_TRUE(process.started().empty()) << "nothing is configured";

    ASSERT_TRUE(platform::Registry().WriteString(QStringLiteral("Software\\Tarvelo"),
                                                 QStringLiteral("RegionalSettingsProgram"),
                                                 QStringLiteral("gnome-control-center region")));
    platform::OpenControlPanelApplet(5);
    EXPECT_TRUE(process.started().empty()) << "only the regional options have a program";
    platform::OpenControlPanelApplet(16);
    ASSERT_EQ(process.started().size(), 1u);
    // The configured text is split at the space into the program and one argument.
    EXPECT_EQ(process.started()[0].program, QStringLiteral("gnome-control-center"));
    EXPECT_EQ(process.started()[0].arguments, QStringList({"region"}));

    // A hook takes the place of the default while it is installed.
    std::vector<qint32> hooked;
    platform::SetAppletHook([&](qint32 applet) { hooked.push_back(applet); });
    platform::OpenControlPanelApplet(16);
    EXPECT_EQ(hooked, std::vector<qint32>({16}));
    // The count stays at one: while the hook is installed, it is called and no process is started.
    EXPECT_EQ(process.started().size(), 1u);
}

}  // namespace
