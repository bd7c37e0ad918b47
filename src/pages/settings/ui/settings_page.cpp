#include "pages/settings/ui/settings_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QScrollArea>

#include "pages/settings/ui/form_parts.h"
#include "shell/ui/spin_boxes.h"

namespace vantelo::pages {
namespace {

constexpr const char* STYLE_NAME = "systemSettingsPage";

QCheckBox* make_switch(const QString& caption, bool& value) {
    auto* box = new QCheckBox(caption);
    box->setChecked(value);
    QObject::connect(box, &QCheckBox::toggled, [&value](bool checked) { value = checked; });
    return box;
}

// The groups' forms start their fields at one x, each label as wide as the widest of them all, so that the rows line up
// from one group to the next. Measured in the page's own type, once the labels have their place.
void line_up_labels(std::initializer_list<QWidget*> groups) {
    QList<QWidget*> labels;
    for (QWidget* group : groups) {
        const auto* form = qobject_cast<QFormLayout*>(group->layout());
        for (int row = 0; form != nullptr && row < form->rowCount(); ++row) {
            if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget())
                labels << item->widget();
        }
    }
    int widest = 0;
    for (QWidget* label : labels) {
        label->ensurePolished();
        widest = std::max(widest, label->sizeHint().width());
    }
    for (QWidget* label : labels) label->setMinimumWidth(widest);
}

}  // namespace

QWidget* make_run_options_box(shell::RunOptions& options) {
    auto* workers = new shell::NoWheelSpinBox;
    workers->setRange(1, MAX_WORKERS_LIMIT);
    workers->setValue(options.max_workers);
    QObject::connect(workers, qOverload<int>(&QSpinBox::valueChanged),
                     [&options](int count) { options.max_workers = count; });

    auto* box = new QGroupBox("并发与浏览器");
    make_form(box, {{"最大并发线程", workers},
                    {"浏览器模式", make_switch("发布过程无浏览器窗口", options.headless)},
                    {"测试保护", make_switch("安全测试：只打开发布页，不上传和提交视频", options.dry_run)}});
    return box;
}

QWidget* make_update_box(shell::UpdateFlow& updates) {
    QLabel* status = shell::make_label(updates.status());
    status->setWordWrap(true);
    QPushButton* check = shell::make_button("检查更新", {}, &updates, [&updates] { updates.start_update_check(); });
    auto* box = new QGroupBox("软件更新");
    QObject::connect(&updates, &shell::UpdateFlow::status_changed, box, [=, &updates] {
        status->setText(updates.status());
        check->setDisabled(updates.busy());
    });
    auto* row = new QHBoxLayout(box);
    row->addWidget(status, 1);
    row->addWidget(check);
    return box;
}

QWidget* build_settings(std::initializer_list<QWidget*> groups, QWidget* parent) {
    // The frame takes its place before the content goes in: a finished part that moves is styled again.
    auto* page = new QWidget(parent);
    page->setObjectName(STYLE_NAME);
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    shell::page_container(page)->addWidget(area);

    auto* content = new QWidget;
    content->setObjectName(STYLE_NAME);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 8);
    column->setSpacing(14);
    for (QWidget* group : groups) column->addWidget(group);
    column->addStretch();
    area->setWidget(content);
    line_up_labels(groups);
    return page;
}

}  // namespace vantelo::pages
