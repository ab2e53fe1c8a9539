/*
 * Builds the design of the cash-account add-and-edit dialog: the table it saves to, its size and
 * button places in the same units as the field rectangles, the refusals for a missing code or
 * name, and its three fields with their places and labels.
 */
#include "accounts/aa_akun_input.h"

namespace accounts {

forms::InputDesign CashAccountInputDesign() {
    using forms::FieldKind;
    forms::InputDesign d;
    d.captionWord = QStringLiteral("Akun");
    d.table = QStringLiteral("MASTERAkun");
    d.clientSize = QSize(8340, 3015);
    d.saveLeft = 1800;
    d.buttonsTop = 2280;
    d.keluarLeft = 6480;
    d.codeMissingOnNew = QStringLiteral("    Isikan kode Akun   ");
    // A missing code is refused with a different text on a new record than on an edit; only the
    // edit's text mentions a barcode.
    d.codeMissingOnEdit = QStringLiteral("    Isikan barcode / kode Akun   ");
    d.nameMissing = QStringLiteral("    Isikan nama Akun    ");
    d.fields = {
        {QStringLiteral("Kode"), FieldKind::Text, QRect(1800, 360, 3135, 360), QStringLiteral("Kode Akun")},
        {QStringLiteral("Nama"), FieldKind::Text, QRect(1800, 840, 6015, 360), QStringLiteral("Nama Akun")},
        {QStringLiteral("Kategori"), FieldKind::Combo, QRect(1800, 1320, 3135, 360),
         QStringLiteral("Kategori")},
    };
    // The category's designed list; nothing refills it, and any other text may be typed.
    d.addBehaviour = [](forms::InputForm& form) {
        // Combo finds the box by its column name, so this must stay the same as the Kategori
        // field's column above.
        forms::ComboBox* kategori = form.Combo(QStringLiteral("Kategori"));
        kategori->AddItem(QStringLiteral("Kas Masuk"));
        kategori->AddItem(QStringLiteral("Kas Keluar"));
    };
    return d;
}

}  // namespace accounts
