#include "bills/bb_tagihan_import.h"

namespace bills {

const forms::ImportDesign& BillImportDesign() {
    static const forms::ImportDesign design = [] {
        forms::ImportDesign d;
        d.titleText = QStringLiteral("IMPORT DATA Tagihan");
        d.templateName = QStringLiteral("Template Tagihan");
        d.table.table = QStringLiteral("TrsTagihan");
        for (const char* name : {"Kode", "Nama", "Kelas", "AkunKode", "AkunNama", "Kategori",
                                 "SiswaKode", "SiswaNama"})
            d.table.fields.push_back({QString::fromLatin1(name)});
        // An amount is whole rupiah in plain digits: a cell that is not refuses its row. A new
        // bill must have its amount, as in the bill dialog; nothing is paid on it yet.
        d.table.fields.push_back({QStringLiteral("Jumlah"), core::ImportFieldKind::RequiredMoney});
        for (const char* name : {"Dibayar", "Kurang"})
            d.table.fields.push_back({QString::fromLatin1(name), core::ImportFieldKind::Money});
        for (const char* name : {"Status", "TA"})
            d.table.fields.push_back({QString::fromLatin1(name)});
        // A cell that is not a date leaves its date column as it was.
        for (const char* name : {"Tanggal", "TanggalJT", "TanggalLunas"})
            d.table.fields.push_back({QString::fromLatin1(name), core::ImportFieldKind::Date});
        return d;
    }();
    return design;
}

BbTagihanImport::BbTagihanImport() : ImportWindow(BillImportDesign()) {}

}  // namespace bills
