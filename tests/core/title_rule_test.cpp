// The title rule the main window's caption and the home screen's title share.

#include "core/title_rule.h"


#include "tests/core/program_database.h"
#include "tests/support/held_clock.h"

namespace {

using core_testing::ProgramDatabaseTest;

TEST(FirstFieldOfFirstLine, TakesTheFieldBeforeTheFirstCommaOfTheFirstLine) {
    struct Case {
        const char* content;
        const char* field;
    };
    const Case cases[] = {
        {"SMA Harapan Bangsa, Bandung\r\nsecond line", "SMA Harapan Bangsa"},
        {"   Sekolah Kita   ", "Sekolah Kita"},
        {"\"Yayasan A, B dan C\", Jakarta", "Yayasan A, B dan C"},
        {"\r\nSecond line only", ""},
        {"   \n", ""},
        {"", ""},
        {",after comma", ""},
        {" \tSekolah Kita\t ", "\tSekolah Kita\t"},  // blanks are trimmed, tabs kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::FirstFieldOfFirstLine(QString::fromUtf8(c.content)), QString::fromUtf8(c.field))
            << c.content;
}

class TitleRuleTest : public ProgramDatabaseTest {
protected:
    void SetTitleBar(const QVariant& value) {
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"), {value});
    }
};

TEST_F(TitleRuleTest, ASettingOfFiveCharactersBesideTheBlanksIsTakenAsStored) {
    process.writeFile(QStringLiteral("judul.ini"), QByteArray("Dari File"));
    struct Case {
        const char* stored;
        const char* title;
    } cases[] = {
        {" SMK Jaya ", " SMK Jaya "},
        {"  abcd  ", "Dari File"},
        {"\tabc\t", "\tabc\t"},  // only blanks are not counted
    };
    for (const Case& c : cases) {
        SetTitleBar(QString::fromLatin1(c.stored));
        EXPECT_EQ(core::ReadTitle(QStringLiteral("-")).title, QString::fromLatin1(c.title)) << c.stored;
    }
}

TEST_F(TitleRuleTest, AShortSettingHandsOverToTheTitleFile) {
    SetTitleBar(QStringLiteral("  abc  "));
    process.writeFile(QStringLiteral("judul.ini"), QByteArray("SMA Harapan Bangsa, Bandung\r\n"));
    EXPECT_EQ(core::ReadTitle(QStringLiteral("SOFTWARE")).title, QStringLiteral("SMA Harapan Bangsa"));
}

TEST_F(TitleRuleTest, AnEmptySettingWithoutATitleFileGivesTheDefaultTitle) {
    for (const QVariant& value : {QVariant(QString()), QVariant()}) {
        SetTitleBar(value);
        EXPECT_EQ(core::ReadTitle(QStringLiteral("SOFTWARE")).title, core::AppTitle);
    }
    process.writeFile(QStringLiteral("judul.ini"), QByteArray("   \r\nNext"));
    EXPECT_EQ(core::ReadTitle(QStringLiteral("SOFTWARE")).title, core::AppTitle);
}

TEST_F(TitleRuleTest, WithoutTheSettingsRowTheTextStaysAndTheFileIsNotRead) {
    Run(QStringLiteral("DELETE FROM Pengaturan WHERE Jenis = 'TitleBar'"));
    process.writeFile(QStringLiteral("judul.ini"), QByteArray("Dari File"));
    EXPECT_EQ(core::ReadTitle(QStringLiteral("SOFTWARE")).title, QStringLiteral("SOFTWARE"));
    // A caption too short to be a title becomes the default one first.
    EXPECT_EQ(core::ReadTitle(QStringLiteral("-")).title, core::AppTitle);
}

TEST_F(TitleRuleTest, WithoutAConnectionTheTextStays) {
    core::Conn = db::Connection();
    EXPECT_EQ(core::ReadTitle(QStringLiteral("SOFTWARE")).title, QStringLiteral("SOFTWARE"));
}

// A file another program holds past the busy timeout: the read waits only a moment, the title
// stays as it stands (a caption too short to be one still becomes the default title, as it does
// whatever the file holds), no title file is read, and the cause is given; freed, it reads.
TEST_F(TitleRuleTest, AHeldFileLeavesTheTitleAsItStandsAndSaysWhy) {
    testing_support::HeldClock clock;
    SetTitleBar(QStringLiteral("SMA Harapan Bangsa"));
    process.writeFile(QStringLiteral("judul.ini"), QByteArray("Dari File"));
    db::Connection otherProgram = testing_support::OpenFile(databasePath);
    ASSERT_TRUE(otherProgram.Execute(QStringLiteral("BEGIN EXCLUSIVE")));
    struct Case {
        const char* current;
        const char* stays;
    } cases[] = {{"SMK Lama", "SMK Lama"}, {"SOFTWARE", "SOFTWARE"}, {"-", "TARVELO (BOLVE)"}};
    core::AppTitle = QStringLiteral("TARVELO (BOLVE)");
    // The first read waits its moment; those right after it (the caption, the home screen's
    // title) would find the file held too and do not wait again.
    const int waited = clock.MomentsWaited();
    for (const Case& c : cases) {
        const core::TitleReading read = core::ReadTitle(QString::fromLatin1(c.current));
        EXPECT_EQ(clock.MomentsWaited(), waited + 1) << c.current;
        EXPECT_EQ(read.title, QString::fromLatin1(c.stays));
        ASSERT_TRUE(read.unread.has_value()) << c.current;
        EXPECT_TRUE(read.unread->Busy());
        EXPECT_EQ(core::TitleUnreadText(*read.unread),
                  QStringLiteral("Judul belum bisa dibaca, dibaca lagi otomatis sebentar lagi. "
                                 "Sebab: database sedang dipakai komputer atau program lain, "
                                 "ulangi sebentar lagi (database is locked)"));
    }
    otherProgram = db::Connection();
    const core::TitleReading read = core::ReadTitle(QStringLiteral("SMK Lama"));
    EXPECT_EQ(read.title, QStringLiteral("SMA Harapan Bangsa"));
    EXPECT_FALSE(read.unread.has_value());
}

}  // namespace
