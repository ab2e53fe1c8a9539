// Texts that could hurt a list or a workbook, each through the text rule a save and an import
// apply, and back out through the program's own export and import: a character no list shows or
// no workbook's XML carries is refused wherever it comes in, an invisible character only in a
// code, a text only past 250 characters (an emoji counting one); and whatever a workbook or the
// database holds comes back from an export as it was, in a workbook every reader can read.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "core/code_rule.h"
#include "core/globals.h"
#include "core/import_rows.h"
#include "core/text_rule.h"
#include "core/workbook_connection.h"
#include "forms/list_export.h"
#include "platform/workbook/readers.h"
#include "platform/workbook/writer.h"
#include "tests/support/fixtures.h"

namespace {

namespace ts = testing_support;
namespace wb = platform::workbook;

enum class Role { Code, Name };
enum class Verdict { Kept, Hidden, Invisible, TooLong };

struct TextCase {
    const char* label;
    QString text;
    Role role;
    Verdict verdict;
};

QString with(const char* before, char32_t character, const char* after = "") {
    // Not QString::fromUcs4, which takes a leading U+FEFF for a byte-order mark and drops it.
    QString middle;
    if (QChar::requiresSurrogates(character))
        middle = QString(QChar(QChar::highSurrogate(character))) + QChar(QChar::lowSurrogate(character));
    else
        middle = QChar(char16_t(character));
    return QString::fromUtf8(before) + middle + QString::fromUtf8(after);
}
QString withUnit(const char* before, char16_t unit, const char* after = "") {
    return QString::fromUtf8(before) + QChar(unit) + QString::fromUtf8(after);
}

std::vector<TextCase> cases() {
    const QString emoji = QString::fromUtf8("😀");
    std::vector<TextCase> all = {
        {"a plain code", "Q03", Role::Code, Verdict::Kept},
        {"a plain name", QString::fromUtf8("Ñoño 日本"), Role::Name, Verdict::Kept},
        {"an escape typed as text", "Q_xFFFF_03", Role::Code, Verdict::Kept},
        {"an escape's escape typed as text", "Ani_x005F_x0041_", Role::Name, Verdict::Kept},
        {"a tab in a name", "Ani\tBudi", Role::Name, Verdict::Kept},
        {"a control character", withUnit("Ani", 0x01, "Budi"), Role::Name, Verdict::Hidden},
        {"the last C0 control", withUnit("Q0", 0x1F, "3"), Role::Code, Verdict::Hidden},
        {"DEL", withUnit("Ani", 0x7F), Role::Name, Verdict::Hidden},
        {"a NUL", withUnit("Q0", 0x00, "3"), Role::Code, Verdict::Hidden},
        {"U+FFFE in a code", withUnit("Q0", 0xFFFE, "3"), Role::Code, Verdict::Hidden},
        {"U+FFFF in a name", withUnit("Ani", 0xFFFF), Role::Name, Verdict::Hidden},
        {"a lone high surrogate", withUnit("Ani", 0xD83D, "x"), Role::Name, Verdict::Hidden},
        {"a high surrogate at the end", withUnit("Q03", 0xD83D), Role::Code, Verdict::Hidden},
        {"a lone low surrogate", withUnit("Ani", 0xDE00), Role::Name, Verdict::Hidden},
        {"250 emoji in a name", emoji.repeated(250), Role::Name, Verdict::Kept},
        {"251 emoji in a name", emoji.repeated(251), Role::Name, Verdict::TooLong},
        {"250 emoji in a code", emoji.repeated(250), Role::Code, Verdict::Kept},
        {"251 emoji in a code", emoji.repeated(251), Role::Code, Verdict::TooLong},
        {"an emoji joined by a ZWJ in a name", QString::fromUtf8("Ani 👩‍💻"), Role::Name, Verdict::Kept},
    };
    // Every invisible format character: refused in a code, kept in a name.
    const struct {
        const char* label;
        char32_t character;
    } invisible[] = {
        {"soft hyphen", 0x00AD},        {"Arabic letter mark", 0x061C},
        {"zero-width space", 0x200B},   {"zero-width non-joiner", 0x200C},
        {"zero-width joiner", 0x200D},  {"left-to-right mark", 0x200E},
        {"right-to-left mark", 0x200F}, {"left-to-right embedding", 0x202A},
        {"right-to-left override", 0x202E}, {"word joiner", 0x2060},
        {"first strong isolate", 0x2068}, {"byte-order mark", 0xFEFF},
        {"a language tag, beyond UTF-16's first plane", 0xE0001},
    };
    for (const auto& c : invisible) {
        all.push_back({c.label, with("Q", c.character, "03"), Role::Code, Verdict::Invisible});
        all.push_back({c.label, with("Ani", c.character, "ta"), Role::Name, Verdict::Kept});
    }
    return all;
}

// What the rule says of a text of `role`, as a save and an import apply it.
Verdict judged(const QString& text, Role role) {
    if (core::HoldsHiddenCharacter(text)) return Verdict::Hidden;
    if (role == Role::Code && core::CodeHoldsInvisibleCharacter(text)) return Verdict::Invisible;
    if (core::CharacterCount(text) > core::kMaxTextLength) return Verdict::TooLong;
    return Verdict::Kept;
}

// The refusal the import gives for the row, or none.
QString importRefusal(Verdict verdict, Role role, int sheetRow) {
    const QString cell = QStringLiteral("%1%2").arg(role == Role::Code ? 'A' : 'B').arg(sheetRow);
    const QString field = role == Role::Code ? QStringLiteral("Kode") : QStringLiteral("Nama");
    switch (verdict) {
        case Verdict::Kept: return {};
        case Verdict::Hidden: return core::HiddenCharacterCellRefusedMessage(cell, field);
        case Verdict::Invisible: return core::CodeInvisibleCellRefusedMessage(cell, field);
        case Verdict::TooLong: return core::LongCellRefusedMessage(cell, field);
    }
    return {};
}

const core::ImportTable kStudents{QStringLiteral("MasterSiswa"),
                                  {{QStringLiteral("Kode")}, {QStringLiteral("Nama")}}};

// The code and name of case `i`: its text in its role, a plain one in the other.
std::pair<QString, QString> codeAndName(const TextCase& c, std::size_t i) {
    if (c.role == Role::Code) return {c.text, QStringLiteral("Ani")};
    return {QStringLiteral("N%1").arg(i), c.text};
}

// Every character of the workbook's sheet is one XML holds: an XML reader goes through it to the
// end without a fault.
void expectWellFormed(const QString& path) {
    const wb::ReadResult read = wb::ReadWorkbook(path);
    ASSERT_TRUE(read.workbook) << read.message.toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(wb::detail::ZipPart(written.readAll(), "xl/worksheets/sheet1.xml"));
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// The rows of the sheet as the import reads them, refusals and all.
std::vector<core::ImportRow> imported(const QString& path) {
    EXPECT_EQ(core::OpenExcelConnection(path), 0) << core::ExcelConn.LastError().toStdString();
    platform::workbook::Recordset sheet = core::OpenExcelRecordset(QStringLiteral("SELECT * FROM [Sheet1$]"));
    EXPECT_TRUE(sheet.IsOpen()) << sheet.Error().toStdString();
    return core::ReadImportRows(sheet, kStudents);
}

void expectImportedAsWritten(const std::vector<TextCase>& all, const std::vector<core::ImportRow>& rows) {
    ASSERT_EQ(rows.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TextCase& c = all[i];
        SCOPED_TRACE(c.label + std::string(c.role == Role::Code ? " in a code" : " in a name"));
        const auto [code, name] = codeAndName(c, i);
        EXPECT_EQ(rows[i].cells, (QStringList{code, name}));
        EXPECT_EQ(rows[i].refusal, importRefusal(c.verdict, c.role, rows[i].sheetRow));
    }
}

class TextRoundTrip : public ::testing::Test {
public:
    TextRoundTrip() : clock(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))) {
        core::Conn = ts::OpenFile(ts::MakeDatabase(dir.filePath(QStringLiteral("school.db"))));
    }

