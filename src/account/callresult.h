#pragma once

#include <QString>

#include <optional>

// What a call that can fail completes with: its value, or the failure's text (the transport
// error's message, a reply that cannot be read, a stored value that cannot be read). The value
// is meaningless on failure. Callers only test ok(): these failures are never shown.
template<typename T>
struct CallResult {
    T value{};
    std::optional<QString> error;

    bool ok() const { return !error.has_value(); }
};
