#include "payments/dd_jurnal_kas_input.h"

namespace payments {

forms::InputDesign CashEntryDesign() {
    using forms::FieldKind;
    forms::InputDesign d;
    d.captionWord = QStringLiteral("kas");
    d.table = QStringLiteral("trsKas");
    d.clientSize = QSize(8250, 6705);
    d.saveLeft = 1800;
    d.buttonsTop = 6000;
    d.keluarLeft = 6480;
    d.codeMissingOnNew = QStringLiteral("    Isikan kode Kas   ");
    d.codeMissingOnEdit = QStringLiteral("    Isikan barcode / kode Kas   ");
    d.nameMissing = QStringLiteral("    Isikan nama Kas    ");
    // A new entry is dated today, so that it shows in the journal's default range.
    d.dateDefault = QDate();

    // One row every 480 twips from the top; the label at the left of each.
    int top = 360;
    auto field = [&top](const char* column, FieldKind kind, const char* label, int width = 3135,
                        const char* pickTable = "") {
        forms::InputField f;
        f.column = QString::fromLatin1(column);
        f.kind = kind;
        f.geometry = QRect(1800, top, width, kind == FieldKind::Date ? 375 : 360);
        f.label = QString::fromLatin1(label);
        f.pickTable = QString::fromLatin1(pickTable);
        if (kind == FieldKind::Date) f.dateStored = forms::DateStored::IsoDate;  // TrsKas keeps a date, not its text
        top += 480;
        return f;
    };
    d.fields.push_back(field("Kode", FieldKind::Text, "Kode"));
    d.fields.push_back(field("Nama", FieldKind::Text, "Nama", 5895));
    d.fields.push_back(field("Tanggal", FieldKind::Date, "Tanggal"));
    d.fields.push_back(field("Kategori", FieldKind::Combo, "Kategori", 3135, "MasterKategori"));
    // The amounts are whole rupiah, either perhaps empty (an entry is money in or money out).
    d.fields.push_back(field("KasMasuk", FieldKind::Text, "Kas Masuk"));
    d.fields.back().money = forms::MoneyInput{QStringLiteral("Kas Masuk"), core::EmptyMoney::Empty};
    d.fields.push_back(field("KasKeluar", FieldKind::Text, "Kas Keluar"));
    d.fields.back().money = forms::MoneyInput{QStringLiteral("Kas Keluar"), core::EmptyMoney::Empty};
    d.fields.push_back(field("AkunKode", FieldKind::Combo, "AkunKode"));  // its list stays empty
    d.fields.push_back(field("AkunNama", FieldKind::Text, "AkunNama"));
    d.fields.push_back(field("PihakKode", FieldKind::Text, "Pihak Kode"));
    d.fields.push_back(field("PihakNama", FieldKind::Text, "Pihak Nama"));
    d.fields.push_back(field("TA", FieldKind::Combo, "Tahun Ajaran", 3135, "MasterTA"));
    return d;
}

}  // namespace payments
