#pragma once
// Message boxes and the file-open dialog. Callers go through these functions; the program installs
// the real Qt dialogs at start (platform/dialogs/widgets), tests install handlers that answer and
// record. Without a handler a message goes to standard error and is answered with its first button,
// so nothing ever blocks on a window that no one sees.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

enum class MessageIcon { None, Information, Exclamation, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct MessageRequest {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // The button Enter presses; none: the box's first.
    std::optional<MessageAnswer> defaultButton;
};

struct OpenFileRequest {
    QString title;
    QString initialPath;
    QString filter;  // Qt filter text, e.g. "Database (*.db *.mdb)"
};

using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;
// Returns the chosen path, or an empty text when the user cancels.
using OpenFileHandler = std::function<QString(const OpenFileRequest&)>;

MessageAnswer ShowMessage(const QString& text, const QString& title,
                          MessageIcon icon = MessageIcon::None,
                          MessageButtons buttons = MessageButtons::Ok,
                          std::optional<MessageAnswer> defaultButton = std::nullopt);
QString GetOpenFileName(const OpenFileRequest& request);

// Install a handler; returns the one it replaces (an empty function for the default).
MessageHandler SetMessageHandler(MessageHandler handler);
OpenFileHandler SetOpenFileHandler(OpenFileHandler handler);

// The answer a dialog gives when no one is there to click: its first button.
MessageAnswer FirstButton(MessageButtons buttons);

}  // namespace platform
