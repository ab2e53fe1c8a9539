#include "core/title_rule.h"

#include "core/globals.h"
#include "core/records.h"
#include "core/text_functions.h"
#include "core/text_items.h"
#include "platform/process/process.h"

namespace core {

QString FirstFieldOfFirstLine(const QString& content) {
    // Only the first line counts: a quote left open there does not reach into the next.
    qsizetype lineEnd = 0;
    while (lineEnd < content.size() && content[lineEnd] != QLatin1Char('\r') &&
           content[lineEnd] != QLatin1Char('\n'))
        ++lineEnd;
    return ReadTextItems(content.left(lineEnd)).value(0);
}

QString TitleFromTitleFile() {
    const std::optional<QByteArray> content = platform::ReadSmallFile(
        platform::ProgramFile(QString::fromLatin1(kTitleFileName)), kMaxSettingsFileBytes);
    if (!content) return AppTitle;
    const QString field = FirstFieldOfFirstLine(QString::fromUtf8(*content));
    return field.isEmpty() ? AppTitle : field;
}

TitleReading ReadTitle(const QString& current) {
    const QString title = current.size() < 2 ? AppTitle : current;
    // The caption and the home screen's title are read one right after the other (back from the
    // logout window): the second would find a held file held too, and does not wait (ReadOwn).
    const ReadOutcome<Record> row = ReadOwn(Conn, [] { return ReadSettingsRow(QStringLiteral("TitleBar")); });
    // A read that failed says nothing of the title: the one shown stays.
    if (row.Failed() && !ReadsAsMissing(row.Failure())) return {title, row.Failure()};
    if (!row.Found() || !row->Has(QStringLiteral("Nilai01"))) return {title, std::nullopt};
    const QString stored = row->Text(QStringLiteral("Nilai01"));
    if (TrimBlanks(stored).size() >= 5) return {stored, std::nullopt};
    return {TitleFromTitleFile(), std::nullopt};
}

QString TitleUnreadText(const ReadFailure& failure) {
    return (failure.Busy() ? QStringLiteral("Judul belum bisa dibaca, dibaca lagi otomatis "
                                            "sebentar lagi. Sebab: ")
                           : QStringLiteral("Judul tidak bisa dibaca. Sebab: ")) +
           failure.Reason();
}

}  // namespace core
