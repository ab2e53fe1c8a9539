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
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <optional>
#include <vector>

#include "core/money.h"
#include "core/read_retry.h"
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

// A code box whose code fills other boxes: the row of `table` that has the code gives them their
// texts, read as the code is typed or picked. A code no row has empties them only when the user
// typed or picked it: a record keeps the names stored with it when its row is gone from `table`.
struct CodeLookup {
    QString codeColumn;  // a combo box
    QString table;
    std::vector<std::pair<QString, QString>> fills;  // the box's column, the table's column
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
    // The codes that fill other boxes, and what runs after each of their look-ups (fields derived
    // from the names brought up to date).
    std::vector<CodeLookup> lookups;
    std::function<void(InputForm&)> afterLookUp;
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
    // Fills the boxes that follow the code in the box of `codeColumn` (a CodeLookup of the
    // design), then runs the design's afterLookUp.
    void LookUp(const QString& codeColumn);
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
    // What the dialog could not read (a pick list, the names of a code), and whether it reads it
    // again by itself: every such notice, one after the other; hidden while everything is read.
    // It stands above the buttons, and the dialog grows taller to show every notice whole (the
    // buttons move down with its lower edge); on a screen too low for that the notices scroll.
    QLabel* LblInfo = nullptr;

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

    // Reads of the dialog's own (pick lists, look-ups) wait a moment for a file another program
    // holds; those of a Simpan the user pressed wait the whole busy timeout.
    enum class Wait { Moment, Whole };
    void lookUp(const CodeLookup& lookup, Wait wait);
    // Whether the boxes that follow the code hold that code's names, not another code's.
    bool namesFollow(const CodeLookup& lookup) const;
    // "Nama Akun untuk kode 4102": the names of the code now in the box, as messages say it.
    QString namesOfCode(const CodeLookup& lookup) const;
    // Before a save: the names of a code that could not be read are read once more, with the
    // whole wait; false, having told the user why, while they still cannot be.
    bool lookUpsRead();
    void startLookUps();
    // What could not be read, said on LblInfo; `key` names the read, an empty text clears it.
    void setNotice(const QString& key, const QString& text);
    // Gives LblInfo the height its notices take, the dialog growing or shrinking back with it.
    void fitNotices();
    void noteHeld(std::set<QString>& held, const QString& column, bool isHeld);
    void readHeldAgain();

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
    // The columns the record read for an edit gave as Null: a box of them left empty writes
    // nothing, so an edit with no change keeps them Null.
    std::set<QString> readNull_;

    struct LookupState {
        std::optional<QString> namesOf;  // the code whose names the boxes hold; none when unknown
        QString unreadBecause;           // why the code's names could not be read; empty when read
        std::optional<std::pair<QString, QStringList>> stored;  // code and names as the edit read them
    };
    std::map<QString, LookupState> lookupStates_;  // by code column
    bool filling_ = false;  // the record fills the boxes: no look-up runs
    std::map<QString, QString> notices_;
    QScrollArea* infoArea_ = nullptr;  // holds LblInfo
    QRect infoBase_;                   // where it stands with no more than its first lines
    int baseHeight_ = 0;               // the dialog's height as designed
    int infoGrowth_ = 0;               // how much taller both are now
    std::set<QString> heldPicks_, heldLookups_;  // read again by themselves
    core::ReadRetry heldRetry_{[this] { readHeldAgain(); }};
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
