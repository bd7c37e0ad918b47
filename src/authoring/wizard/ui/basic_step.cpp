#include "authoring/wizard/ui/basic_step.h"

#include <QRadioButton>

#include "authoring/wizard/ui/form_fields.h"

namespace vantelo::authoring {
namespace {

QLayout* source_cards(TaskDraft& draft) {
    auto* local = new QRadioButton("本地电脑素材\n选择电脑文件夹，扫描当前目录及子目录视频");
    auto* cloud = new QRadioButton("云端剪辑素材\n同步云剪辑已完成的云端成片");
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    for (QRadioButton* card : {local, cloud}) {
        card->setObjectName("sourceCard");
        card->setEnabled(!draft.edit);
        row->addWidget(card, 1);
    }
    (draft.cloud() ? cloud : local)->setChecked(true);
    QObject::connect(cloud, &QRadioButton::toggled, &draft, [&draft](bool chosen) {
        draft.settings.source_type = chosen ? SourceType::Cloud : SourceType::Local;
        emit draft.material_kind_changed();
    });
    return row;
}

}  // namespace

BasicStep::BasicStep(TaskDraft& draft) {
    QVBoxLayout* layout = section_intro(this, "填写任务基本信息", "任务名称用于后续查找和区分不同发布计划。");
    auto* form = new QFormLayout;
    task_name_ = add_field(form, "任务名称", bound_line(draft.task_name, "例如：7月新品矩阵推广"));
    connect(task_name_, &QLineEdit::textChanged, &draft, &TaskDraft::changed);
    form->addRow("内容来源", source_cards(draft));
    layout->addLayout(form);
    layout->addStretch();
}

void BasicStep::select_name() {
    task_name_->setFocus();
    task_name_->selectAll();
}

}  // namespace vantelo::authoring
