/*
 * Keeps tabs, categories and buttons in fixed-size arrays with a running count each. Every add
 * checks its count against the capacity before writing, so a full table raises RibbonError 9 and
 * stores nothing.
 */
#include "controls/ribbon_model.h"


namespace controls {

RibbonError::RibbonError(int number, const QString& source, const QString& description)
    : std::runtime_error(description.toStdString()),
      number_(number),
      source_(source),
      description_(description) {}

namespace {

// The count is the next free index, so this fails exactly when no slot is left. Example: with 31
// tabs stored, 31 ≥ 31.
void FailWhenFull(int count, int capacity) {
    if (count >= capacity)
        throw RibbonError(kSubscriptOutOfRange, QStringLiteral("OKVRibbon"),
                          QStringLiteral("Subscript out of range"));
}

}  // namespace

QString OneLineCaption(const QString& caption) {
    QString line = caption;
    // Only CR LF pairs are replaced; a lone CR or LF stays as it is.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return line;
}

void RibbonModel::AddTab(const QString& id, const QString& caption) {
    FailWhenFull(tabCount_, kMaxTabs);
    tabs_[tabCount_] = RibbonTab{id, OneLineCaption(caption)};
    ++tabCount_;
    // The first tab added with a non-empty key is the selected one.
    if (selectedTab_.isEmpty()) selectedTab_ = id;
}

void RibbonModel::AddCat(const QString& id, const QString& tab, const QString& caption,
                         bool dlgButton) {
    FailWhenFull(catCount_, kMaxCategories);
    categories_[catCount_] = RibbonCategory{id, tab, OneLineCaption(caption), dlgButton};
    ++catCount_;
}

int RibbonModel::AddButton(const QString& id, const QString& subCat, const QString& caption,
                           const QString& toolTip) {
    FailWhenFull(buttonCount_, kMaxButtons);
    RibbonButton& button = buttons_[buttonCount_];
    button = RibbonButton{};
    button.ButID = id;
    button.ButSubCat = subCat;
    button.ButCaption = caption;
    // The tooltip falls back to the caption and is always made one line, while the caption itself
    // keeps its breaks.
    button.ButToolTip = OneLineCaption(toolTip.isEmpty() ? caption : toolTip);
    // Returns the new button's index, taken before the count is increased.
    return buttonCount_++;
}

}  // namespace controls
