// The regional check at login, the United States values written at the main window's load, and
// the program's own, fixed, date and number forms.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

#include "core/regional_settings.h"
#include "tests/support/fixtures.h"

// Lets gtest print a QString in a failed expectation as quoted text instead of raw bytes. gtest
// picks up a PrintTo overload declared beside the printed type.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The key under which every regional value is read and written. The "Geo" subkey is made by
// appending "\\Geo" to it.
const QString kIntl = QStringLiteral("Control Panel\\International");

// A file store that records every write attempt and refuses the keys it is told to refuse.
class RecordingStore final : public platform::RegistryStore {
public:
    // One write attempt as the program made it. The value is kept even when stored is false, which
    // happens when the key was refused or the file store failed.
    struct Write {
        QString key, name, value;
        bool stored;
    };
    // Reads and writes go to a FileRegistryStore whose JSON file lives in the test's temporary
    // directory, so the machine's own settings are never touched.
    explicit RecordingStore(const QString& path) : file_(path) {}
    std::optional<QString> ReadString(const QString& key, const QString& name) const override {
        return file_.ReadString(key, name);
    }
    bool WriteString(const QString& key, const QString& name, const QString& value) override {
        // The refusal is checked first and short-circuits, so a refused key never reaches the
        // file. QStringList::contains matches whole strings, ignoring letter case, so refusing
        // kIntl does not refuse kIntl + "\\Geo".
        const bool stored = !refused.contains(key, Qt::CaseInsensitive) && file_.WriteString(key, name, value);
        // Every attempt is appended in call order, refused ones too. This lets the tests check the
        // order and the count of the writes as well as their outcome.
        writes.push_back({key, name, value, stored});
        return stored;
    }
    QStringList refused;
    std::vector<Write> writes;

private:
    platform::FileRegistryStore file_;
};

class RegionalSettings : public ::testing::Test {
protected:
    // Installs the recording store and an applet hook for the test's length and keeps whatever
    // they replace, so TearDown can put them back.
    void SetUp() override {
        // An ASSERT in SetUp stops the test before any store is swapped.
        ASSERT_TRUE(dir_.isValid());
        auto store = std::make_unique<RecordingStore>(dir_.filePath(QStringLiteral("current-user.json")));
        // Ownership moves to the platform on the next line. The raw pointer is kept for inspecting
        // writes and is only usable while this store stays installed.
        store_ = store.get();
        previousStore_ = platform::SetRegistryStore(std::move(store));
        // Records the number each applet-opening request carries instead of opening anything.
        previousHook_ = platform::SetAppletHook([this](qint32 applet) { applets_.push_back(applet); });
    }
    void TearDown() override {
        // Restores the previous store and hook so the next test starts from what was there before,
        // not from this test's file.
        platform::SetRegistryStore(std::move(previousStore_));
        platform::SetAppletHook(previousHook_);
    }
    // The user's settings as the test begins; not counted among the program's writes.
    void given(const QString& name, const QString& value) {
        // Writes through the recording store, then drops the record of it, so only the program's
        // own writes are counted afterwards. This must run before any key is added to refused, or
        // the write fails the assertion.
        ASSERT_TRUE(store_->WriteString(kIntl, name, value));
        store_->writes.clear();
    }
    std::optional<QString> stored(const QString& key, const QString& name) const {
        // Reads straight from the file, so checking a value adds nothing to writes.
        return store_->ReadString(key, name);
    }

    QTemporaryDir dir_;
    RecordingStore* store_ = nullptr;
    std::unique_ptr<platform::RegistryStore> previousStore_;
    platform::AppletHook previousHook_;
    std::vector<qint32> applets_;
    // Collects the message boxes the code under test shows, in the order shown.
    testing_support::RecordedDialogs dialogs_;
};

