// The fee account's data rules: the code and name derived from its four choices, and the account
// name looked up by a bound code. (Its amount, nothing typed standing for 0, is in money_test.)

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/fee_account.h"
#include "core/records.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"

namespace {

namespace ts = testing_support;

TEST(FeeAccountDerivation, JoinsTheChoicesAndRemovesOnlySlashesBackslashesAndBlanks) {
    struct Case {
        const char* what;
        core::FeeAccountChoices choices;  // akunKode, akunNama, kelas, kategori, ta
        QString code, name;
    } cases[] = {
        {"the worked example", {"K01", "N", "7 A", "Perbulan", "2020/2021"},
         "K017APerbulan20202021", "N Kelas 7 A Perbulan 2020/2021"},
        {"backslashes go from the code only", {"K\\01", "Uang\\Gedung", "7\\A", "Pertahun", "2020\\2021"},
         "K017APertahun20202021", "Uang\\Gedung Kelas 7\\A Pertahun 2020\\2021"},
        {"slashes and every blank go, wherever they stand", {" K01 ", "SPP", " 7 / A ", "Per bulan", "2020 / 2021"},
         "K017APerbulan20202021", "SPP Kelas  7 / A  Per bulan 2020 / 2021"},
        {"a tab, dots, dashes and letter case stay", {"k.01", "SPP", "7\tA", "perBulan", "2020-2021"},
         "k.017\tAperBulan2020-2021", "SPP Kelas 7\tA perBulan 2020-2021"},
        {"an unknown account leaves the name starting with Kelas", {"K99", "", "7A", "Perbulan", "2021"},
         "K997APerbulan2021", " Kelas 7A Perbulan 2021"},
        {"everything empty", {"", "", "", "", ""}, "", " Kelas   "},
        {"only removed characters", {" / ", "", "\\", "", " "}, "", " Kelas \\   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(core::FeeAccountCode(c.choices), c.code);
        EXPECT_EQ(core::FeeAccountName(c.choices), c.name);
    }
}

TEST(FeeAccountDerivation, SchoolYearsThatDifferOnlyInRemovedCharactersGiveOneCode) {
    const QString first = core::FeeAccountCode({"K01", "SPP", "7A", "Perbulan", "2020/2021"});
    for (const char* ta : {"2020 2021", "2020\\2021", " 2020/ 2021 ", "20202021"})
        EXPECT_EQ(core::FeeAccountCode({"K01", "SPP", "7A", "Perbulan", ta}), first) << ta;
    EXPECT_NE(core::FeeAccountCode({"K01", "SPP", "7A", "Perbulan", "2020-2021"}), first);
}

TEST(CashAccountName, IsLookedUpByTheTypedCodeAsAValue) {
    QTemporaryDir dir;
    db::Connection connection = ts::OpenFile(ts::MakeDatabase(dir.filePath("akun.db")));
    for (const QVariantList& row : {QVariantList{"K01", "Uang Sekolah"}, QVariantList{"K'02", "Buku"},
                                    QVariantList{"K03", QVariant()}})
        ASSERT_TRUE(connection.Execute("INSERT INTO MasterAkun (Kode, Nama) VALUES (?, ?)", row));
    // The name as read; "<none>" when no account has the code.
    const auto name = [](const db::Connection& on, const QString& typed) -> std::optional<QString> {
        const core::ReadOutcome<core::Record> row =
            core::ReadRowOfCode(on, QStringLiteral("MasterAkun"), {QStringLiteral("Nama")}, typed);
        if (row.Failed()) return std::nullopt;
        return row.Found() ? row->Text(QStringLiteral("Nama")) : QStringLiteral("<none>");
    };
    struct Case {
        QString typed;
        std::optional<QString> name;
    } cases[] = {
        {"K01", "Uang Sekolah"},
        {" k01 ", "Uang Sekolah"},  // blanks around it ignored; letter case too, as the table has it
        {"K'02", "Buku"},
        {"K03", ""},                // an account without a name
        {"K99", "<none>"},
        {"", "<none>"},
        {"' OR ''='", "<none>"},    // a value, not a piece of the statement
        {"K01' --", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(name(connection, c.typed), c.name) << c.typed.toStdString();

    EXPECT_EQ(name(db::Connection(), "K01"), std::nullopt);  // no database: a failure, not "none"
}

}  // namespace
