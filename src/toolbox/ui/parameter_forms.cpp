#include "toolbox/ui/parameter_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "base/error.h"
#include "base/text.h"
#include "shell/ui/natural_label.h"
#include "shell/ui/spin_boxes.h"
#include "shell/ui/widgets.h"
#include "toolbox/time_text.h"

namespace vantelo::toolbox {
namespace {

TimeRange read_range(const QLineEdit* start, const QLineEdit* end, const QString& complaint) {
    const TimeRange range{parse_time_text(start->text()), parse_end_time_text(end->text())};
    if (range.end && *range.end <= range.start) throw ValueError(complaint);
    return range;
}

// The number in a choice such as "480 px"; 0 for the one that keeps the source's size.
int chosen_width(const QComboBox* choice) {
    static const auto NUMBER = regex(R"(\d+)");
    return NUMBER.match(choice->currentText()).captured().toInt();
}

QStringList plan(const QStringList& parts) {
    QStringList pieces{"当前方案："};
    for (const QString& part : parts) pieces << part + " · ";
    pieces.back().chop(3);
    return pieces;
}

class SplitForm : public ParameterForm {
public:
    ToolParameters parameters() const override {
        SplitParameters split{
            .mode = static_cast<SplitParameters::Mode>(mode_->currentIndex()),
            .accurate = precision_->currentIndex() == 1,
            .keep_audio = keep_audio_->isChecked(),
            .seconds = static_cast<double>(seconds_->value()),
            .count = count_->value(),
            .scene_min_seconds = static_cast<double>(shortest_->value()),
            .scene_sensitivity = static_cast<SplitParameters::Sensitivity>(sensitivity_->currentIndex())};
        if (split.mode == SplitParameters::Mode::Range)
            split.range = read_range(start_, end_, "结束时间必须大于开始时间");
        return split;
    }

    QStringList summary() const override {
        const QStringList details = {fmt("每 {} 秒生成一段", seconds_->value()), fmt("平均生成 {} 段", count_->value()),
                                     fmt("截取 {} 至 {}", start_->text(), end_->text()),
                                     fmt("最短 {} 秒，{}", shortest_->value(), sensitivity_->currentText())};
        return plan({mode_->currentText(), details[mode_->currentIndex()], precision_->currentText()});
    }

private:
    QComboBox* mode_ = add_choice("分割方式", {"按固定时长", "按指定段数", "截取指定区间", "智能场景"});
    QComboBox* precision_ = add_choice("精度方式", {"快速分割（尽量不重新编码）", "精确分割（重新编码）"});
    QSpinBox* seconds_ = only_in_mode(mode_, 0, add_number("每段时长", 1, 7200, " 秒/段", 30));
    QSpinBox* count_ = only_in_mode(mode_, 1, add_number("平均分段", 2, 100, " 段", 5));
    QLineEdit* start_ = only_in_mode(mode_, 2, add_text("开始时间", "00:00:15"));
    QLineEdit* end_ = only_in_mode(mode_, 2, add_text("结束时间", "00:01:20"));
    QSpinBox* shortest_ = only_in_mode(mode_, 3, add_number("最短片段", 1, 120, " 秒", 3));
    QComboBox* sensitivity_ =
        only_in_mode(mode_, 3, add_choice("场景灵敏度", {"低（减少切点）", "标准", "高（增加切点）"}));
    QCheckBox* keep_audio_ = add_check({}, "保留原视频声音");
};

class GifForm : public ParameterForm {
public:
    GifForm() { add_row("质量说明", new shell::NaturalLabel("使用调色板两步生成，减少直接转换造成的颜色失真。")); }

    ToolParameters parameters() const override {
        return GifParameters{.range = read_range(start_, end_, "GIF 结束时间必须大于开始时间"),
                             .width = chosen_width(width_),
                             .fps = fps_->value(),
                             .quality = static_cast<GifParameters::Quality>(quality_->currentIndex()),
                             .loop = loop_->isChecked()};
    }

    QStringList summary() const override {
        return plan({fmt("{} 至 {}", start_->text(), end_->text()), width_->currentText(), fps_->text(),
                     quality_->currentText(), loop_->isChecked() ? "循环播放" : "播放一次"});
    }

private:
    QLineEdit* start_ = add_text("开始时间", "00:00:00");
    QLineEdit* end_ = add_text("结束时间", "00:00:08");
    QComboBox* width_ = add_choice("输出宽度", {"原始宽度", "720 px", "480 px", "360 px"}, 2);
    QSpinBox* fps_ = add_number("画面帧率", 3, 30, " FPS", 12);
    QComboBox* quality_ = add_choice("清晰度", {"小文件", "均衡（推荐）", "高清"}, 1);
    QCheckBox* loop_ = add_check("播放方式", "循环播放");
};

class ImageForm : public ParameterForm {
public:
    ToolParameters parameters() const override {
        const TimeRange range = read_range(start_, end_, "图片提取的结束范围必须大于开始范围");
        return ImageParameters{.mode = static_cast<ImageParameters::Mode>(mode_->currentIndex()),
                               .single_time = parse_time_text(time_->text()),
                               .interval = interval_->value(),
                               .count = count_->value(),
                               .range = range,
                               .format = static_cast<ImageParameters::Format>(format_->currentIndex()),
                               .width = chosen_width(size_),
                               .quality = quality_->value()};
    }