TEST_F(RegionalSettings, ACheckThatCannotReadEnglishMonthsWarnsOnceAndOpensTheApplet) {
    struct Case {
        const char* lcid;
        bool warns;
    };
    const Case cases[] = {
        {"00000409", false},  // English (United States)
        {"00000809", false},  // English (United Kingdom): the month names read too
        {"00000421", true},   // Indonesian
        {"00000407", true},   // German: some months read ("01 April 2010"), the first does not
    };
    // The fixture's store lives across the loop, so each case's given overwrites the previous
    // Locale.
    for (const Case& c : cases) {
        given(QStringLiteral("Locale"), QString::fromLatin1(c.lcid));
        // The dialog record is not cleared between cases, so the count is taken relative to what
        // was there before this case.
        const std::size_t messagesBefore = dialogs_.messages().size();
        applets_.clear();
        core::CheckRegionalSettings();
        const std::size_t messages = dialogs_.messages().size() - messagesBefore;
        EXPECT_EQ(messages, c.warns ? 1u : 0u) << c.lcid;
        // A warning case must ask for exactly one applet, numbered 16; a quiet case must ask for
        // none.
        EXPECT_EQ(applets_, c.warns ? std::vector<qint32>{16} : std::vector<qint32>{}) << c.lcid;
        // back() is only read when exactly one message was added, so a case that failed the count
        // does not read the wrong message.
        if (c.warns && messages == 1) {
            const platform::MessageRequest& message = dialogs_.messages().back();
            EXPECT_EQ(message.title, QStringLiteral("Pengaturan Regional Setting"));
            EXPECT_EQ(message.text,
                      QStringLiteral("Regional Setting Windows Anda terdeteksi bukan default bawaan "
                                     "Windows - English (United States). Demi kelancaran, ubahlah "
                                     "settingan Regional Setting ke English (United States)"));
            EXPECT_EQ(message.icon, platform::MessageIcon::Information);
            EXPECT_EQ(message.buttons, platform::MessageButtons::Ok);
        }
        // given cleared the record in this iteration, so any entry here was written by the check
        // itself.
        EXPECT_TRUE(store_->writes.empty()) << "the check writes nothing";
    }
}

TEST_F(RegionalSettings, TheTwelveTestTextsAreTheMonthsOf2010) {
    const QStringList& texts = core::RegionalTestTexts();
    ASSERT_EQ(texts.size(), 12);
    EXPECT_EQ(texts.first(), QStringLiteral("01 January 2010"));
    EXPECT_EQ(texts[4], QStringLiteral("01 May 2010"));
    EXPECT_EQ(texts.last(), QStringLiteral("01 December 2010"));
}

