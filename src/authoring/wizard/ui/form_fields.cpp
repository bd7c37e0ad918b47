#include "authoring/wizard/ui/form_fields.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLabel>

#include "base/text.h"
#include "shell/ui/spin_boxes.h"
#include "shell/ui/widgets.h"

namespace vantelo::authoring {
namespace {

// Measures the labels when their owner takes the style sheet's type, before it is first laid out.
class LabelColumn : public QObject {
public:
    LabelColumn(QWidget* owner, const QList<QWidget*>& labels) : QObject(owner), labels_(labels) {
        owner->installEventFilter(this);
        if (owner->testAttribute(Qt::WA_WState_Polished)) widen();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) widen();
        return QObject::eventFilter(watched, event);
    }

private:
    void widen() const {
        int widest = 0;
        for (QWidget* label : labels_) {
            label->ensurePolished();
            widest = std::max(widest, label->sizeHint().width());
        }
        for (QWidget* label : labels_) label->setMinimumWidth(widest);
    }

    QList<QWidget*> labels_;
};

// Ends its view, as it shows the top of its content, above a row that its bottom edge would cut in half: the row
// stands wholly below the edge, and the room it leaves stays empty.
class RowsArea : public QScrollArea {
public:
    RowsArea() { setFrameShape(QFrame::NoFrame); }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest)
            later();
        return QScrollArea::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)) later();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void later() {
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(this, &RowsArea::end_between_rows, Qt::QueuedConnection);
    }

    // The widgets that make the rows: the fields and their labels, not the panels that hold them.
    static bool field(const QWidget* widget) {
        return qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget) ||
               qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
               qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget);
    }

    void end_between_rows() {
        pending_ = false;
        QWidget* content = widget();
        if (content == nullptr) return;
        if (content->layout() != nullptr) content->layout()->activate();
        const int whole = contentsRect().height();
        QList<QRect> rows;
        for (QWidget* child : content->findChildren<QWidget*>()) {
            if (!field(child) || !child->isVisibleTo(content)) continue;
            bool inside_field = false;
            for (QWidget* up = child->parentWidget(); up != content && up != nullptr; up = up->parentWidget())
                inside_field = inside_field || field(up);
            // A tall field, such as a table, is a part of its own and may stand across the edge.
            if (!inside_field && child->height() <= whole / 3)
                rows << QRect(child->mapTo(content, QPoint()), child->size());
        }
        int edge = whole;
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect& row : rows) {
                if (row.top() < edge && row.top() + row.height() > edge && row.top() > 0) {
                    edge = row.top();
                    moved = true;
                }
            }
        }
        const int margin = whole - edge;
        if (viewportMargins().bottom() != margin) setViewportMargins(0, 0, 0, margin);
    }

    bool pending_ = false;
};

}  // namespace

QLineEdit* bound_line(QString& field, const QString& placeholder) {
    field = trim(field);
    auto* line = new QLineEdit(field);
    line->setPlaceholderText(placeholder);
    QObject::connect(line, &QLineEdit::textChanged, [&field](const QString& text) { field = trim(text); });
    return line;
}

shell::CheckedLine* bound_checked_line(QString& field, const shell::CheckedLine::Check& check) {
    field = trim(field);
    auto* line = new shell::CheckedLine(field, check);
    QObject::connect(line, &shell::CheckedLine::value_changed, [&field](const QString& value) { field = value; });
    return line;
}

QPlainTextEdit* bound_text(QString& field, const QString& placeholder) {
    field = trim(field);
    auto* box = new QPlainTextEdit(field);
    box->setPlaceholderText(placeholder);
    QObject::connect(box, &QPlainTextEdit::textChanged, [&field, box] { field = trim(box->toPlainText()); });
    return box;
}

QComboBox* bound_combo(QString& field, const QStringList& options, int fallback_index) {
    if (!options.contains(field)) field = options[fallback_index];
    auto* combo = new QComboBox;
    combo->addItems(options);
    combo->setCurrentText(field);
    QObject::connect(combo, &QComboBox::currentTextChanged, [&field](const QString& text) { field = text; });
    return combo;
}

QCheckBox* bound_check(bool& field, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setChecked(field);
    QObject::connect(box, &QCheckBox::toggled, [&field](bool ticked) { field = ticked; });
    return box;
}

QSpinBox* bound_spin(int& field, int minimum, int maximum, QSpinBox* spin) {
    if (!spin) spin = new shell::NoWheelSpinBox;
    field = std::clamp(field, minimum, maximum);
    spin->setRange(minimum, maximum);
    spin->setValue(field);
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), [&field](int value) { field = value; });
    return spin;
}

void follow(QComboBox* combo, const std::function<void()>& rule) {
    QObject::connect(combo, &QComboBox::currentTextChanged, rule);
    rule();
}

QHBoxLayout* row_of(std::initializer_list<QWidget*> widgets, QWidget* parent) {
    auto* row = new QHBoxLayout(parent);
    for (QWidget* widget : widgets) {
        if (widget) {
            row->addWidget(widget);
        } else {
            row->addStretch();
        }
    }
    return row;
}

QFormLayout* inner_form(QWidget* panel) {
    auto* form = new QFormLayout(panel);
    form->setContentsMargins({});
    return form;
}

void share_label_column(QWidget* owner, const QList<QWidget*>& labels) {
    new LabelColumn(owner, labels);
}

QScrollArea* scrolling(QWidget* content) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    return area;
}

QScrollArea* scrolling_rows(QWidget* content) {
    auto* area = new RowsArea;
    area->setWidgetResizable(true);
    area->setWidget(content);
    content->installEventFilter(area);
    return area;
}

QVBoxLayout* section_intro(QWidget* page, const QString& title, const QString& description) {
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(shell::make_label(title, "title"));
    layout->addWidget(shell::make_note(description));
    return layout;
}

}  // namespace vantelo::authoring