    QStringList summary() const override {
        const QStringList details = {fmt("在 {} 截取一张", time_->text()), fmt("每 {} 秒提取一张", interval_->value()),
                                     fmt("平均提取 {} 张", count_->value())};
        return plan({mode_->currentText(), details[mode_->currentIndex()], format_->currentText(), size_->currentText(),
                     fmt("质量 {}%", quality_->value())});
    }

private:
    QComboBox* mode_ = add_choice("提取方式", {"单帧截图", "按时间间隔提取", "按指定数量提取"});
    QLineEdit* time_ = only_in_mode(mode_, 0, add_text("截图时间", "00:00:05"));
    QSpinBox* interval_ = only_in_mode(mode_, 1, add_number("提取间隔", 1, 3600, " 秒/张", 5));
    QSpinBox* count_ = only_in_mode(mode_, 2, add_number("图片数量", 1, 500, " 张", 20));
    QLineEdit* start_ = add_text("开始范围", "00:00:00");
    QLineEdit* end_ = add_text("结束范围", "视频结束");
    QComboBox* format_ = add_choice("图片格式", {"JPG", "PNG", "WebP"});
    QComboBox* size_ = add_choice("图片尺寸", {"保持原始尺寸", "宽度 1920", "宽度 1280", "宽度 720"});
    QSpinBox* quality_ = add_number("图片质量", 50, 100, " %", 90);
};

}  // namespace

ParameterForm* ParameterForm::create(int tool) {
    ParameterForm* form = tool == 0   ? new SplitForm
                          : tool == 1 ? static_cast<ParameterForm*>(new GifForm)
                                      : new ImageForm;
    form->rows_->setContentsMargins(0, 0, 0, 0);
    form->rows_->setColumnStretch(1, 1);
    // A label stands apart from its field.
    form->rows_->setHorizontalSpacing(14);
    // Rows close enough for a laptop's window to hold the longest form above the start button.
    form->rows_->setVerticalSpacing(4);
    form->rows_->setRowStretch(form->rows_->rowCount(), 1);
    return form;
}

QComboBox* ParameterForm::add_choice(const QString& label, const QStringList& choices, int current) {
    auto* choice = new QComboBox;
    // A narrow panel elides the longest choice rather than scroll the form sideways.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(6);
    choice->addItems(choices);
    choice->setCurrentIndex(current);
    connect(choice, &QComboBox::currentTextChanged, this, &ParameterForm::changed);
    add_row(label, choice);
    return choice;
}

QSpinBox* ParameterForm::add_number(const QString& label, int lowest, int highest, const QString& suffix, int value) {
    auto* number = new shell::NoWheelSpinBox;
    number->setRange(lowest, highest);
    number->setSuffix(suffix);
    number->setValue(value);
    connect(number, qOverload<int>(&QSpinBox::valueChanged), this, &ParameterForm::changed);
    add_row(label, number);
    return number;
}

QLineEdit* ParameterForm::add_text(const QString& label, const QString& text) {
    auto* field = new QLineEdit(text);
    connect(field, &QLineEdit::textChanged, this, &ParameterForm::changed);
    add_row(label, field);
    return field;
}

QCheckBox* ParameterForm::add_check(const QString& label, const QString& caption) {
    auto* box = new QCheckBox(caption);
    box->setChecked(true);
    connect(box, &QCheckBox::toggled, this, &ParameterForm::changed);
    add_row(label, box);
    return box;
}

void ParameterForm::add_row(const QString& label, QWidget* field) {
    const int row = rows_->count() / 2;
    field->setAccessibleName(label);
    rows_->addWidget(shell::make_label(label), row, 0);
    rows_->addWidget(field, row, 1);
}

void ParameterForm::follow_mode(QComboBox* mode, int position, QWidget* field) {
    QWidget* label = rows_->itemAt(rows_->indexOf(field) - 1)->widget();
    const auto apply = [=] {
        for (QWidget* part : {label, field}) part->setHidden(mode->currentIndex() != position);
    };
    connect(mode, &QComboBox::currentTextChanged, field, apply);
    apply();
}

}  // namespace vantelo::toolbox