// Locale 00000421 and a day-first short date make the country something other than United States,
// so every value must be written.
TEST_F(RegionalSettings, ForceEnglishUsWritesTheThirtyEightValuesInOrder) {
    given(QStringLiteral("Locale"), QStringLiteral("00000421"));
    given(QStringLiteral("sShortDate"), QStringLiteral("dd/MM/yyyy"));
    core::ForceEnglishUS();

    // The United States values as the user's settings hold them, in the order they are written;
    // all under the international key except the last, which lives under its "Geo" subkey.
    const char* const expected[][2] = {
        {"iCountry", "1"},          {"iCurrDigits", "2"},        {"iCurrency", "0"},
        {"iDate", "0"},             {"iDigits", "2"},            {"iLZero", "1"},
        {"iMeasure", "1"},          {"iNegCurr", "0"},           {"iTime", "0"},
        {"iTLZero", "0"},           {"Locale", "00000409"},      {"s1159", "AM"},
        {"s2359", "PM"},            {"sCountry", "United States"}, {"sCurrency", "$"},
        {"sDate", "/"},             {"sDecimal", "."},           {"sLanguage", "ENU"},
        {"sList", ","},             {"sLongDate", "dddd, MMMM dd, yyyy"},
        {"sShortDate", "M/d/yyyy"}, {"sThousand", ","},          {"sTime", ":"},
        {"sTimeFormat", "h:mm:ss tt"}, {"iTimePrefix", "0"},     {"sMonDecimalSep", "."},
        {"sMonThousandSep", ","},   {"iNegNumber", "1"},         {"sNativeDigits", "0123456789"},
        {"NumShape", "1"},          {"iCalendarType", "1"},      {"iFirstDayOfWeek", "6"},
        {"iFirstWeekOfYear", "0"},  {"sGrouping", "3;0"},        {"sMonGrouping", "3;0"},
        {"sPositiveSign", ""},      {"sNegativeSign", "-"},      {"Nation", "244"},
    };
    // Guards the table itself: a miscounted table would otherwise compare the wrong pairs index by
    // index.
    ASSERT_EQ(std::size(expected), 38u);
    ASSERT_EQ(store_->writes.size(), 38u);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // Index 37, the last write, is Nation under the Geo subkey; indexes 0 to 36 go under
        // kIntl.
        EXPECT_EQ(store_->writes[i].key, i < 37 ? kIntl : kIntl + QStringLiteral("\\Geo")) << i;
        EXPECT_EQ(store_->writes[i].name, QString::fromLatin1(expected[i][0])) << i;
        EXPECT_EQ(store_->writes[i].value, QString::fromLatin1(expected[i][1])) << i;
        EXPECT_TRUE(store_->writes[i].stored) << i;
    }

    EXPECT_EQ(stored(kIntl, QStringLiteral("sShortDate")), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(stored(kIntl, QStringLiteral("sCountry")), QStringLiteral("United States"));
    EXPECT_EQ(stored(kIntl, QStringLiteral("sLongDate")), QStringLiteral("dddd, MMMM dd, yyyy"));
    // The positive sign is stored as an empty string, which is a present value and not an absent
    // one.
    EXPECT_EQ(stored(kIntl, QStringLiteral("sPositiveSign")), QString(""));
    EXPECT_EQ(stored(kIntl, QStringLiteral("sGrouping")), QStringLiteral("3;0"));
    EXPECT_EQ(stored(kIntl + QStringLiteral("\\Geo"), QStringLiteral("Nation")), QStringLiteral("244"));
    // An empty optional means no value exists under that name.
    EXPECT_FALSE(stored(kIntl, QStringLiteral("Nation"))) << "Nation lives under Geo only";

    // The country now reads "United States": the next load writes nothing.
    store_->writes.clear();
    core::ForceEnglishUS();
    EXPECT_TRUE(store_->writes.empty());
}

// The check goes by the country alone. A United States user with an ISO short date keeps it, and
// nothing is written.
TEST_F(RegionalSettings, AUnitedStatesUserKeepsEveryValue) {
    given(QStringLiteral("Locale"), QStringLiteral("00000409"));
    given(QStringLiteral("sShortDate"), QStringLiteral("yyyy-MM-dd"));
    core::ForceEnglishUS();
    EXPECT_TRUE(store_->writes.empty());
    EXPECT_EQ(stored(kIntl, QStringLiteral("sShortDate")), QStringLiteral("yyyy-MM-dd"));
}

// Only kIntl is refused, so the 37 writes under it fail while the Geo write still succeeds. One
// failing write does not stop the rest, and the Locale from given survives.
TEST_F(RegionalSettings, ARefusedKeyDoesNotStopTheLaterWrites) {
    given(QStringLiteral("Locale"), QStringLiteral("00000421"));
    store_->refused << kIntl;
    core::ForceEnglishUS();
    ASSERT_EQ(store_->writes.size(), 38u);
    for (std::size_t i = 0; i < 37; ++i) EXPECT_FALSE(store_->writes[i].stored) << i;
    EXPECT_TRUE(store_->writes[37].stored);
    EXPECT_EQ(stored(kIntl + QStringLiteral("\\Geo"), QStringLiteral("Nation")), QStringLiteral("244"));
    EXPECT_EQ(stored(kIntl, QStringLiteral("Locale")), QStringLiteral("00000421"));
}

