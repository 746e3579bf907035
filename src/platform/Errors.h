#pragma once

#include <QString>
#include <stdexcept>

namespace nimbrel {

// An error that ends the event handler it was raised in; the handler's edge
// (see guarded() in Dialogs.h) shows its text and the program goes on.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Text that should have been a number: "\"$%s\" is an invalid integer" and kin.
class ConversionError : public Error {
public:
    using Error::Error;
};

// The settings store or a file could not be read or written.
class StoreError : public Error {
public:
    using Error::Error;
};

class FileError : public Error {
public:
    using Error::Error;
};

// Runs `save`, then `show` whether or not `save` failed, and only then lets a
// failure of `save` go on to be reported: a handler that saves and then
// changes what the user sees leaves the window in step with its state either
// way.
template <class Save, class Show>
void saveThenShow(Save&& save, Show&& show) {
    try {
        save();
    } catch (...) {
        show();
        throw;
    }
    show();
}

}  // namespace nimbrel
