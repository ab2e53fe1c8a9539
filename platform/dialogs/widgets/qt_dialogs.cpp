/*
 * Shows platform message requests as modal Qt message boxes and open requests as Qt's file dialog.
 * Qt's icons and buttons are mapped to and from the platform enums. A request becomes a box
 * through MakeMessageBox, runs through exec, and its pressed button is mapped back to a
 * MessageAnswer.
 */
#include "platform/dialogs/widgets/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>


namespace platform {
namespace {

// None and any value outside the enum give NoIcon; Exclamation becomes Qt's Warning.
QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Exclamation: return QMessageBox::Warning;
        case MessageIcon::Critical: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Ok and any unknown value give a lone Ok button.
QMessageBox::StandardButtons toQt(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
        case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton toQt(MessageAnswer answer) {
    switch (answer) {
        case MessageAnswer::Cancel: return QMessageBox::Cancel;
        case MessageAnswer::Yes: return QMessageBox::Yes;
        case MessageAnswer::No: return QMessageBox::No;
        case MessageAnswer::Retry: return QMessageBox::Retry;
        case MessageAnswer::Ok: break;
    }
    return QMessageBox::Ok;
}

// Takes an int because exec returns one; any button not listed, Ok among them, is answered as Ok.
MessageAnswer fromQt(int button) {
    switch (button) {
        case QMessageBox::Cancel: return MessageAnswer::Cancel;
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Retry: return MessageAnswer::Retry;
        default: return MessageAnswer::Ok;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest& request, QWidget* parent) {
    const QString title = request.title.isEmpty() ? QStringLiteral(" ") : request.title;
    // The text is left empty here and set only after the format is plain, so it is never put in
    // under Qt's automatic rich-text detection.
    auto box = std::make_unique<QMessageBox>(toQt(request.icon), title, QString(),
                                             toQt(request.buttons), parent);
    // A message shows stored texts and paths (a code, a file's name) the user could have typed
    // markup into: the text is shown as it is, never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    return box;
}

// Replaces whatever handlers were installed before and drops them; needs a QApplication to exist
// before any request is shown.
void InstallQtDialogs() {
    SetMessageHandler([](const MessageRequest& request) {
        // The parent may be null when no window is active; the box is destroyed when the handler
        // returns.
        auto box = MakeMessageBox(request, QApplication::activeWindow());
        // With no default button asked for, Qt chooses the one Enter presses.
        if (request.defaultButton) box->setDefaultButton(toQt(*request.defaultButton));
        return fromQt(box->exec());
    });
    SetOpenFileHandler([](const OpenFileRequest& request) {
        // Qt returns an empty text on cancel, which is what OpenFileHandler promises its callers.
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), request.title,
                                            request.initialPath, request.filter);
    });
}

}  // namespace platform
