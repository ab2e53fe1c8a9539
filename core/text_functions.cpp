/*
 * Turns amounts, dates, months and names into the Indonesian texts the windows show, and maps
 * stored passwords back to plain text. spell splits a number at the largest step it passes and
 * calls itself on the parts, adding to one word list that Terbilang joins with spaces. The code
 * table is built once, and DecryptPassword builds its reverse map from that same table, so
 * encoding and decoding agree.
 */
#include "core/text_functions.h"

#include <QHash>

#include "platform/dialogs/dialogs.h"

namespace core {
namespace {

const char* const kUnits[] = {"",      "Satu",    "Dua",      "Tiga",     "Empat",   "Lima",
                              "Enam",  "Tujuh",   "Delapan",  "Sembilan", "Sepuluh", "Sebelas"};

// Words are added in reading order, and zero adds nothing. 1250000 passes Juta with "Satu"; then
// 250000 passes Ribu with 250, which gives "Dua Ratus Lima Puluh".
void spell(qint64 n, QStringList& words) {
    auto unit = [&](qint64 k) {
        if (k > 0) words << QString::fromLatin1(kUnits[k]);
    };
    // Ten and eleven have their own words in kUnits, so the teens start at twelve: 12 gives "Dua
    // Belas".
    if (n <= 11) {
        unit(n);
    } else if (n <= 19) {
        spell(n % 10, words);
        words << QStringLiteral("Belas");
    } else if (n <= 99) {
        spell(n / 10, words);
        words << QStringLiteral("Puluh");
        spell(n % 10, words);
    } else if (n <= 199) {
        // From 100 to 199, and from 1000 to 1999, the joined forms "Seratus" and "Seribu" stand in
        // for "Satu Ratus" and "Satu Ribu".
        words << QStringLiteral("Seratus");
        spell(n - 100, words);
    } else if (n <= 999) {
        spell(n / 100, words);
        words << QStringLiteral("Ratus");
        spell(n % 100, words);
    } else if (n <= 1999) {
        words << QStringLiteral("Seribu");
        spell(n - 1000, words);
    } else if (n <= 999999) {
        spell(n / 1000, words);
        words << QStringLiteral("Ribu");
        spell(n % 1000, words);
    } else if (n <= 999999999) {
        spell(n / 1000000, words);
        words << QStringLiteral("Juta");
        spell(n % 1000000, words);
    } else {
        // There is no step above Milyar, so the count of milyar is itself spelt: 3000000000000
        // gives "Tiga Ribu Milyar".
        spell(n / 1000000000, words);
        words << QStringLiteral("Milyar");
        spell(n % 1000000000, words);
    }
}

QString groupThousands(qint64 value) {
    QString digits = QString::number(value < 0 ? -value : value);
    // Dots go in from the right every three digits. "1234567" takes one before index 4 and one
    // before index 1, giving "1.234.567". The sign is added afterwards, so it never counts as a
    // digit.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

// The group of each plain character is the base-62 form of a scrambled index; the multiplier is
// prime to 62^3, so distinct characters get distinct groups.
std::vector<std::pair<QChar, QString>> buildCodeTable() {
    static const char kDigits[] =
        "QwErTyUiOpAsDfGhJkLzXcVbNm0192837465qWeRtYuIoPaSdFgHjKlZxCvBnM";
    constexpr qint64 kSpace = 62 * 62 * 62;
    std::vector<std::pair<QChar, QString>> table;
    for (int c = 32; c <= 126; ++c) {
        // The result is below kSpace, so three base-62 digits hold all of it. Prepending each
        // digit puts the most significant one first.
        qint64 n = (qint64(c - 32) * 7919 + 1237) % kSpace;
        QString group;
        for (int k = 0; k < 3; ++k, n /= 62) group.prepend(QLatin1Char(kDigits[n % 62]));
        table.emplace_back(QChar(c), group);
    }
    return table;
}

}  // namespace

QString TrimBlanks(const QString& text) {
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

QString Terbilang(Currency amount) { return Terbilang(amount.RoundedWhole()); }

QString Terbilang(qint64 wholeAmount) {
    if (wholeAmount <= 0) return {};
    QStringList words;
    spell(wholeAmount, words);
    return words.join(QLatin1Char(' '));
}

QString FormatRupiah(const QVariant& value) {
    // The value's text is read as an amount and rounded to a whole number before grouping, so a
    // fraction never shows.
    return QStringLiteral("Rp. ") + groupThousands(ReadAmount(ValueText(value)).RoundedWhole()) +
           QStringLiteral(",-");
}

QString DayDateTimeText(const QDateTime& moment) {
    static const char* const kDays[] = {"Senin", "Selasa", "Rabu",  "Kamis",
                                        "Jumat", "Sabtu",  "Minggu"};  // Monday first
    // dayOfWeek gives 1 for Monday to 7 for Sunday, and 0 for an invalid date, which gets no day
    // name.
    const int day = moment.date().dayOfWeek();
    const QString dayName = day >= 1 && day <= 7 ? QString::fromLatin1(kDays[day - 1]) : QString();
    return dayName + QStringLiteral("  ") + moment.toString(QStringLiteral("dd-MM-yyyy")) +
           QStringLiteral("  ") + moment.toString(QStringLiteral("HH:mm"));
}

QString MonthNameIndonesian(const QVariant& value) {
    static const char* const kMonths[] = {"Januari", "Februari", "Maret",     "April",
                                          "Mei",     "Juni",     "Juli",      "Agustus",
                                          "September", "Oktober", "November", "Desember"};
    // Read without rounding: 2.99999 is no month, though as an amount it reads as 3.
    const std::optional<qint64> month = ReadWholeNumber(ValueText(value));
    if (!month || *month < 1 || *month > 12) return {};
    return QString::fromLatin1(kMonths[*month - 1]);
}

QString ProperCase(QString text) {
    auto separates = [](QChar c) {
        switch (c.unicode()) {
            case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': case 0: return true;
            default: return false;
        }
    };
    // This starts true, so the text's first character is raised even with no separator before it.
    bool wordStart = true;
    for (QChar& c : text) {
        if (separates(c)) {
            wordStart = true;
            continue;
        }
        // One character for one: a letter whose upper case is two letters keeps its place.
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return text;
}

const std::vector<std::pair<QChar, QString>>& PasswordCodeTable() {
    static const auto table = buildCodeTable();
    return table;
}

QString DecryptPassword(const QString& stored) {
    // The original counted positions in a 16-bit number; a text that long is refused the same way.
    if (stored.size() >= 32767) {
        platform::ShowMessage(QStringLiteral("Error# = 6\r\nDescription = Overflow\r\nSource = TARVELO"),
                              QStringLiteral("Program Error!"), platform::MessageIcon::Critical,
                              platform::MessageButtons::Ok);
        return {};
    }
    // The map is keyed by group. The groups are distinct, so no plain character overwrites
    // another.
    static const QHash<QString, QChar> plainOf = [] {
        QHash<QString, QChar> map;
        for (const auto& [plain, group] : PasswordCodeTable()) map.insert(group, plain);
        return map;
    }();
    QString plain;
    // A stored text whose length is not a multiple of three ends in a shorter group. The table
    // never holds such a group, so it is copied as it stands.
    for (int at = 0; at < stored.size(); at += 3) {
        const QString group = stored.mid(at, 3);
        auto found = plainOf.constFind(group);
        if (found != plainOf.constEnd())
            plain += *found;
        else
            plain += group;
    }
    return plain;
}

}  // namespace core
