#pragma once

#include <QValidator>

namespace nimbrel {

// Refuses, as it is typed or pasted, any text longer than a number of UTF-8
// bytes: the password field takes what the receiver's hash buffer takes.
class Utf8LimitValidator : public QValidator {
    Q_OBJECT
public:
    Utf8LimitValidator(int maxBytes, QObject* parent) : QValidator(parent), maxBytes_(maxBytes) {}

    State validate(QString& input, int& pos) const override;

private:
    int maxBytes_;
};

}  // namespace nimbrel
