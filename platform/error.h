#pragma once

#include <QString>

#include <stdexcept>

namespace taksivo {

// An error raised inside a handler. It stops that handler; the slot that ran the handler
// catches it and shows it in the program's general error box (see guarded() in dialogs.h).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace taksivo
