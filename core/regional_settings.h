#pragma once
// The regional settings the program counts on, and the one place where it turns dates and numbers
// into text and back.
//
// The program itself never formats or parses a date or number with the machine's locale: it uses
// the United States forms below, hard-wired, so that every machine gives the same results. The two
// routines at the top look after the user's own regional settings: the login window warns when
// they cannot read English month names, and the main window writes the United States values into
// the user's store unless the country already is the United States.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/registry/registry.h"

namespace core {

// Called when the login window loads: when the user's regional settings cannot turn the twelve
// English test dates into dates, says so once and opens the regional settings applet.
void CheckRegionalSettings();
// Called when the main window loads: unless the user's country is "United States", writes the
// United States English values into the current user's store, every value even when one fails.
void ForceEnglishUS();

// The applet that holds the regional and language options.
inline constexpr qint32 kRegionalOptionsApplet = 16;
// The locale item that gives the English name of the user's country.
inline constexpr qint32 kLocaleEnglishCountry = 0x1002;

// Starts a control-panel applet without waiting for it.
void OpenControlPanelApplet(qint32 applet);
// Creates or opens a key under the root and sets one text value; failures are not reported.
void SetRegistryString(platform::RegistryRoot root, const QString& keyPath, const QString& valueName,
                       const QString& value);
// One item of the user's regional settings; the empty text when it cannot be read.
QString GetLocaleString(qint32 item);

// One value ForceEnglishUS writes.
struct RegionalValue {
    QString keyPath;
    QString valueName;
    QString data;
};
// The values ForceEnglishUS writes, in the order it writes them.
const std::vector<RegionalValue>& EnglishUsValues();
// The twelve texts CheckRegionalSettings converts, January to December.
const QStringList& RegionalTestTexts();

// The enforced United States forms.
QString UsShortDate(const QDate& date);              // M/d/yyyy: "7/4/2020"
QString UsTime(const QTime& time);                   // h:mm:ss AM/PM: "2:05:09 PM"
QString UsDateTime(const QDateTime& moment);         // short date, and the time unless midnight
QString UsDateTime(const QDate& date, const QTime& time);  // the same of a moment's fields
std::optional<QDate> ParseUsDate(const QString& text);          // M/d/yyyy, leading zeros allowed
std::optional<QDateTime> ParseUsDateTime(const QString& text);  // a date, optionally a time
QString UsNumber(double value, int decimals);        // grouped with ",", "." before the fraction
std::optional<double> ParseUsNumber(const QString& text);       // "1,234.5", "-3", ".5"

}  // namespace core
