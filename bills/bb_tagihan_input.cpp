/*
 * Builds the parameters of the bill add-and-edit dialog over TrsTagihan: sixteen fields in a left
 * and a right column, pick tables for class, account, student and school year, three money fields
 * and two name look-ups. BbTagihanInput is constructed from these parameters. When it is opened to
 * add a bill, it dates the bill today and then hands over to the generic input window. Its two
 * look-up methods fill the names from the codes through the same look-ups.
 */
#include "bills/bb_tagihan_input.h"

#include "platform/clock/clock.h"

namespace bills {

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
    // Date fields are 375 high and the others 360. A field left of 6000 gets its label at 240,
    // while the right column gets its label at 6120; for example, Jumlah at 7560 puts its label at
    // 6120.
    auto field = [](const char* column, FieldKind kind, int left, int top, int width,
                    const char* label, const char* pickTable = "") {
        forms::InputField f{QString::fromLatin1(column), kind,
                            QRect(left, top, width, kind == FieldKind::Date ? 375 : 360),
                            QString::fromUtf8(label), QString::fromLatin1(pickTable)};
        f.labelLeft = left < 6000 ? 240 : 6120;
        return f;
    };
    // The order matters, because the money settings below reach Jumlah, Dibayar and Kurang by
    // their indices 9, 10 and 11.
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
    // The names follow the codes; a code no row has empties its name only when the user typed
    // or picked it, so a bill keeps the names stored with it when the account or student is gone.
    d.lookups = {
        {QStringLiteral("AkunKode"), QStringLiteral("MASTERAkun"), {{QStringLiteral("AkunNama"), QStringLiteral("Nama")}}},
        {QStringLiteral("SiswaKode"), QStringLiteral("MASTERSiswa"), {{QStringLiteral("SiswaNama"), QStringLiteral("Nama")}}},
    };
    return d;
}

void BbTagihanInput::OpenForAdd(forms::ListForm& list) {
    // The date picker is set before the generic add opens the dialog. Only Tanggal is given a
    // value, so the due and paid dates stay as the dialog leaves them.
    DatePicker(QStringLiteral("Tanggal"))->setDate(platform::Today());
    InputWindow::OpenForAdd(list);
}

// The key must be a code column that d.lookups names, so that AkunNama is filled from MASTERAkun's
// Nama.
void BbTagihanInput::TampilkanAkun() { LookUp(QStringLiteral("AkunKode")); }

void BbTagihanInput::TampilkanSiswa() { LookUp(QStringLiteral("SiswaKode")); }

}  // namespace bills
