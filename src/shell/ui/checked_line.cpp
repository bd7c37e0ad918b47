#include "shell/ui/checked_line.h"

#include <QStyle>
#include <QVBoxLayout>

#include "base/text.h"

namespace vantelo::shell {

CheckedLine::CheckedLine(const QString& value, Check check, QWidget* parent)
    : QWidget(parent),
      check_(std::move(check)),
      value_(trim(value)),
      line_(new QLineEdit(value_)),
      message_(new NaturalLabel({}, "fieldError")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(line_);
    layout->addWidget(message_);
    message_->hide();
    // A stored value from before it was checked.
    if (const QString problem = check_(value_); !problem.isEmpty()) show_message(problem + "。");
    setFocusProxy(line_);
    connect(line_, &QLineEdit::textEdited, this, &CheckedLine::check_typed);
    connect(line_, &QLineEdit::editingFinished, this, &CheckedLine::leave);
}

void CheckedLine::set_value(const QString& value) {
    if (line_->hasFocus() && line_->isModified()) return;
    value_ = trim(value);
    line_->setText(value_);
    line_->setModified(false);
    show_message({});
}

QString CheckedLine::message() const {
    return message_->isHidden() ? QString() : message_->text();
}

QWidget* CheckedLine::take_message() {
    layout()->removeWidget(message_);
    message_->setParent(nullptr);
    return message_;
}

void CheckedLine::check_typed(const QString& text) {
    const QString problem = check_(text);
    if (!problem.isEmpty()) return show_message(fmt("{}；仍按“{}”执行。", problem, value_));
    show_message({});
    if (value_ == trim(text)) return;
    value_ = trim(text);
    emit value_changed(value_);
}

void CheckedLine::leave() {
    // The field shows what is in force; the message keeps what was refused.
    if (!message().isEmpty()) line_->setText(value_);
    line_->setModified(false);
    emit value_left(value_);
}

void CheckedLine::show_message(const QString& text) {
    message_->setText(text);
    message_->setVisible(!text.isEmpty());
    line_->setProperty("refused", !text.isEmpty());
    line_->style()->unpolish(line_);
    line_->style()->polish(line_);
}

}  // namespace vantelo::shell
