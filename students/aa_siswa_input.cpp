/*
 * Builds the student add-and-edit dialog's design and the window over it. StudentInputDesign sets
 * the table, the dialog and button geometry, the messages for a missing code or name, and eleven
 * fields on rows 480 units apart, five of them pick lists with their own lookup tables. Its lookup
 * callback opens AaSiswaKategori on the owning dialog. The constructor hands that design to
 * InputWindow, then chains the lookup buttons into the tab order.
 */
#include "students/aa_siswa_input.h"

#include "controls/gloss_button.h"
#include "students/aa_siswa_kategori.h"

namespace students {

forms::InputDesign StudentInputDesign() {
    using forms::FieldKind;
    forms::InputDesign d;
    d.captionWord = QStringLiteral("siswa");
    d.table = QStringLiteral("MASTERSiswa");
    d.clientSize = QSize(8340, 6435);
    d.saveLeft = 1800;
    d.buttonsTop = 5520;
    d.keluarLeft = 6480;
    d.codeMissingOnNew = QStringLiteral("    Isikan kode Siswa   ");
    d.codeMissingOnEdit = QStringLiteral("    Isikan barcode / kode Siswa   ");
    d.nameMissing = QStringLiteral("    Isikan nama Siswa    ");
    // Each pick list's button sits just right of its box, which ends at 1800 + 3135 = 4935; for
    // "JK" at top 1320 the button lands at (5040, 1440). The column word also names the lookup.
    auto pick = [](const char* column, int top, const char* label, const char* table) {
        const QString word = QString::fromLatin1(column);
        return forms::InputField{word, FieldKind::Combo, QRect(1800, top, 3135, 360),
                                 QString::fromLatin1(label), QString::fromLatin1(table), word,
                                 QRect(5040, top + 120, 255, 255)};
    };
    auto text = [](const char* column, int top, int width, const char* label) {
        return forms::InputField{QString::fromLatin1(column), FieldKind::Text,
                                 QRect(1800, top, width, 360), QString::fromLatin1(label)};
    };
    // The date of birth stands on the row labelled "TTL", beside the place of birth.
    auto birthDate = [] {
        forms::InputField f{QStringLiteral("TL"), FieldKind::Date, QRect(5160, 1800, 2655, 375)};
        f.boxName = QStringLiteral("Tanggal Lahir");
        return f;
    };
    d.fields = {
        text("Kode", 360, 3135, "Kode (NoInduk)"),
        text("Nama", 840, 6015, "Nama Siswa"),
        pick("JK", 1320, "Jenis Kelamin", "MasterJK"),
        text("T", 1800, 3135, "TTL"),
        birthDate(),
        pick("Agama", 2280, "Agama", "MasterAgama"),
        text("Alamat", 2760, 6015, "Alamat"),
        text("Keterangan", 3240, 6015, "Keterangan"),
        pick("Kelas", 3720, "Kelas", "MasterKelas"),
        pick("Kategori", 4200, "Kategori", "MasterKategori"),
        pick("TA", 4680, "Tahun Ajaran", "MasterTA"),
    };
    d.openLookup = [](forms::InputForm& owner, const QString& word) {
        AaSiswaKategori::Open(owner, word);
    };
    return d;
}

AaSiswaInput::AaSiswaInput() : InputWindow(StudentInputDesign()) {
    // The lookup buttons follow "Keluar" in the tab order, in their own order, not the rows'.
    QWidget* previous = CmdKeluar;
    // Each setTabOrder links one button after the one before, giving CmdKeluar, Kategori, Agama,
    // TA, JK, Kelas.
    for (const char* column : {"Kategori", "Agama", "TA", "JK", "Kelas"}) {
        QWidget* button = LookupButton(QString::fromLatin1(column));
        setTabOrder(previous, button);
        previous = button;
    }
}

}  // namespace students
