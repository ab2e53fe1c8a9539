#pragma once
// The Indonesian texts the windows show, print and mail, and the decoding of stored passwords.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "core/numbers.h"

namespace core {

// The text without the blanks (spaces) at either end; tabs and line breaks are kept, as the
// windows' Trim has it. Every window trims through this.
QString TrimBlanks(const QString& text);

// An amount in Indonesian words: 1250000 gives "Satu Juta Dua Ratus Lima Puluh Ribu". A fraction
// is rounded to a whole amount first (half to even). Zero and a negative amount give the empty
// text; beyond the milliards the count of milliards is spelt out ("Tiga Ribu Milyar").
QString Terbilang(Currency amount);
// A whole amount spelt as it is, however large (a payment's total of many large bills is beyond
// what a Currency holds).
QString Terbilang(qint64 wholeAmount);

// "Rp. " + the amount read from the value, whole, grouped with "." + ",-": "Rp. 1.234.567,-".
QString FormatRupiah(const QVariant& value);

// Indonesian day name, date and time: "Selasa  07-07-2020  14:05".
QString DayDateTimeText(const QDateTime& moment);

// 1 to 12 as "Januari" to "Desember" (numbers or texts whose leading number is exactly that);
// anything else gives the empty text.
QString MonthNameIndonesian(const QVariant& value);

// The first character of every word in upper case, every other letter in lower case. Words are
// separated only by blank, tab, line feed, vertical tab, form feed, carriage return and NUL, so
// "(AB12 SITI AMINAH)" becomes "(ab12 Siti Aminah)": the parenthesis starts its word.
QString ProperCase(QString text);

// The stored form of a password back to plain text: each group of three characters stands for one
// plain character; a group the code table does not hold is copied unchanged.
QString DecryptPassword(const QString& stored);

// The code table: each plain character a password may hold (printable ASCII) with its group.
const std::vector<std::pair<QChar, QString>>& PasswordCodeTable();

}  // namespace core
