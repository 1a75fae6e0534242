#pragma once

#include <QObject>

#include <memory>

// Owns a QObject until scope end, then hands it to the event loop for deletion
// (safe for objects whose signals may still be on the stack).
struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template<typename T>
using LaterPtr = std::unique_ptr<T, DeleteLater>;
