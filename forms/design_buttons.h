#pragma once
// The owner-drawn button as the windows' designs place it: a new button with the design's font,
// colour and style; the caller sets what its design changes further.

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;
namespace controls {
class GlossButton;
}

namespace forms {

// What differs between the designs' buttons; their colours are those of a new button.
struct ButtonDesign {
    QFont font;
    quint32 foreColor = 0;
    int style = 0;
};

controls::GlossButton* MakeDesignButton(QWidget* parent, const QString& caption,
                                        const QRect& geometry, const ButtonDesign& design);

// The main buttons of the lists and dialogs: style 7, Arial 8.25, icon highlight &H00C00000&.
controls::GlossButton* MakeMainButton(QWidget* parent, const QString& caption,
                                      const QRect& geometry, quint32 foreColor,
                                      quint32 captionHighLiteColor);

}  // namespace forms
