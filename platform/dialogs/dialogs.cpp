/*
 * Keeps one message handler and one open-file handler, each in a function-local static, and sends
 * ShowMessage and GetOpenFileName to whichever is installed. The Set functions swap in a new
 * handler and hand back the previous one, so a test can put it back when it ends.
 */
#include "platform/dialogs/dialogs.h"

#include <cstdio>

namespace platform {
namespace {
MessageHandler& messageHandler() {
    static MessageHandler handler;
    return handler;
}
OpenFileHandler& openFileHandler() {
    static OpenFileHandler handler;
    return handler;
}
}  // namespace

// Ok, OkCancel and any value outside the enum fall out of the switch to Ok; YesNoCancel, for
// example, gives Yes.
MessageAnswer FirstButton(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
        case MessageButtons::RetryCancel: return MessageAnswer::Retry;
        case MessageButtons::Ok:
        case MessageButtons::OkCancel: break;
    }
    return MessageAnswer::Ok;
}

MessageAnswer ShowMessage(const QString& text, const QString& title, MessageIcon icon,
                          MessageButtons buttons, std::optional<MessageAnswer> defaultButton) {
    MessageRequest request{text, title, icon, buttons, defaultButton};
    // An empty std::function tests false, so installing an empty handler brings back the printing
    // default.
    if (auto& handler = messageHandler()) return handler(request);
    std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(text));
    return FirstButton(buttons);
}

QString GetOpenFileName(const OpenFileRequest& request) {
    // Without a handler the answer is the empty text a cancel gives, so callers need no case of
    // their own.
    if (auto& handler = openFileHandler()) return handler(request);
    return {};
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    return std::exchange(messageHandler(), std::move(handler));
}

OpenFileHandler SetOpenFileHandler(OpenFileHandler handler) {
    return std::exchange(openFileHandler(), std::move(handler));
}

}  // namespace platform
