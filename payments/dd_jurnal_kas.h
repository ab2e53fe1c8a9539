#pragma once
// The cash journal: the list window over TrsKas, where the cash entries of payments and those
// typed by hand stand side by side. Beyond the design it has the date filter: a switch beside
// the filter boxes and a frame with the first and the last day of the range.

#include <QObject>
#include <vector>

#include "core/list_query.h"
#include "forms/date_box.h"
#include "forms/list_form.h"

class QFrame;
class QLabel;

namespace payments {

// The cash journal's parameters, as its instance table has them.
forms::ListDesign CashJournalDesign();

// How long a date picker waits after its last change before the list follows, so that a date
// being typed does not refill the list at every keystroke.
inline constexpr int kDateSettleMs = 400;

// The date filter of a cash journal window, made when the window loads. "SEMUA" (in any letter
// case, blanks around it) in the switch leaves the range off; any other text applies it. The range
// is the last 30 days until the user sets it.
class CashDateFilter : public QObject {
    Q_OBJECT

public:
    explicit CashDateFilter(forms::ListForm& list);

    // The one filter of a list window; null when it has none.
    static CashDateFilter* Of(const forms::ListForm& list);

    // The fill's conditions: first and last day inclusive, the last up to its midnight. A date
    // being typed counts once it is whole; until then the range keeps the day last held.
    std::vector<core::Condition> Conditions() const;

    QLabel* Label5 = nullptr;
    forms::ComboBox* TxtTanggal = nullptr;
    QFrame* FrameTanggal = nullptr;
    QLabel* Label3 = nullptr;
    forms::DateBox* TxtTanggal1 = nullptr;
    QLabel* Label2 = nullptr;
    forms::DateBox* TxtTanggal2 = nullptr;
    // Single shot: started (again) by every change of a picker, it refills the list once.
    forms::WindowTimer* TimerTanggal = nullptr;

private:
    void switchChanged();
    forms::DateBox* picker(const QString& name, int top);
    // Keeps the range's day in step with its box: a whole date typed or set becomes the day and
    // starts the settle timer, a calendar pick refills at once, and a box left holding no whole
    // date shows the day again.
    void follow(forms::DateBox* box, QDate& day);

    QDate firstDay_;
    QDate lastDay_;

    forms::ListForm& list_;
};

class DdJurnalKas : public forms::ListWindow<DdJurnalKas> {
public:
    DdJurnalKas() : ListWindow(CashJournalDesign()) {}
};

}  // namespace payments
