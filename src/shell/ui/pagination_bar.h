// The pager under a long table.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace vantelo::shell {

class PaginationBar : public QWidget {
    Q_OBJECT

public:
    // A size of 0 puts all rows on one page.
    PaginationBar(int default_size, const QList<int>& sizes, QWidget* parent = nullptr);

    // From 1.
    int current_page() const { return current_page_; }
    int page_size() const { return page_size_; }
    int page_count() const;
    // The position of the page's first row among all rows.
    int first_row() const { return (current_page_ - 1) * page_size_; }

    // Neither emits `changed`.
    void set_total(int total_items);
    void reset();

    // The rows of the current page. Also takes the total from `rows`.
    template <typename List>
    List page_slice(const List& rows) {
        set_total(static_cast<int>(rows.size()));
        if (page_size_ == 0) return rows;
        return List(rows.begin() + first_row(), rows.begin() + std::min(total_items_, first_row() + page_size_));
    }

signals:
    // The operator chose another page or page size.
    void changed();

private:
    void change_page_size();
    void move_by(int pages);
    void refresh_labels();

    int current_page_ = 1;
    int total_items_ = 0;
    int page_size_;
    QLabel* total_label_;
    QComboBox* size_combo_;
    QPushButton* previous_button_;
    QLabel* page_label_;
    QPushButton* next_button_;
};

}  // namespace vantelo::shell