TEST_F(RegionalSettings, AnUnreadableCountryGetsEveryValue) {
    given(QStringLiteral("Locale"), QStringLiteral("not a number"));
    // Runs only where the machine's locale has no readable country: language C or no territory.
    // Elsewhere the country could be read from the system and the case could not be produced.
    const QLocale system = QLocale::system();
    if (system.language() != QLocale::C && system.territory() != QLocale::AnyTerritory)
        GTEST_SKIP() << "the machine's locale is readable here";
    // With no readable country the name comes back empty. Empty is not "United States", so all 38
    // values are written.
    EXPECT_EQ(core::GetLocaleString(core::kLocaleEnglishCountry), QString());
    core::ForceEnglishUS();
    EXPECT_EQ(store_->writes.size(), 38u);
}

// ---------------------------------------------------------------------------------------------

// Whatever the machine's locale, the program's forms stay the same.
class UsForms : public ::testing::Test {
protected:
    // German is made the default so that any code leaning on the default QLocale would show German
    // forms and fail these tests.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override { QLocale::setDefault(previous_); }
    // Default-constructed when the fixture is built, before SetUp changes the default, so it holds
    // the locale to restore.
    QLocale previous_;
};

// Examples: 7/4/2020 carries no leading zeros, hour 0 is written 12 AM and hour 12 is written PM.
// A moment exactly at midnight is written as its date alone.
TEST_F(UsForms, DatesAndTimesAreWrittenMonthFirst) {
    EXPECT_EQ(core::UsShortDate(QDate(2020, 7, 4)), QStringLiteral("7/4/2020"));
    EXPECT_EQ(core::UsShortDate(QDate(2010, 12, 31)), QStringLiteral("12/31/2010"));
    EXPECT_EQ(core::UsShortDate(QDate()), QString());
    EXPECT_EQ(core::UsTime(QTime(14, 5, 9)), QStringLiteral("2:05:09 PM"));
    EXPECT_EQ(core::UsTime(QTime(0, 0, 0)), QStringLiteral("12:00:00 AM"));
    EXPECT_EQ(core::UsTime(QTime(12, 30, 0)), QStringLiteral("12:30:00 PM"));
    EXPECT_EQ(core::UsDateTime(QDateTime(QDate(2020, 7, 4), QTime(9, 1, 2))),
              QStringLiteral("7/4/2020 9:01:02 AM"));
    EXPECT_EQ(core::UsDateTime(QDateTime(QDate(2020, 7, 4), QTime(0, 0))), QStringLiteral("7/4/2020"));
}

// The forms are written by hand; they are what the fixed locale writes by its patterns, for every
// day of a few years, the edges of the years written, and every second of a day.
TEST_F(UsForms, WrittenFormsAreThoseOfTheLocalesPatterns) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    std::vector<QDate> dates;
    // Every day of 1999 to 2001, which takes in the leap day of 2000.
    for (QDate day(1999, 1, 1); day.year() < 2002; day = day.addDays(1)) dates.push_back(day);
    // Edge years from negative and one-digit up to five digits, each at its first day, at 28
    // February and at its last day.
    for (int year : {-5, 1, 9, 10, 99, 100, 999, 1000, 2024, 9999, 10000})
        for (QDate day : {QDate(year, 1, 1), QDate(year, 2, 28), QDate(year, 12, 31)})
            dates.push_back(day);
    for (const QDate& date : dates) {
        const QString shortDate = us.toString(date, QStringLiteral("M/d/yyyy"));
        ASSERT_EQ(core::UsShortDate(date), shortDate) << date.toJulianDay();
        // Midnight, which is written as the date alone, one second past it, and an afternoon time
        // that needs the PM change.
        for (QTime time : {QTime(0, 0), QTime(0, 0, 1), QTime(13, 5, 9)}) {
            // In UTC: every clock time of every day is there.
            const QDateTime moment(date, time, Qt::UTC);
            const QString expected =
                time == QTime(0, 0) ? shortDate
                                    : us.toString(moment, QStringLiteral("M/d/yyyy h:mm:ss AP"));
            // Both overloads, the date and time pair and the QDateTime, must give the same text.
            ASSERT_EQ(core::UsDateTime(date, time), expected) << date.toJulianDay();
            ASSERT_EQ(core::UsDateTime(moment), expected) << date.toJulianDay();
        }
    }
    // All 86400 seconds of a day, compared one by one against the locale's pattern.
    for (int second = 0; second < 24 * 3600; ++second) {
        const QTime time = QTime(0, 0).addSecs(second);
        ASSERT_EQ(core::UsTime(time), us.toString(time, QStringLiteral("h:mm:ss AP"))) << second;
    }
    EXPECT_EQ(core::UsTime(QTime()), QString());
    EXPECT_EQ(core::UsDateTime(QDateTime()), QString());
}

