#include "toolbox/ui/home_view.h"

#include <QPainter>
#include <QPainterPath>

#include "base/text.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/widgets.h"
#include "toolbox/ui/tools.h"

namespace vantelo::toolbox {
namespace {

using shell::make_label;

QLabel* make_note(const QString& text, const QString& style) {
    return new shell::NaturalLabel(text, style);
}

// The images tool's square with its diagonal fill is drawn rather than taken from a font: the program's fonts lack it,
// and the one found in their place, if any, draws it as thin as the box of a missing glyph. It stands as high as the
// capitals of "GIF" beside it, in strokes as heavy.
class ToolIcon : public QLabel {
public:
    explicit ToolIcon(const QString& icon) {
        setTextFormat(Qt::PlainText);
        setObjectName("toolIcon");
        setText(icon);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (text() != TOOL_SPECS.back().icon) return QLabel::paintEvent(event);
        const QFontMetrics metrics = fontMetrics();
        const QRect room = contentsRect();
        const int side = metrics.capHeight();
        const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
        const double stroke = std::max(2.0, side / 9.0);
        const QRectF square(room.left() + stroke / 2, baseline - side + stroke / 2, side - stroke, side - stroke);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(foregroundRole()), stroke, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.drawRect(square);
        QPainterPath inside;
        inside.addRect(square);
        painter.setClipPath(inside);
        // Lines from the upper left to the lower right.
        for (double offset = -side; offset < side; offset += side / 3.0) {
            painter.drawLine(QPointF(square.left() + offset, square.top()),
                             QPointF(square.left() + offset + side, square.top() + side));
        }
    }
};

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
    layout->addWidget(new ToolIcon(tool.icon));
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
