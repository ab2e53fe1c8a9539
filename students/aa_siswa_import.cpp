#include "students/aa_siswa_import.h"

namespace students {

const forms::ImportDesign& StudentImportDesign() {
    static const forms::ImportDesign design = [] {
        forms::ImportDesign d;
        d.titleText = QStringLiteral("IMPORT DATA Siswa");
        d.templateName = QStringLiteral("Template Siswa");
        d.table.table = QStringLiteral("MASTERSiswa");
        // The remarks column is read and written by its name in lower case; names match
        // without regard to case, and the template and the preview title it "Keterangan".
        for (const char* name : {"Kode", "Nama", "JK", "T", "TL", "Agama", "Alamat", "Keterangan",
                                 "Kelas", "Kategori", "TA"})
            d.table.fields.push_back({QString::fromLatin1(name)});
        return d;
    }();
    return design;
}

AaSiswaImport::AaSiswaImport() : ImportWindow(StudentImportDesign()) {}

}  // namespace students
