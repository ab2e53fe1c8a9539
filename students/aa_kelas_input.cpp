/*
 * Describes the class add-and-edit dialog for the generic input window: a code and a name field
 * over MASTERKelas, the save and exit button places, and the messages for a missing code or name.
 */
#include "students/aa_kelas_input.h"

namespace students {

forms::InputDesign ClassInputDesign() {
    using forms::FieldKind;
    forms::InputDesign d;
    d.captionWord = QStringLiteral("Kelas");
    d.table = QStringLiteral("MASTERKelas");
    d.clientSize = QSize(8340, 3015);
    d.saveLeft = 1800;
    d.buttonsTop = 2280;
    d.keluarLeft = 6480;
    // A new class and an edited one each have their own message for a missing code; the spaces are
    // part of the shown text.
    d.codeMissingOnNew = QStringLiteral("    Isikan kode Kelas   ");
    d.codeMissingOnEdit = QStringLiteral("    Isikan barcode / kode Kelas   ");
    d.nameMissing = QStringLiteral("    Isikan nama Kelas    ");
    d.fields = {
        {QStringLiteral("Kode"), FieldKind::Text, QRect(1800, 360, 3135, 360), QStringLiteral("Kode Kelas")},
        {QStringLiteral("Nama"), FieldKind::Text, QRect(1800, 840, 6015, 360), QStringLiteral("Nama Kelas")},
    };
    return d;
}

}  // namespace students
