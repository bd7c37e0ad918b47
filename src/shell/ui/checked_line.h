// A line of text that refuses what it cannot take. It says why right beneath itself, and what it holds stays the last
// good value: a field left with "abc" in it never turns into a default somewhere else.
#pragma once

#include <QLineEdit>
#include <functional>

#include "shell/ui/natural_label.h"

namespace vantelo::shell {

class CheckedLine : public QWidget {
    Q_OBJECT

public:
    // Why a text cannot be taken, as a sentence; empty when it can.
    using Check = std::function<QString(const QString&)>;

    CheckedLine(const QString& value, Check check, QWidget* parent = nullptr);

    QLineEdit* line() const { return line_; }
    // The last good text, trimmed.
    const QString& value() const { return value_; }
    // From outside, as when the stored value changed. Not while the operator is typing.
    void set_value(const QString& value);
    // Empty while what is typed can be taken.
    QString message() const;
    // For a row of controls too low for a second line: the message, taken out, for the caller to place near the
    // field. It keeps showing and hiding itself.
    QWidget* take_message();

signals:
    // Each good text as it is typed.
    void value_changed(const QString& value);
    // The field was left, with the good value that it holds now.
    void value_left(const QString& value);

private:
    void check_typed(const QString& text);
    void leave();
    void show_message(const QString& text);

    Check check_;
    QString value_;
    QLineEdit* line_;
    NaturalLabel* message_;
};

}  // namespace vantelo::shell
