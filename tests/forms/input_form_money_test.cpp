// The input design's amount boxes refused by the money rule: the save stops with the message
// naming the box, and the box holds the focus with its whole text selected, so that the amount
// typed next replaces the refused one instead of being added to it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include "controls/gloss_button.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/money.h"
#include "forms/input_form.h"
#include "tests/support/fixtures.h"
#include "tests/support/qstring_print.h"

namespace {

namespace ts = testing_support;
using core::MoneyFault;

// A cash row's code, name and two amounts: KasMasuk must be filled, KasKeluar may stay empty.
forms::InputDesign amountsDesign() {
    forms::InputDesign d;
    d.captionWord = QStringLiteral("kas");
    d.table = QStringLiteral("TrsKas");
    d.clientSize = QSize(6000, 3000);
    d.buttonsTop = 2400;
    d.keluarLeft = 4000;
    int top = 360;
    for (const char* column : {"Kode", "Nama", "KasMasuk", "KasKeluar"}) {
        forms::InputField field;
        field.column = QString::fromLatin1(column);
        field.geometry = QRect(1800, top, 3135, 360);
        field.label = field.column;
        d.fields.push_back(field);
        top += 480;
    }
    d.fields[2].money = forms::MoneyInput{QStringLiteral("Kas Masuk"), core::EmptyMoney::Refused};
    d.fields[3].money = forms::MoneyInput{QStringLiteral("Kas Keluar"), core::EmptyMoney::Empty};
    return d;
}

class AmountsDialog : public forms::InputWindow<AmountsDialog> {
public:
    AmountsDialog() : InputWindow(amountsDesign()) {}
};

class InputFormMoneyTest : public ::testing::Test {
protected:
    InputFormMoneyTest() {
        core::DatabasePath = ts::MakeDatabase(process.file(QStringLiteral("kas.db")));
    }
    ~InputFormMoneyTest() override {
        forms::UnloadAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The stored amounts of a row, "KasMasuk|KasKeluar"; empty when there is no row.
    static QString Stored(const QString& code) {
        db::Query q = core::Conn.Prepare(
            QStringLiteral("SELECT KasMasuk, KasKeluar FROM TrsKas WHERE Kode = ?"), {code});
        return q.Next() ? q.Text(0) + QLatin1Char('|') + q.Text(1) : QString();
    }

    ts::CleanGlobals globals;
    ts::RecordedProcess process;
    ts::RecordedDialogs dialogs;
};

// Keys typed into an amount box the rule refuses: after the refusal the keys typed next stand
// alone in the box ("175000", not "150.000175000"), and the save then writes them.
TEST_F(InputFormMoneyTest, ARefusedAmountIsSelectedInItsFocusedBoxSoTheNextKeysReplaceIt) {
    struct Case {
        const char* box;
        const char* typed;  // into the box, the other amount left as it is
        const char* name;   // as the refusal names the box
        MoneyFault fault;
        const char* stored;  // after "175000" is typed over the refused text
    } cases[] = {
        {"KasMasuk", "150.000", "Kas Masuk", MoneyFault::NotDigits, "175000|"},
        {"KasMasuk", "Rp 150000", "Kas Masuk", MoneyFault::NotDigits, "175000|"},
        {"KasMasuk", "1000000000000", "Kas Masuk", MoneyFault::TooManyDigits, "175000|"},
        {"KasMasuk", "   ", "Kas Masuk", MoneyFault::Empty, "175000|"},
        {"KasKeluar", "-5000", "Kas Keluar", MoneyFault::NotDigits, "20000|175000"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString code = QStringLiteral("K%1").arg(++n);
        AmountsDialog* d = AmountsDialog::Instance();
        d->show();
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        d->TextBox(QStringLiteral("Kode"))->setText(code);
        d->TextBox(QStringLiteral("Nama"))->setText(QStringLiteral("kas"));
        d->TextBox(QStringLiteral("KasMasuk"))->setText(QStringLiteral("20000"));
        QLineEdit* box = d->TextBox(QString::fromLatin1(c.box));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        d->TextBox(QStringLiteral("Nama"))->setFocus();  // the save is clicked from elsewhere
        const size_t messages = dialogs.messages().size();

        d->CmdSimpan->Click();
        ASSERT_EQ(dialogs.messages().size(), messages + 1);
        EXPECT_EQ(dialogs.messages().back().text,
                  core::MoneyRefusedMessage(QString::fromLatin1(c.name), c.fault));
        EXPECT_TRUE(Stored(code).isEmpty());
        ASSERT_EQ(AmountsDialog::IfLoaded(), d);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(box->selectedText(), box->text());

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("175000"));
        EXPECT_EQ(box->text(), QStringLiteral("175000"));
        d->CmdSimpan->Click();
        EXPECT_EQ(dialogs.messages().size(), messages + 1);
        EXPECT_EQ(AmountsDialog::IfLoaded(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Stored(code), QString::fromLatin1(c.stored));
    }
}

}  // namespace
