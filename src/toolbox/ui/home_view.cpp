#include "toolbox/ui/home_view.h"

#include "base/text.h"
#include "shell/ui/widgets.h"
#include "toolbox/ui/tools.h"

namespace vantelo::toolbox {
namespace {

using shell::make_label;
using shell::make_note;

QWidget* build_header() {
    QFrame* panel = shell::make_card();
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(make_label("媒体工具箱", "title"));
    layout->addWidget(make_note("视频素材在本地完成预处理，再进入发布任务；原文件始终保持不变", "muted"));
    layout->addWidget(
        make_note("● 所有媒体都在本地处理；原视频不修改、不覆盖，每个视频单独生成输出文件夹。", "banner"));
    return panel;
}

QWidget* build_tool_card(const ToolDescription& tool, std::function<void()> open) {
    auto* card = new QFrame;
    card->setObjectName("toolCard");
    card->setMinimumHeight(230);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(make_label(tool.icon, "toolIcon"));
    layout->addWidget(make_label(tool.title, "title"));
    layout->addWidget(make_note(tool.description, "muted"), 1);
    layout->addWidget(shell::make_button(fmt("进入{}  →", tool.title), "primary", card, std::move(open)));
    return card;
}

QWidget* build_steps() {
    constexpr std::pair<const char*, const char*> STEPS[] = {{"1  添加视频", "支持批量选择或拖入文件"},
                                                             {"2  设置参数", "不同模式只显示相关参数"},
                                                             {"3  确认输出", "原文件不修改、结果不覆盖"},
                                                             {"4  查看进度", "每个文件独立显示状态"}};
    QFrame* panel = shell::make_card();
    auto* row = new QHBoxLayout(panel);
    for (const auto& [heading, text] : STEPS) {
        if (row->count() > 0) row->addWidget(make_label("→", "muted"));
        auto* step = new QVBoxLayout;
        step->addWidget(shell::make_bold_label(heading));
        step->addWidget(make_note(text, "muted"));
        row->addLayout(step, 1);
    }
    return panel;
}

}  // namespace

void build_home_page(QWidget& view, const std::function<void(int)>& open_tool) {
    QVBoxLayout* layout = shell::page_container(&view);
    layout->addWidget(build_header());
    auto* cards = new QHBoxLayout;
    layout->addLayout(cards);
    for (int tool = 0; tool < std::ssize(TOOL_SPECS); ++tool) {
        cards->addWidget(build_tool_card(TOOL_SPECS[tool], [=] { open_tool(tool); }), 1);
    }
    layout->addWidget(build_steps());
    layout->addStretch();
}

}  // namespace vantelo::toolbox
