/*
 * Builds the waiting window with a word-wrapped label inside fixed margins and a fixed width.
 * ShowCause puts the cause into the fixed text and resizes the window to fit. Only when the window
 * is not yet up does it also show, centre, raise and paint it.
 */
#include "shell/held_file_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "forms/design.h"
#include "resources/pictures.h"

namespace shell {

HeldFileWindow::HeldFileWindow() {
    setWindowTitle(QString::fromUtf8(kHeldFileWindowTitle));
    setWindowIcon(resources::ApplicationIcon());
    // CustomizeWindowHint with only the title hint gives a title bar without its system buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    text_ = forms::PlainLabel(this);
    text_->setWordWrap(true);
    text_->setFont(forms::DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(forms::Px(240), forms::Px(240), forms::Px(240), forms::Px(240));
    layout->addWidget(text_);
    setFixedWidth(forms::Px(6870));
}

void HeldFileWindow::ShowCause(const QString& cause) {
    text_->setText(QString::fromUtf8(kHeldFileWindowText).arg(cause));
    adjustSize();
    // A later cause only changes the text and height; the window stays where it was first put.
    if (isVisible()) return;
    show();
    forms::CentreOnScreen(this);
    raise();
    // Nothing else of the program is on screen yet: the window is painted before the next try.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString HeldFileWindow::Text() const { return text_->text(); }

void HeldFileWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace shell
