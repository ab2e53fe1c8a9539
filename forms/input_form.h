#pragma once
// The add-and-edit dialog of a record list, built once and set per entity by an InputDesign:
// field controls named Txt + column, two save buttons in one place (which one shows is the
// dialog's mode), "Keluar", pick lists read on entry, lookup buttons. The dialog owns the main
// window's lock from the moment it shows until it goes, however it goes.
//
//   class AaSiswaInput : public forms::InputWindow<AaSiswaInput> {
//   public:
//       AaSiswaInput() : InputWindow(StudentInputDesign()) {}
//   };
//
// and the list's design says inputDialog = [] { return AaSiswaInput::Instance(); }.

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <vector>

#include "core/money.h"
#include "core/records.h"
#include "forms/combo_box.h"
#include "forms/date_box.h"
#include "forms/list_form.h"
#include "forms/main_window.h"
#include "forms/single_window.h"

namespace controls {
class GlossButton;
}

namespace forms {

class InputForm;

enum class FieldKind { Text, Combo, Date };

// How a date picker's value is written: as the regional short-date text (a text column such as
// the birth date, "7/3/2020"), or as a date column keeps it ("2020-07-03").
enum class DateStored { UsShortText, IsoDate };

// A field that holds an amount of money: both saves read its text by the one money rule
// (core::ReadMoney) and write the plain digits; a text that breaks the rule stops the save with
// core::MoneyRefusedMessage naming the field, the focus in its box, nothing written.
struct MoneyInput {
    QString name;  // the field as the refusal names it ("Jumlah", "Kas Masuk")
    core::EmptyMoney empty = core::EmptyMoney::Refused;  // what the box left empty stands for
};

// One field of the record: its column, the control that holds it, where both stand.
struct InputField {
    QString column;          // "JK"; the control is "Txt" + column
    FieldKind kind = FieldKind::Text;
    QRect geometry;          // twips
    QString label = {};      // at labelLeft on the control's Top; empty for none
    // Combo boxes: the table whose codes the pick list offers, read every time the box is entered.
    QString pickTable = {};
    // Lookup button beside the combo: the word that names its lookup table ("JK" for MasterJK).
    QString lookupWord = {};
    QRect lookupGeometry = {};  // twips
    DateStored dateStored = DateStored::UsShortText;
    // What a save writes for the control's text, where that is not the text as shown; unset for
    // the text itself. The key is always written trimmed; an amount of money as `money` says.
    std::function<QVariant(const QString& text)> written = {};
    int labelLeft = 360;        // twips; the label stands on the control's Top
    std::optional<MoneyInput> money = {};  // set for an amount of money
    // How a message names the control, where its label does not name it alone.
    QString boxName = {};
};

struct InputDesign {
    QString captionWord;     // shown in proper case
    QString table;           // as the statements write it
    QString keyColumn = QStringLiteral("Kode");
    QString nameColumn = QStringLiteral("Nama");
    std::vector<InputField> fields;  // in the order they are filled and written; key first
    QString codeMissingOnNew;
    QString codeMissingOnEdit;
    QString nameMissing;
    QSize clientSize;        // twips
    int saveLeft = 1800, buttonsTop = 0, keluarLeft = 0;  // twips
    // What the date pickers show on a new record; a null date: today, when the dialog loads.
    QDate dateDefault = QDate(2020, 7, 3);
    // Date boxes that may hold no date (the date columns of a table): they open empty, an empty
    // box writes no date, and Delete empties a box again. Off: every box holds dateDefault until
    // something sets it, and a save refuses a box left empty.
    bool emptyDates = false;

    // Opens the lookup-list editor on the table a lookup button names, owned by this dialog.
    std::function<void(InputForm& owner, const QString& word)> openLookup;
    // Further behaviour of an instance (fields derived from others), set up once on load.
    std::function<void(InputForm&)> addBehaviour;
    // The field whose control has the focus when the dialog is shown; empty for the code box.
    // A combo box there is entered (its GotFocus runs) even before the window is active.
    QString firstFocus;
    // Both saves: `beforeSave` runs first, before the code and name checks (fields derived from
    // others brought up to date); `saveCheck` runs after them and the money fields' checks,
    // before anything is written, and stops the save when it returns false, having told the user
    // why.
    std::function<void(InputForm&)> beforeSave;
    std::function<bool(InputForm&)> saveCheck;
};

class InputForm : public QWidget, public ListDialog {
    Q_OBJECT

public:
    explicit InputForm(InputDesign design);
    ~InputForm() override;

    const InputDesign& Design() const { return design_; }

    // ListDialog: the list opens the dialog in its mode.
    void OpenForAdd(ListForm& list) override;
    void OpenForEdit(ListForm& list, const std::optional<core::Record>& record) override;

    void Load();
    void CmdSimpan_Click();
    void CmdSimpanEdit_Click();
    void Keluar();
    void Tampilkan(const QString& column);  // the pick list of a combo field
    void Form_Activate();

    // The field controls by column name.
    QLineEdit* TextBox(const QString& column) const;
    ComboBox* Combo(const QString& column) const;
    DateBox* DatePicker(const QString& column) const;
    // Whether a date box holds no date (only with the design's emptyDates).
    bool DateEmpty(const QString& column) const;
    // Whether the user typed in a text box, or typed or picked in a combo box, since the dialog
    // opened; what the list put in it, and a pick list put back, are no change by the user.
    bool ChangedByUser(const QString& column) const { return changedByUser_.contains(column); }
    controls::GlossButton* LookupButton(const QString& column) const;
    // What the control shows, and what a save writes for it.
    QString FieldText(const InputField& field) const;
    QVariant FieldValue(const InputField& field) const;

    controls::GlossButton* CmdSimpan = nullptr;
    controls::GlossButton* CmdSimpanEdit = nullptr;
    controls::GlossButton* CmdKeluar = nullptr;

    // The list the dialog reports to (null when it is gone).
    ListForm* List() const { return list_.data(); }

protected:
    virtual void UnloadWindow() = 0;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showOwned(ListForm& list);
    void fill(const core::Record& record);
    std::vector<core::FieldValue> values(bool editing) const;
    bool checked(const QString& codeMessage);
    bool moneyChecked();
    static void focusForRetyping(QWidget* control);
    bool checkedWithHooks(const QString& codeMessage);
    // How a message names a field's box: its boxName, else its label, else its column.
    static QString messageName(const InputField& field);
    QString keyLabel() const;  // the code's box, so named
    // The one message of a save that failed, whatever the dialog.
    void failed(const core::WriteFailure& failure);
    bool datesChecked();
    void message(const QString& text);

    InputDesign design_;
    std::map<QString, QWidget*> controls_;
    std::map<QString, controls::GlossButton*> lookupButtons_;
    QPointer<ListForm> list_;
    std::unique_ptr<MainWindowLock> lock_;
    // Which date boxes the user changed since the record filled them: an edit keeps the
    // stored date of an untouched box.
    std::map<QString, bool> dateTouched_;
    std::set<QString> changedByUser_;
    // The columns the record read for an edit gave the dialog: an edit writes these, and of the
    // others only what the user changed.
    std::set<QString> readColumns_;
    // How many characters the record put in each box: a text stored longer than a column
    // holds now may be saved as long again, no longer.
    std::map<QString, int> filledLengths_;
};

// The dialog class of one instance: one window, loaded on first use.
template <class Window>
class InputWindow : public InputForm, public SingleWindow<Window> {
public:
    explicit InputWindow(InputDesign design) : InputForm(std::move(design)) {}

protected:
    void UnloadWindow() override { SingleWindow<Window>::Unload(); }
};

}  // namespace forms
