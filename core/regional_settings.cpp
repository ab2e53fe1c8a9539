/*
 * Keeps the user's regional settings in step with what the program expects, and writes and reads
 * dates, times and numbers in fixed United States forms. CheckRegionalSettings feeds each English
 * test text to the platform's regional date parser and, at the first it cannot read, shows a
 * message and opens the applet. ForceEnglishUS compares the country name, then writes every entry
 * of EnglishUsValues through SetRegistryString. Dates of years 1 to 9999 and all times are written
 * by hand into a stack buffer; other years go to the fixed locale, as do all numbers.
 */
#include "core/regional_settings.h"

#include <QLocale>
#include <QRegularExpression>

#include "platform/dialogs/dialogs.h"

namespace core {
namespace {

const QString kMessageTitle = QStringLiteral("Pengaturan Regional Setting");
const QString kMessageText = QStringLiteral(
    "Regional Setting Windows Anda terdeteksi bukan default bawaan Windows - English (United "
    "States). Demi kelancaran, ubahlah settingan Regional Setting ke English (United States)");
const QString kUnitedStates = QStringLiteral("United States");

// The program's own formatting never asks the machine: this locale is fixed.
const QLocale& usLocale() {
    // A function-local static: built once, on the first call, and shared by every formatting and
    // parsing routine below.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

}  // namespace

const std::vector<RegionalValue>& EnglishUsValues() {
    // The lambda runs once; every later call returns the same vector, so the order of writes never
    // changes.
    static const std::vector<RegionalValue> values = [] {
        const QString intl = QString::fromLatin1(platform::kInternationalKey);
        const std::pair<const char*, const char*> international[] = {
            {"iCountry", "1"},         {"iCurrDigits", "2"},
            {"iCurrency", "0"},        {"iDate", "0"},
            {"iDigits", "2"},          {"iLZero", "1"},
            {"iMeasure", "1"},         {"iNegCurr", "0"},
            {"iTime", "0"},            {"iTLZero", "0"},
            {"Locale", "00000409"},    {"s1159", "AM"},
            {"s2359", "PM"},           {"sCountry", "United States"},
            {"sCurrency", "$"},        {"sDate", "/"},
            {"sDecimal", "."},         {"sLanguage", "ENU"},
            {"sList", ","},            {"sLongDate", "dddd, MMMM dd, yyyy"},
            {"sShortDate", "M/d/yyyy"}, {"sThousand", ","},
            {"sTime", ":"},            {"sTimeFormat", "h:mm:ss tt"},
            {"iTimePrefix", "0"},      {"sMonDecimalSep", "."},
            {"sMonThousandSep", ","},  {"iNegNumber", "1"},
            {"sNativeDigits", "0123456789"}, {"NumShape", "1"},
            {"iCalendarType", "1"},    {"iFirstDayOfWeek", "6"},
            {"iFirstWeekOfYear", "0"}, {"sGrouping", "3;0"},
            {"sMonGrouping", "3;0"},   {"sPositiveSign", ""},
            {"sNegativeSign", "-"},
        };
        std::vector<RegionalValue> list;
        for (const auto& [name, data] : international)
            list.push_back({intl, QString::fromLatin1(name), QString::fromLatin1(data)});
        // The Geo value sits under its own subkey and is pushed after all the international
        // values, so it is written last.
        list.push_back({intl + QStringLiteral("\\Geo"), QStringLiteral("Nation"),
                        QStringLiteral("244")});
        return list;
    }();
    return values;
}

const QStringList& RegionalTestTexts() {
    static const QStringList texts = [] {
        QStringList list;
        // The C locale's month names are English whatever the machine uses, so the texts run from
        // "01 January 2010" to "01 December 2010".
        for (int month = 1; month <= 12; ++month)
            list << QStringLiteral("01 ") + QLocale::c().monthName(month) +
                        QStringLiteral(" 2010");
        return list;
    }();
    return texts;
}

void CheckRegionalSettings() {
    // Stops at the first text that fails, so the message and the applet come once at most; when
    // all twelve parse, nothing is shown.
    for (const QString& text : RegionalTestTexts()) {
        if (platform::RegionalDateFromText(text)) continue;
        platform::ShowMessage(kMessageText, kMessageTitle, platform::MessageIcon::Information,
                              platform::MessageButtons::Ok);
        OpenControlPanelApplet(kRegionalOptionsApplet);
        return;
    }
}

void ForceEnglishUS() {
    // An exact, case-sensitive match; an unreadable item gives empty text, which differs, so the
    // values are written.
    if (GetLocaleString(kLocaleEnglishCountry) == kUnitedStates) return;
    for (const RegionalValue& value : EnglishUsValues())
        SetRegistryString(platform::RegistryRoot::CurrentUser, value.keyPath, value.valueName,
                          value.data);
}

void OpenControlPanelApplet(qint32 applet) { platform::OpenControlPanelApplet(applet); }

// The root argument is unnamed and not passed on; platform::Registry() decides where the value
// goes.
void SetRegistryString(platform::RegistryRoot, const QString& keyPath, const QString& valueName,
                       const QString& value) {
    // A refused value is skipped; the caller goes on with the next one.
    platform::Registry().WriteString(keyPath, valueName, value);
}

QString GetLocaleString(qint32 item) { return platform::LocaleInfo(item); }

// ---------------------------------------------------------------------------------------------

namespace {

// The United States forms written by hand: lists show thousands of dates, and formatting by
// pattern costs many times as much. They write what the fixed locale writes by the patterns
// "M/d/yyyy" and "h:mm:ss AP", for years 1 to 9999; other years go to the locale.
constexpr qsizetype kLongestUsDateTime = 22;  // "12/31/9999 12:59:59 PM"

// Collects up to four digits, lowest first, pads with zeros to leastDigits (at most four), then
// copies them out highest first and returns the end. Example: n=5, leastDigits=2 gives "05"; year
// 7 with 4 gives "0007".
char16_t* writeNumber(char16_t* out, int n, int leastDigits) {
    char16_t digits[4];
    int count = 0;
    do {
        digits[count++] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n > 0 && count < 4);
    while (count < leastDigits) digits[count++] = u'0';
    while (count > 0) *out++ = digits[--count];
    return out;
}

char16_t* writeUsDate(char16_t* out, const QDate& date) {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);  // one reckoning from the day number, not three
    out = writeNumber(out, month, 1);
    *out++ = u'/';
    out = writeNumber(out, day, 1);
    *out++ = u'/';
    return writeNumber(out, year, 4);
}

char16_t* writeUsTime(char16_t* out, const QTime& time) {
    // Both 0 and 12 leave 0, shown as 12: 00:05:09 gives "12:05:09 AM", 13:05:09 gives "1:05:09
    // PM".
    const int hour = time.hour() % 12;
    out = writeNumber(out, hour == 0 ? 12 : hour, 1);
    *out++ = u':';
    out = writeNumber(out, time.minute(), 2);
    *out++ = u':';
    out = writeNumber(out, time.second(), 2);
    *out++ = u' ';
    *out++ = time.hour() < 12 ? u'A' : u'P';
    *out++ = u'M';
    return out;
}

// Keeps hand-writing to years of at most four digits and no sign, which writeNumber can show.
bool writtenByHand(const QDate& date) { return date.year() >= 1 && date.year() <= 9999; }

template <class Write>
QString written(Write write) {
    // Left uninitialised; only the characters up to the returned end are copied into the QString.
    char16_t buffer[kLongestUsDateTime];
    const char16_t* end = write(buffer);
    return QString(reinterpret_cast<const QChar*>(buffer), qsizetype(end - buffer));
}

}  // namespace

QString UsShortDate(const QDate& date) {
    if (!date.isValid()) return {};
    // A valid date outside years 1 to 9999 is written by the locale with the same pattern.
    if (!writtenByHand(date)) return usLocale().toString(date, QStringLiteral("M/d/yyyy"));
    return written([&](char16_t* out) { return writeUsDate(out, date); });
}

QString UsTime(const QTime& time) {
    if (!time.isValid()) return {};
    return written([&](char16_t* out) { return writeUsTime(out, time); });
}

QString UsDateTime(const QDateTime& moment) {
    if (!moment.isValid()) return {};
    return UsDateTime(moment.date(), moment.time());
}

QString UsDateTime(const QDate& date, const QTime& time) {
    if (!writtenByHand(date) || !time.isValid()) {
        // A time of exactly midnight, milliseconds included, leaves the time off, as on the
        // hand-written path.
        if (time == QTime(0, 0)) return UsShortDate(date);
        return UsShortDate(date) + QLatin1Char(' ') + UsTime(time);
    }
    return written([&](char16_t* out) {
        out = writeUsDate(out, date);
        // Example: 2020-07-04 at 14:05:09 gives "7/4/2020 2:05:09 PM"; at 00:00:00.000 it gives
        // "7/4/2020".
        if (time == QTime(0, 0)) return out;
        *out++ = u' ';
        return writeUsTime(out, time);
    });
}

std::optional<QDate> ParseUsDate(const QString& text) {
    // Anchored on trimmed text: "07/04/2020" gives 4 July 2020; "2/30/2020" matches but is no
    // valid QDate, so nothing.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const QDate date(match.captured(3).toInt(), match.captured(1).toInt(),
                     match.captured(2).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDateTime> ParseUsDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\S+)(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\s*([AaPp])[Mm])?)?$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    std::optional<QDate> date = ParseUsDate(match.captured(1));
    if (!date) return std::nullopt;
    // No time given: the date at the start of its day.
    if (match.captured(2).isEmpty()) return date->startOfDay();
    int hour = match.captured(2).toInt();
    const int minute = match.captured(3).toInt();
    const int second = match.captured(4).isEmpty() ? 0 : match.captured(4).toInt();
    const QString half = match.captured(5).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // Twelve-hour to 24-hour: "12:30 AM" gives hour 0, "12:30 PM" 12, "1:00 PM" 13. Without
        // the suffix the hour is read as 24-hour, and "25:00" fails QTime's check.
        hour = hour % 12 + (half == QLatin1String("P") ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid()) return std::nullopt;
    return QDateTime(*date, time);
}

QString UsNumber(double value, int decimals) {
    // Fixed notation with exactly `decimals` digits after the point: 1234.5 with 2 gives
    // "1,234.50".
    return usLocale().toString(value, 'f', decimals);
}

std::optional<double> ParseUsNumber(const QString& text) {
    bool ok = false;
    // Trimmed first, so blanks around the number are allowed; empty text or text the locale cannot
    // read gives nothing.
    const double value = usLocale().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace core
