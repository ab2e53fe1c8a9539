#pragma once
// The custom controls as the shell's window designs set them: the action buttons of the
// database-location and logout windows, and the location window's framed panel.

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;
namespace controls {
class GlossButton;
}

namespace shell {

// What differs between the shell's buttons; their colours are those of a new button.
struct ButtonDesign {
    QFont font;
    quint32 foreColor = 0;
    int style = 0;
};

controls::GlossButton* MakeDesignButton(QWidget* parent, const QString& caption,
                                        const QRect& geometry, const ButtonDesign& design);

// The database-location window's panel: no caption, a caption bar 100 pixels high in style 1,
// both gradient colours black.
QWidget* MakeLocationPanel(QWidget* parent, const QRect& geometry);

}  // namespace shell
