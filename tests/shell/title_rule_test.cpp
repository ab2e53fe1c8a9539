// The title rule the main window's caption and the home screen's title share.

#include "shell/title_rule.h"

#include "tests/shell/shell_fixture.h"

namespace {

using shell_testing::ShellTest;

// Blanks around the field are trimmed, a quoted field keeps its commas and loses its quotes, and
// an empty first line gives an empty field even when a later line has text.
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
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::FirstFieldOfFirstLine(QString::fromUtf8(c.content)), QString::fromUtf8(c.field))
            << c.content;
}

class TitleRuleTest : public ShellTest {
protected:
    // ApplyTitleRule reads the TitleBar row through core::Conn, so each test starts with the
    // connection open; the last test closes it.
    void SetUp() override {
        PrepareDatabase();
        core::OpenConnection();
    }
    void SetTitleBar(const QVariant& value) {
        // Run writes to the file directly, so a null QVariant stores SQL NULL in Nilai01.
        Run(QStringLiteral("UPDATE Pengaturan SET Nilai01 = ? WHERE Jenis = 'TitleBar'"), {value});
    }
};

// The stored text comes back untrimmed, blanks included, and judul.ini is not consulted.
TEST_F(TitleRuleTest, ALongEnoughSettingIsTakenAsStored) {
    SetTitleBar(QStringLiteral(" SMK Jaya "));
    WriteProgramFile(QStringLiteral("judul.ini"), QStringLiteral("Dari File"));
    EXPECT_EQ(shell::ApplyTitleRule(QStringLiteral("-")), QStringLiteral(" SMK Jaya "));
}

// "  abc  " counts as too short, so the title comes from judul.ini's first field with its line end
// dropped.
TEST_F(TitleRuleTest, AShortSettingHandsOverToTheTitleFile) {
    SetTitleBar(QStringLiteral("  abc  "));
    WriteProgramFile(QStringLiteral("judul.ini"), QStringLiteral("SMA Harapan Bangsa, Bandung\r\n"));
    EXPECT_EQ(shell::ApplyTitleRule(QStringLiteral("SOFTWARE")), QStringLiteral("SMA Harapan Bangsa"));
}

TEST_F(TitleRuleTest, AnEmptySettingWithoutATitleFileGivesTheDefaultTitle) {
    // An empty string and a NULL are treated alike.
    for (const QVariant& value : {QVariant(QString()), QVariant()}) {
        SetTitleBar(value);
        EXPECT_EQ(shell::ApplyTitleRule(QStringLiteral("SOFTWARE")), core::AppTitle);
    }
    // A title file whose first line is only blanks gives no field, so the default title still
    // wins.
    WriteProgramFile(QStringLiteral("judul.ini"), QStringLiteral("   \r\nNext"));
    EXPECT_EQ(shell::ApplyTitleRule(QStringLiteral("SOFTWARE")), core::AppTitle);
}

TEST_F(TitleRuleTest, WithoutTheSettingsRowTheTextStaysAndTheFileIsNotRead) {
    Run(QStringLiteral("DELETE FROM Pengaturan WHERE Jenis = 'TitleBar'"));
    WriteProgramFile(QStringLiteral("judul.ini"), QStringLiteral("Dari File"));
    EXPECT_EQ(shell::ApplyTitleRule(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE"));
    // A caption too short to be a title becomes the default one first.
    EXPECT_EQ(shell::ApplyTitleRule(QStringLiteral("-")), core::AppTitle);
}

TEST_F(TitleRuleTest, WithoutAConnectionTheTextStays) {
    // A default Connection is one that is not open.
    core::Conn = db::Connection();
    EXPECT_EQ(shell::ApplyTitleRule(QStringLiteral("SOFTWARE")), QStringLiteral("SOFTWARE"));
}

}  // namespace
