#include "toolbox/ui/parameter_panel.h"

#include "shell/ui/widgets.h"
#include "toolbox/ui/tools.h"

namespace vantelo::toolbox {
namespace {

void show_split_help(shell::Prompts& prompts) {
    prompts.information(
        "分割说明",
        "快速分割（尽量不重新编码）\n"
        "直接复制原视频数据，在附近的关键帧位置切开。速度快、画质不变，但切割点可能前后相差几秒。\n\n"
        "精准分割（重新编码）\n"
        "重新处理切割点附近或整段视频，可以准确切在指定时间。速度较慢，会占用更多电脑资源，文件大小和画质也可能略有变化。");
}

}  // namespace

ParameterPanel::ParameterPanel(shell::Prompts& prompts)
    : title_(shell::make_label({}, "title")),
      help_(shell::make_button("分割说明", {}, this, [&prompts] { show_split_help(prompts); })),
      description_(new shell::NaturalLabel({}, "muted")),
      forms_(new QStackedWidget),
      summary_(new shell::NaturalLabel({}, "summary")) {
    for (int tool = 0; tool < std::ssize(TOOL_SPECS); ++tool) {
        ParameterForm* form = ParameterForm::create(tool);
        connect(form, &ParameterForm::changed, this, &ParameterPanel::update_parameter_summary);
        forms_->addWidget(form);
    }

    auto* heading = new QHBoxLayout;
    heading->addWidget(title_, 1);
    heading->addWidget(help_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(description_);
    layout->addWidget(forms_, 1);
    layout->addWidget(summary_);
    show_tool(SPLIT_TOOL);
}

const ParameterForm& ParameterPanel::form() const {
    return *static_cast<ParameterForm*>(forms_->currentWidget());
}

void ParameterPanel::show_tool(int tool) {
    title_->setText(QString(TOOL_SPECS[tool].title) + "参数");
    description_->setText(TOOL_SPECS[tool].description);
    help_->setHidden(tool != SPLIT_TOOL);
    // The panel is as high as the form shown needs, whatever the others need: a short window scrolls the page, and
    // the form's rows are never squeezed or scrolled out of sight beside an empty list.
    for (int form = 0; form < forms_->count(); ++form) {
        const auto policy = form == tool ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        forms_->widget(form)->setSizePolicy(policy, policy);
    }
    forms_->setCurrentIndex(tool);
    update_parameter_summary();
}

}  // namespace vantelo::toolbox
