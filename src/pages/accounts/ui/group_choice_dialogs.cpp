#include "pages/accounts/ui/group_choice_dialogs.h"

#include "base/text.h"
#include "pages/accounts/ui/account_widgets.h"
#include "store/account.h"

namespace vantelo::pages {

using shell::make_button;
using shell::make_label;

namespace {

// Choices in columns of one width, as many to a row as the room holds up to `most`, the rows going on below: each
// stands the same gap after the one before, and none runs past the right edge.
class ChoiceRows : public QLayout {
public:
    ChoiceRows(int most, int gap, int row_gap) : most_(most), gap_(gap), row_gap_(row_gap) {}
    ~ChoiceRows() override { qDeleteAll(items_); }

    void addItem(QLayoutItem* item) override { items_ << item; }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        const int per_row = std::max(1, std::min(most_, count()));
        const int width = per_row * column_width() + (per_row - 1) * gap_;
        return QSize(width, heightForWidth(width)) + margins();
    }
    // Two to a row at least, so that a narrow window grows no higher than that.
    QSize minimumSize() const override {
        const int per_row = std::max(1, std::min({2, most_, count()}));
        const int width = per_row * column_width() + (per_row - 1) * gap_;
        return {width + margins().width(), heightForWidth(width + margins().width())};
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    QSize margins() const {
        const QMargins around = contentsMargins();
        return {around.left() + around.right(), around.top() + around.bottom()};
    }
    int column_width() const {
        int widest = 0;
        for (const QLayoutItem* item : items_) widest = std::max(widest, item->sizeHint().width());
        return widest;
    }
    int row_height() const {
        int highest = 0;
        for (const QLayoutItem* item : items_) highest = std::max(highest, item->sizeHint().height());
        return highest;
    }
    // Lays the choices out in `rect`, or only measures, and gives the height that they take.
    int place(const QRect& rect, bool lay_out) const {
        const QRect room = rect.marginsRemoved(contentsMargins());
        const int column = column_width();
        const int per_row = std::clamp((room.width() + gap_) / std::max(1, column + gap_), 1, most_);
        const int height = row_height();
        for (int index = 0; index < count(); ++index) {
            const QPoint at(room.left() + (index % per_row) * (column + gap_),
                            room.top() + (index / per_row) * (height + row_gap_));
            if (lay_out) items_[index]->setGeometry(QRect(at, QSize(std::min(column, room.width()), height)));
        }
        const int rows = (count() + per_row - 1) / per_row;
        const QMargins around = contentsMargins();
        return rows * height + std::max(0, rows - 1) * row_gap_ + around.top() + around.bottom();
    }

    QList<QLayoutItem*> items_;
    int most_;
    int gap_;
    int row_gap_;
};

}  // namespace

BatchGroupDialog::BatchGroupDialog(const QStringList& group_names, int account_count, const QStringList& proposed,
                                   QWidget* parent, Checks checks)
    : QDialog(parent),
      group_names_(group_names.isEmpty() ? QStringList{DEFAULT_GROUP} : group_names),
      checks_(std::move(checks)),
      primary_(new QComboBox) {
    QVBoxLayout* column = dialog_column(*this, "批量设置账号分组", {28, 24, 28, 24}, 16);
    column->addWidget(make_label(windowTitle(), "title"));
    column->addWidget(wrapped(make_label(
        fmt("已选择 {} 个账号。一个账号可以同时显示在多个分组；但这些分组必须使用同一个代理IP，或者全部都是未设置代理的本机直连。",
            account_count),
        "muted")));
    QWidget* card = build_card(proposed);
    column->addWidget(card);
    column->addLayout(right_aligned({at_least(100, make_button("取消", {}, this, &QDialog::reject)),
                                     make_button("确认设置分组", "primary", this, &BatchGroupDialog::confirm)}));

    primary_->addItems(group_names_);
    primary_->setCurrentIndex(std::max(0, group_names_.indexOf(proposed.value(0))));
    connect(primary_, &QComboBox::currentTextChanged, this, &BatchGroupDialog::ensure_primary_checked);
    ensure_primary_checked();

    // Left to itself Qt stops at two thirds of the screen's height and squeezes the boxes.
    // As wide as three choices to a row need, where that is wider.
    ensurePolished();
    const QMargins around = column->contentsMargins();
    const int width = std::max(620, card->sizeHint().width() + around.left() + around.right());
    resize(width, column->totalHeightForWidth(width));
}

QWidget* BatchGroupDialog::build_card(const QStringList& proposed) {
    // Three to a row where the card has the room, else fewer.
    auto* grid = new ChoiceRows(3, 24, 10);
    for (const QString& group : group_names_) {
        auto* box = new QCheckBox(QString(group).replace("&", "&&"));
        box->setChecked(proposed.contains(group));
        grid->addWidget(box);
        boxes_ << box;
    }

    QFrame* card = shell::make_card();
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    column->addWidget(shell::make_bold_label("主要分组"));
    column->addWidget(primary_);
    column->addWidget(shell::make_bold_label("同时显示在以下分组（仅可多选相同网络的分组）"));
    column->addLayout(grid);
    return card;
}

void BatchGroupDialog::ensure_primary_checked() {
    const int primary = primary_->currentIndex();
    boxes_[primary]->setChecked(true);
    if (!checks_.network) return;
    const GroupNetworkSignature network = checks_.network(group_names_[primary]);
    for (int index = 0; index < boxes_.size(); ++index) {
        if (index != primary && boxes_[index]->isChecked() && checks_.network(group_names_[index]) != network)
            boxes_[index]->setChecked(false);
    }
}

void BatchGroupDialog::confirm() {
    if (!checks_.save || checks_.save(selected_groups())) accept();
}

QStringList BatchGroupDialog::selected_groups() const {
    QStringList ticked;
    for (int index = 0; index < boxes_.size(); ++index) {
        if (boxes_[index]->isChecked()) ticked << group_names_[index];
    }
    return Account::memberships(primary_->currentText(), ticked);
}

GroupProxySelectionDialog::GroupProxySelectionDialog(const QString& group, const std::vector<ProxyEndpoint>& proxies,
                                                     const QString& current_proxy_id, QWidget* parent)
    : QDialog(parent), choice_(new QComboBox) {
    choice_->addItem("本机直连（不使用代理）", QString());
    for (const ProxyEndpoint& proxy : proxies) {
        const QString region = first_non_empty({proxy.region, "尚未识别地区"});
        choice_->addItem(fmt("{} · {} · {}", proxy.name, region, proxy.display()), proxy.proxy_id);
    }
    choice_->setCurrentIndex(std::max(0, choice_->findData(current_proxy_id)));

    setMinimumWidth(560);
    QVBoxLayout* column = dialog_column(*this, fmt("设置“{}”分组代理", group), {22, 20, 22, 18}, 14);
    column->addWidget(make_label("选择代理IP"));
    column->addWidget(choice_);
    QPushButton* confirm = at_least(100, make_button("确认", "primary", this, &QDialog::accept));
    column->addLayout(right_aligned({confirm, at_least(100, make_button("取消", {}, this, &QDialog::reject))}));
    // The choice would otherwise have the focus from the start, and a turn of the wheel on the way to the buttons
    // would bind another proxy. It takes the wheel once it is clicked.
    confirm->setDefault(true);
    confirm->setFocus();
}

}  // namespace vantelo::pages