// Leading zeros and surrounding spaces are accepted. 29 February is accepted only in a leap year.
// Day-first, two-digit-year and ISO texts are refused, and so is the empty text.
TEST_F(UsForms, DatesAreReadMonthFirstAndCheckedForTheCalendar) {
    struct Case {
        const char* text;
        QDate date;  // invalid when the text is refused
    };
    const Case cases[] = {
        {"7/4/2020", QDate(2020, 7, 4)},
        {" 07/04/2020 ", QDate(2020, 7, 4)},
        {"12/31/2010", QDate(2010, 12, 31)},
        {"2/29/2012", QDate(2012, 2, 29)},
        {"2/29/2011", QDate()},
        {"31/12/2010", QDate()},
        {"7/4/20", QDate()},
        {"2020-07-04", QDate()},
        {"", QDate()},
    };
    for (const Case& c : cases) {
        std::optional<QDate> date = core::ParseUsDate(QString::fromLatin1(c.text));
        // value_or maps a refusal to an invalid QDate so it can be compared with the case's
        // expected date.
        EXPECT_EQ(date.value_or(QDate()), c.date) << c.text;
    }
}

// A date alone reads as midnight and seconds may be left out. AM and PM ignore letter case, and a
// 24-hour time is accepted without a suffix. Hour 13 with PM, hour 25 and a dotted date are
// refused.
TEST_F(UsForms, MomentsAreReadWithOrWithoutAClockTime) {
    struct Case {
        const char* text;
        QDateTime moment;
    };
    const Case cases[] = {
        {"7/4/2020", QDateTime(QDate(2020, 7, 4), QTime(0, 0))},
        {"7/4/2020 2:05:09 PM", QDateTime(QDate(2020, 7, 4), QTime(14, 5, 9))},
        {"7/4/2020 12:00 AM", QDateTime(QDate(2020, 7, 4), QTime(0, 0))},
        {"7/4/2020 12:15 pm", QDateTime(QDate(2020, 7, 4), QTime(12, 15))},
        {"7/4/2020 14:05", QDateTime(QDate(2020, 7, 4), QTime(14, 5))},
        {"7/4/2020 13:05 PM", QDateTime()},
        {"7/4/2020 25:00", QDateTime()},
        {"4.7.2020 10:00", QDateTime()},
    };
    for (const Case& c : cases) {
        std::optional<QDateTime> moment = core::ParseUsDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(moment.value_or(QDateTime()), c.moment) << c.text;
    }
}

TEST_F(UsForms, NumbersUseACommaForThousandsAndAPointForTheFraction) {
    // The fraction is rounded to the digits asked for: 1234567.891 with 2 gives .89. With 0 digits
    // no point is written.
    EXPECT_EQ(core::UsNumber(1234567.891, 2), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(core::UsNumber(150000, 0), QStringLiteral("150,000"));
    EXPECT_EQ(core::ParseUsNumber(QStringLiteral("1,234.5")), 1234.5);
    // Surrounding spaces are trimmed and a leading minus is read. The comma-for-fraction form
    // "1.234,5" is refused rather than misread.
    EXPECT_EQ(core::ParseUsNumber(QStringLiteral(" -3 ")), -3.0);
    EXPECT_EQ(core::ParseUsNumber(QStringLiteral("1.234,5")), std::nullopt);
    EXPECT_EQ(core::ParseUsNumber(QStringLiteral("abc")), std::nullopt);
}

}  // namespace
