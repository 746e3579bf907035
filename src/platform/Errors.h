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

}  // namespace nimbrel
