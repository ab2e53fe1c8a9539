#include "bills/bb_tagihan_input.h"

#include "core/globals.h"
#include "core/records.h"
#include "core/text_functions.h"
#include "forms/ignore_failures.h"
#include "platform/clock/clock.h"

namespace bills {
namespace {

// The name box takes the name of the code in the code box. A code that no row has empties it
// only when the user typed or picked that code: a bill keeps the name stored with it when its
// account or student is gone from the master table. The name is left as it is when the table
// cannot be read.
void lookUpName(BbTagihanInput& dialog, const QString& codeColumn, const QString& table,
                const QString& nameColumn) {
    const QString code = core::TrimBlanks(dialog.Combo(codeColumn)->Text());
    db::Query query = core::Conn.Prepare(
        QStringLiteral("SELECT Nama FROM %1 WHERE Kode = ?").arg(core::CheckedName(table)), {code});
    if (!query.IsValid()) return;
    const bool found = query.Next();
    if (!query.Error().isEmpty()) return;
    if (found)
        dialog.TextBox(nameColumn)->setText(query.Text(0));
    else if (dialog.ChangedByUser(codeColumn))
        dialog.TextBox(nameColumn)->clear();
}

void addLookups(forms::InputForm& form) {
    auto& dialog = static_cast<BbTagihanInput&>(form);
    for (const char* column : {"AkunKode", "SiswaKode"}) {
        const QString name = QString::fromLatin1(column);
        forms::ComboBox* box = dialog.Combo(name);
        const bool account = name == QLatin1String("AkunKode");
        auto lookUp = [&dialog, account] {
            forms::IgnoringFailures([&] { account ? dialog.TampilkanAkun() : dialog.TampilkanSiswa(); });
        };
        QObject::connect(box, &forms::ComboBox::Change, &dialog, lookUp);
        QObject::connect(box, &forms::ComboBox::Click, &dialog, lookUp);
    }
}

}  // namespace

forms::InputDesign BillInputDesign() {
    using forms::FieldKind;
    forms::InputDesign d;
    d.captionWord = QStringLiteral("Tagihan");
    d.table = QStringLiteral("TrsTagihan");
    d.clientSize = QSize(11385, 5685);
    d.saveLeft = 1680;
    d.buttonsTop = 4920;
    d.keluarLeft = 9480;
    d.codeMissingOnNew = QStringLiteral("    Isikan kode Tagihan   ");
    d.codeMissingOnEdit = QStringLiteral("    Isikan barcode / kode Tagihan   ");
    d.nameMissing = QStringLiteral("    Isikan nama Tagihan    ");
    d.emptyDates = true;
    auto field = [](const char* column, FieldKind kind, int left, int top, int width,
                    const char* label, const char* pickTable = "") {
        forms::InputField f{QString::fromLatin1(column), kind,
                            QRect(left, top, width, kind == FieldKind::Date ? 375 : 360),
                            QString::fromUtf8(label), QString::fromLatin1(pickTable)};
        f.labelLeft = left < 6000 ? 240 : 6120;
        return f;
    };
    d.fields = {
        field("Kode", FieldKind::Text, 1680, 240, 3135, "Kode"),
        field("Nama", FieldKind::Text, 1680, 720, 9015, "Nama"),
        field("Kelas", FieldKind::Combo, 1680, 1200, 3135, "Kelas", "MasterKelas"),
        field("AkunKode", FieldKind::Combo, 1680, 1680, 3135, "Akun Kode", "MasterAkun"),
        field("AkunNama", FieldKind::Text, 1680, 2160, 3135, "Akun Nama"),
        field("Kategori", FieldKind::Combo, 1680, 2640, 3135, "Kategori"),
        field("SiswaKode", FieldKind::Combo, 1680, 3120, 3135, "Siswa Kode", "MasterSiswa"),
        field("SiswaNama", FieldKind::Text, 1680, 3600, 3135, "Siswa Nama"),
        field("TA", FieldKind::Combo, 1680, 4080, 3135, "Tahun Ajaran", "MasterTA"),
        field("Jumlah", FieldKind::Text, 7560, 1200, 3135, "Jumlah"),
        field("Dibayar", FieldKind::Text, 7560, 1680, 3135, "Dibayar"),
        field("Kurang", FieldKind::Text, 7560, 2160, 3135, "Kurang"),
        field("Status", FieldKind::Combo, 7560, 2640, 3135, "Status"),
        field("Tanggal", FieldKind::Date, 7560, 3120, 3135, "Tanggan Tagihan"),
        field("TanggalJT", FieldKind::Date, 7560, 3600, 3135, "Tanggal JT"),
        field("TanggalLunas", FieldKind::Date, 7560, 4080, 3135, "Tanggal Lunas"),
    };
    // The amounts are whole rupiah; only Jumlah must be filled (a new bill has nothing paid yet).
    d.fields[9].money = forms::MoneyInput{QStringLiteral("Jumlah"), core::EmptyMoney::Refused};
    d.fields[10].money = forms::MoneyInput{QStringLiteral("Dibayar"), core::EmptyMoney::Empty};
    d.fields[11].money = forms::MoneyInput{QStringLiteral("Kurang"), core::EmptyMoney::Empty};
    d.addBehaviour = addLookups;
    return d;
}

void BbTagihanInput::OpenForAdd(forms::ListForm& list) {
    DatePicker(QStringLiteral("Tanggal"))->setDate(platform::Today());
    InputWindow::OpenForAdd(list);
}

void BbTagihanInput::TampilkanAkun() {
    lookUpName(*this, QStringLiteral("AkunKode"), QStringLiteral("MASTERAkun"), QStringLiteral("AkunNama"));
}

void BbTagihanInput::TampilkanSiswa() {
    lookUpName(*this, QStringLiteral("SiswaKode"), QStringLiteral("MASTERSiswa"), QStringLiteral("SiswaNama"));
}

}  // namespace bills
