// The one rule for money typed or imported: whole rupiah in plain digits, twelve at most.

#include <gtest/gtest.h>

#include "core/money.h"

namespace {

using core::MoneyFault;

TEST(Money, IsWholeRupiahInPlainDigitsOfAtMostTwelve) {
    struct Case {
        QString text;
        MoneyFault fault;
        QString digits;  // as stored, when read
    } cases[] = {
        {"150000", MoneyFault::None, "150000"},
        {" 150 000 ", MoneyFault::None, "150000"},  // blanks are no part of the number
        {"150\u00A0000", MoneyFault::None, "150000"},       // a spreadsheet's no-break space
        {"1\u202F500\u202F000", MoneyFault::None, "1500000"},  // a narrow no-break space
        {"\u00A0\u00A0", MoneyFault::Empty, ""},
        {"0150000", MoneyFault::None, "150000"},
        {"0", MoneyFault::None, "0"},
        {"000", MoneyFault::None, "0"},
        {"999999999999", MoneyFault::None, "999999999999"},     // 12 digits
        {"000999999999999", MoneyFault::None, "999999999999"},  // leading zeros do not count
        {"1000000000000", MoneyFault::TooManyDigits, ""},       // 13 digits
        {"1500000000000000000000000", MoneyFault::TooManyDigits, ""},
        {"99999999999999999999999", MoneyFault::TooManyDigits, ""},
        {"", MoneyFault::Empty, ""},
        {"   ", MoneyFault::Empty, ""},
        // Read the old way these were 150, 0, 1, -5000 ...: no amount at all.
        {"150.000", MoneyFault::NotDigits, ""},
        {"1.500.000", MoneyFault::NotDigits, ""},
        {"Rp 150000", MoneyFault::NotDigits, ""},
        {"Rp. 150.000,-", MoneyFault::NotDigits, ""},
        {"150,000", MoneyFault::NotDigits, ""},
        {"150000,00", MoneyFault::NotDigits, ""},
        {"1e9", MoneyFault::NotDigits, ""},
        {"-5000", MoneyFault::NotDigits, ""},
        {"-1e9", MoneyFault::NotDigits, ""},
        {"+150000", MoneyFault::NotDigits, ""},
        {"abc", MoneyFault::NotDigits, ""},
        {"150\t000", MoneyFault::NotDigits, ""},
        {"150000\n", MoneyFault::NotDigits, ""},
        {QString::fromUtf8("１５０"), MoneyFault::NotDigits, ""},  // digits of another script
    };
    for (const Case& c : cases) {
        const core::MoneyReading reading = core::ReadMoney(c.text);
        EXPECT_EQ(reading.fault, c.fault) << c.text.toStdString();
        EXPECT_EQ(reading.digits, c.digits) << c.text.toStdString();
        EXPECT_EQ(reading.Value(), c.fault == MoneyFault::None ? c.digits.toLongLong() : 0)
            << c.text.toStdString();
    }
}

TEST(Money, AnEmptyAmountIsRefusedKeptEmptyOrZeroAsThePlaceSays) {
    using core::EmptyMoney;
    struct Case {
        QString text;
        EmptyMoney empty;
        MoneyFault fault;
        QString digits;
    } cases[] = {
        {"", EmptyMoney::Refused, MoneyFault::Empty, ""},      // a bill's Jumlah
        {"  ", EmptyMoney::Refused, MoneyFault::Empty, ""},
        {"", EmptyMoney::Empty, MoneyFault::None, ""},         // a bill's Dibayar, a cash amount
        {"  ", EmptyMoney::Empty, MoneyFault::None, ""},
        {"", EmptyMoney::Zero, MoneyFault::None, "0"},         // a fee account's amount
        {"   ", EmptyMoney::Zero, MoneyFault::None, "0"},
        // Whatever empty stands for, the rest of the rule holds.
        {" 150 000 ", EmptyMoney::Empty, MoneyFault::None, "150000"},
        {"000", EmptyMoney::Empty, MoneyFault::None, "0"},
        {"0150000", EmptyMoney::Zero, MoneyFault::None, "150000"},
        {"150.000", EmptyMoney::Empty, MoneyFault::NotDigits, ""},
        {"Rp 150000", EmptyMoney::Zero, MoneyFault::NotDigits, ""},
        {"1e5", EmptyMoney::Zero, MoneyFault::NotDigits, ""},
        {"seratus ribu", EmptyMoney::Zero, MoneyFault::NotDigits, ""},
        {"-150000", EmptyMoney::Refused, MoneyFault::NotDigits, ""},
        // Kept whole once, now past the bound.
        {"1500000000000000000000", EmptyMoney::Zero, MoneyFault::TooManyDigits, ""},
        {"1000000000000", EmptyMoney::Empty, MoneyFault::TooManyDigits, ""},
    };
    for (const Case& c : cases) {
        const core::MoneyReading reading = core::ReadMoney(c.text, c.empty);
        EXPECT_EQ(reading.fault, c.fault) << c.text.toStdString() << " " << int(c.empty);
        EXPECT_EQ(reading.digits, c.digits) << c.text.toStdString() << " " << int(c.empty);
        EXPECT_EQ(reading.Value(), c.digits.toLongLong()) << c.text.toStdString();
    }
}

TEST(Money, TheRefusalNamesTheFieldAndWhatToType) {
    for (MoneyFault fault : {MoneyFault::Empty, MoneyFault::NotDigits, MoneyFault::TooManyDigits}) {
        const QString message = core::MoneyRefusedMessage(QStringLiteral("Kas Masuk"), fault);
        EXPECT_TRUE(message.contains(QStringLiteral("Kas Masuk"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("150000"))) << message.toStdString();
    }
    EXPECT_TRUE(core::MoneyRefusedMessage("Bayar", MoneyFault::TooManyDigits).contains("12"));
    // In the words of the fee dialog's message.
    EXPECT_EQ(core::MoneyRefusedMessage("jumlah", MoneyFault::NotDigits),
              QStringLiteral("    Isikan jumlah dengan angka saja, tanpa titik, koma atau Rp.   \r\n"
                             "    Contoh: 150000   "));
    // A field named in lower case to stand inside a sentence begins the too-large one in capitals.
    EXPECT_EQ(core::MoneyRefusedMessage("jumlah", MoneyFault::TooManyDigits),
              QStringLiteral("    Jumlah terlalu besar, paling banyak 12 angka.   \r\n"
                             "    Contoh: 150000   "));
}

TEST(Money, AnImportNamesTheCellTheFieldAndWhatToType) {
    EXPECT_EQ(core::MoneyCellRefusedMessage("I3", "Jumlah", MoneyFault::NotDigits),
              QStringLiteral("Sel I3 (Jumlah) harus angka saja, tanpa titik, koma atau Rp, contoh 150000."));
    EXPECT_EQ(core::MoneyCellRefusedMessage("K12", "Kurang", MoneyFault::TooManyDigits),
              QStringLiteral("Sel K12 (Kurang) terlalu besar, paling banyak 12 angka."));
}

}  // namespace