    ts::CleanGlobals globals;
    ts::RecordedDialogs dialogs;
    ts::RecordedDesktop desktop;
    ts::FixedClock clock;
    QTemporaryDir dir;
};

TEST_F(TextRoundTrip, EachTextIsJudgedByTheRuleAndComesBackFromAWorkbookAsItWas) {
    const std::vector<TextCase> all = cases();
    for (const TextCase& c : all)
        EXPECT_EQ(judged(c.text, c.role), c.verdict)
            << c.label << (c.role == Role::Code ? " in a code" : " in a name");

    // A workbook from outside holding every text, its escapes as a spreadsheet program writes
    // them (`_xFFFF_`, `_xD83D_`): the import reads each as it is and refuses as the rule says,
    // naming the cell.
    const QString outside = dir.filePath(QStringLiteral("dari luar.xlsx"));
    {
        wb::TextSheetWriter writer(outside, QStringLiteral("Sheet1"));
        writer.WriteTitles({QStringLiteral("Kode"), QStringLiteral("Nama")});
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto [code, name] = codeAndName(all[i], i);
            writer.WriteRow(QStringList{code, name});
        }
        wb::SaveFailure failure;
        ASSERT_TRUE(writer.Finish(&failure)) << failure.words.toStdString();
    }
    expectWellFormed(outside);
    expectImportedAsWritten(all, imported(outside));
}

// The same texts stored earlier (by an older version, or another program), exported by a list:
// the workbook is well-formed and the program's own import reads each text back as stored.
// (The database holds UTF-8, which has no half of a pair: the bytes of one that another program
// wrote read as replacement marks in the lists and the export alike.)
TEST_F(TextRoundTrip, TextsStoredEarlierComeBackFromAListExportAsStored) {
    std::vector<TextCase> stored;
    for (const TextCase& c : cases())
        if (QString::fromUtf8(c.text.toUtf8()) == c.text) stored.push_back(c);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto [code, name] = codeAndName(stored[i], i);
        ASSERT_TRUE(core::Conn.Execute(QStringLiteral("INSERT INTO MasterSiswa (Kode, Nama) VALUES (?, ?)"),
                                       {code, name}))
            << core::Conn.LastError().toStdString();
    }
    forms::ExportRequest request{QStringLiteral("Siswa"),
                                 {QStringLiteral("SELECT Kode, Nama FROM MasterSiswa ORDER BY rowid"), {}},
                                 {{QStringLiteral("Kode"), QStringLiteral("Kode")},
                                  {QStringLiteral("Nama"), QStringLiteral("Nama")}}};
    ASSERT_FALSE(forms::ExportList(request, core::Conn.FilePath()).isEmpty());
    ASSERT_EQ(desktop.opened().size(), 1u);
    expectWellFormed(desktop.opened().front());
    expectImportedAsWritten(stored, imported(desktop.opened().front()));
}

}  // namespace
