#pragma once

#include "platform/error.h"

#include <QString>

namespace taksivo::test {

// The message of the Error that `f` raises, or an empty text when it raises none.
template <typename F> QString errorOf(F&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace taksivo::test
