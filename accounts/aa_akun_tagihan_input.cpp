/*
 * Builds the fee-account dialog's design and wires its combo boxes. The fee account's code and
 * name are not typed: deriveCodeAndName reads account code, account name, class, category and
 * school year from the form and writes core::FeeAccountCode and FeeAccountName into the Kode and
 * Nama boxes. The design runs it before each save and after each account lookup. The constructor
 * also runs it on combo events, and adds the fixed category items, the fill colour of the derived
 * boxes and the tab order.
 */
#include "accounts/aa_akun_tagihan_input.h"

#include <vector>

#include "accounts/aa_akun_tagihan_kategori.h"
#include "controls/gloss_button.h"
#include "core/fee_account.h"
#include "forms/design.h"
#include "forms/ignore_failures.h"

namespace accounts {
namespace {

// Combo and TextBox find controls by these names, so each must equal the column of a field in the
// design below.
const QString kKode = QStringLiteral("Kode");
const QString kNama = QStringLiteral("Nama");
const QString kKelas = QStringLiteral("Kelas");
const QString kAkunKode = QStringLiteral("AkunKode");
const QString kAkunNama = QStringLiteral("AkunNama");
const QString kJumlah = QStringLiteral("Jumlah");
const QString kKategori = QStringLiteral("Kategori");
const QString kTA = QStringLiteral("TA");

// The values fill core::FeeAccountChoices in member order, so this order (account code, account
// name, class, category, school year) must match its declaration.
core::FeeAccountChoices choicesOf(const forms::InputForm& d) {
    return {d.Combo(kAkunKode)->Text(), d.TextBox(kAkunNama)->text(), d.Combo(kKelas)->Text(),
            d.Combo(kKategori)->Text(), d.Combo(kTA)->Text()};
}

// Overwrites whatever was typed in Kode and Nama; all choices are read first, so both results come
// from the same readings.
void deriveCodeAndName(forms::InputForm& d) {
    const core::FeeAccountChoices choices = choicesOf(d);
    d.TextBox(kKode)->setText(core::FeeAccountCode(choices));
    d.TextBox(kNama)->setText(core::FeeAccountName(choices));
}

}  // namespace

forms::InputDesign FeeAccountInputDesign() {
    using forms::FieldKind;
    forms::InputDesign d;
    d.captionWord = QStringLiteral("AkunTagihan");
    d.table = QStringLiteral("MASTERAkunTagihan");
    d.clientSize = QSize(8520, 5460);
    d.saveLeft = 1800;
    d.buttonsTop = 4560;
    d.keluarLeft = 6480;
    d.codeMissingOnNew = QStringLiteral("    Isikan kode AkunTagihan   ");
    d.codeMissingOnEdit = QStringLiteral("    Isikan barcode / kode AkunTagihan   ");
    d.nameMissing = QStringLiteral("    Isikan nama AkunTagihan    ");
    // Every text field stands at left 1800 and is 360 high; only its top and width vary.
    auto text = [](const QString& column, int top, int width, const char* label) {
        return forms::InputField{column, FieldKind::Text, QRect(1800, top, width, 360),
                                 QString::fromLatin1(label)};
    };
    // Combo fields share left 1800 and width 3135. Kategori passes an empty pick table, and its
    // items come from the constructor instead.
    auto combo = [](const QString& column, int top, const char* label, const char* pickTable) {
        return forms::InputField{column, FieldKind::Combo, QRect(1800, top, 3135, 360),
                                 QString::fromLatin1(label), QString::fromLatin1(pickTable)};
    };
    // In the order the list fills them for an edit and a save writes them.
    d.fields = {
        text(kKode, 360, 3135, "Kode "),
        text(kNama, 840, 6015, "Nama"),
        combo(kKelas, 2280, "Kelas", "MasterKelas"),
        combo(kAkunKode, 1320, "Kode Akun", "MasterAkun"),
        text(kAkunNama, 1800, 3135, "Nama Akun"),
        text(kJumlah, 3720, 3135, "Jumlah"),
        combo(kKategori, 2760, "Kategori", ""),
        combo(kTA, 3240, "Tahun Ajaran", "MasterTA"),
    };
    // Indices 2 and 7 are Kelas and TA in the fields list above; reordering the fields means
    // updating these indices.
    d.fields[2].lookupWord = kKelas;
    d.fields[2].lookupGeometry = QRect(5040, 2400, 255, 255);
    d.fields[7].lookupWord = kTA;
    d.fields[7].lookupGeometry = QRect(5040, 3360, 255, 255);
    // Whole rupiah; nothing typed stands for no amount, 0. The refusal names it in lower case,
    // as it always has.
    d.fields[5].money = forms::MoneyInput{QStringLiteral("jumlah"), core::EmptyMoney::Zero};

    // Both lookup buttons open the same editor, and the word, Kelas or TA, tells it which list to
    // edit.
    d.openLookup = [](forms::InputForm& owner, const QString& word) {
        AaAkunTagihanKategori::Open(owner, word);
    };
    d.firstFocus = kAkunKode;
    // A save therefore stores the code and name the current choices give, even if the Kode or Nama
    // box was edited by hand.
    d.beforeSave = deriveCodeAndName;
    // The account name follows the account code, and the code and name follow it.
    d.lookups = {{kAkunKode, QStringLiteral("MasterAkun"), {{kAkunNama, kNama}}}};
    d.afterLookUp = deriveCodeAndName;
    return d;
}

AaAkunTagihanInput::AaAkunTagihanInput() : InputWindow(FeeAccountInputDesign()) {
    // The base InputWindow constructor has already built the fields from the design, which these
    // lookups by column depend on.
    forms::ComboBox* akunKode = Combo(kAkunKode);
    forms::ComboBox* kelas = Combo(kKelas);
    forms::ComboBox* kategori = Combo(kKategori);
    forms::ComboBox* ta = Combo(kTA);
    // Kategori's items are added only here, since its field names no pick table.
    kategori->AddItem(QStringLiteral("Perbulan"));
    kategori->AddItem(QStringLiteral("Pertahun"));

    // The boxes the dialog fills itself carry the window's colour.
    for (const QString& column : {kKode, kNama, kAkunNama}) {
        QPalette palette = TextBox(column)->palette();
        palette.setColor(QPalette::Base, forms::WinColor(0xFFE2C8));
        TextBox(column)->setPalette(palette);
    }
    // Tab order starts at the account code, the first focus, then goes through the user's choices,
    // the amount and the buttons, and ends with the boxes the dialog fills and the lookup buttons.
    QWidget* previous = akunKode;
    for (QWidget* next : std::initializer_list<QWidget*>{
             kelas, kategori, ta, TextBox(kJumlah), CmdSimpan, CmdSimpanEdit, CmdKeluar,
             TextBox(kKode), TextBox(kNama), LookupButton(kTA), LookupButton(kKelas),
             TextBox(kAkunNama)}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // The design refills the pick lists on entry, before these run.
    using Step = void (AaAkunTagihanInput::*)();
    // run turns a list of member steps into one slot, and each step is wrapped in its own
    // IgnoringFailures call.
    auto run = [this](std::initializer_list<Step> steps) {
        // The steps are copied into a vector because an initializer_list's array does not outlive
        // the call that made it, and the slot runs later.
        return [this, list = std::vector<Step>(steps)] {
            for (Step step : list) forms::IgnoringFailures([&] { (this->*step)(); });
        };
    };
    using Self = AaAkunTagihanInput;
    // One slot shared by five of the connections below.
    const auto derive = run({&Self::TampilkanKodeNama});
    connect(kelas, &forms::ComboBox::Change, this, derive);
    connect(kelas, &forms::ComboBox::Click, this, derive);
    connect(kategori, &forms::ComboBox::Click, this, derive);
    // On focus, Kategori runs its refill step, which is empty, before deriving.
    connect(kategori, &forms::ComboBox::GotFocus, this,
            run({&Self::TampilkanKategori, &Self::TampilkanKodeNama}));
    connect(ta, &forms::ComboBox::Click, this, derive);
    connect(ta, &forms::ComboBox::GotFocus, this, derive);
}

// These forward a column to the base's Tampilkan or LookUp; TampilkanAkun looks up the account
// code, whose result fills the boxes named in the design's lookups entry.
void AaAkunTagihanInput::TampilkanAkunKode() { Tampilkan(kAkunKode); }
void AaAkunTagihanInput::TampilkanKelas() { Tampilkan(kKelas); }
void AaAkunTagihanInput::TampilkanTA() { Tampilkan(kTA); }
void AaAkunTagihanInput::TampilkanAkun() { LookUp(kAkunKode); }
// The same derivation the design runs before a save and after a lookup.
void AaAkunTagihanInput::TampilkanKodeNama() { deriveCodeAndName(*this); }

}  // namespace accounts
