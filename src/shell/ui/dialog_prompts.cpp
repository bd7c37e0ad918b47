#include "shell/ui/dialog_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

#include "platform/system.h"
#include "shell/ui/name_lines.h"
#include "store/config/settings_store.h"

namespace vantelo::shell {
namespace {

QWidget* front_window() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible()) return window;
    }
    return nullptr;
}

// The room on the screen that a box shows on, less a margin on either side.
QRect room_for(const QWidget& box) {
    const QScreen* screen = QGuiApplication::screenAt(box.geometry().center());
    if (screen == nullptr) screen = box.screen();
    return screen->availableGeometry().adjusted(24, 24, -24, -24);
}

struct PlainBox : QMessageBox {
    PlainBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons = Ok)
        : QMessageBox(icon, title, text, buttons, front_window()), whole_(text) {
        setTextFormat(Qt::PlainText);
    }

    // Qt sizes the box again whenever its layout asks for it.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        widen_to_lines();
    }
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible()) widen_to_lines();
        return handled;
    }

    // Left to itself, Qt makes a box with a long line about 500 pixels wide, and breaks its lines wherever that falls:
    // in the middle of a word or a name. Each line keeps whole as far as the screen has room.
    void widen_to_lines() {
        auto* label = findChild<QLabel*>("qt_msgbox_label");
        if (label == nullptr) return;
        int widest_line = 0;
        for (const QString& line : whole_.split('\n'))
            widest_line = std::max(widest_line, label->fontMetrics().horizontalAdvance(line));
        const QRect room = room_for(*this);
        const int beside = this->width() - label->contentsRect().width();
        const int width = std::min(beside + widest_line + 2, room.width());
        // A line wider than the screen holds breaks between its words, as a work's title between "八十" and
        // "吃到", not wherever Qt's own breaking falls.
        if (beside + widest_line + 2 > room.width()) {
            QStringList lines;
            for (const QString& line : whole_.split('\n'))
                lines.append(natural_lines(label->fontMetrics(), line, width - beside - 2).join(QChar::LineSeparator));
            label->setText(lines.join('\n'));
        }
        if (width <= this->width()) return;
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        QRect placed(geometry().topLeft(), QSize(width, height));
        placed.moveCenter(geometry().center());
        placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - width)));
        placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height())));
        setFixedSize(placed.size());
        move(placed.topLeft());
    }

    // The text as it was given, before any of its lines was broken to the screen's width.
    const QString whole_;
};

std::optional<QString> ask(QInputDialog& dialog, const QString& title, const QString& label) {
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setOkButtonText("确定");
    dialog.setCancelButtonText("取消");
    for (QLabel* caption : dialog.findChildren<QLabel*>()) caption->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.textValue();
}

// Qt's own chooser writes sizes and dates in the system's language, which on a desktop set to English is English, while
// its captions and types come from Qt's Chinese translation. Its dates are written here as the task list writes them.
// Sorting stays with the file model, which orders by the sizes and times themselves.
class ChineseSizesAndDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        enum Column { SIZE = 1, DATE = 3 };
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || (index.column() != SIZE && index.column() != DATE))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == DATE) return files->lastModified(file).toString("yyyy-MM-dd HH:mm");
        // A folder has no size of its own to show.
        if (files->isDir(file)) return QString();
        static const QLocale chinese(QLocale::Chinese, QLocale::China);
        return chinese.formattedDataSize(files->size(file));
    }
};

// Qt's own chooser, shown where the system offers none, sizes its columns once for a font smaller than the program's:
// names and dates stood elided beside empty room. The name takes what the size, type and date leave.
QStringList run_chooser(const QString& title, const QString& start, const QString& filter, QFileDialog::FileMode mode,
                        QFileDialog::AcceptMode accept) {
    QFileDialog chooser(front_window(), title, start, filter);
    chooser.setFileMode(mode);
    chooser.setAcceptMode(accept);
    if (mode == QFileDialog::Directory) chooser.setOption(QFileDialog::ShowDirsOnly);
    // The system's own chooser, which Windows shows, has no such list and writes in the system's language: Qt makes
    // its own widgets only where it shows its own chooser, and nothing here asks for them.
    if (auto* files = chooser.findChild<QTreeView*>("treeView")) {
        chooser.setProxyModel(new ChineseSizesAndDates(&chooser));
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (chooser.exec() != QDialog::Accepted) return {};
    return chooser.selectedFiles();
}

}  // namespace

void DialogPrompts::information(const QString& title, const QString& text) {
    PlainBox(QMessageBox::Information, title, text).exec();
}

void DialogPrompts::warning(const QString& title, const QString& text) {
    PlainBox(QMessageBox::Warning, title, text).exec();
}

void DialogPrompts::critical(const QString& title, const QString& text) {
    PlainBox(QMessageBox::Critical, title, text).exec();
}

bool DialogPrompts::question(const QString& title, const QString& text) {
    return PlainBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No).exec() == QMessageBox::Yes;
}

QString DialogPrompts::choose(const QString& title, const QString& text, const QStringList& buttons) {
    PlainBox box(QMessageBox::Question, title, text, QMessageBox::NoButton);
    for (const QString& caption : buttons) {
        box.addButton(caption, caption == buttons.last() ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    box.exec();
    return box.clickedButton() ? box.clickedButton()->text() : QString();
}

std::optional<QString> DialogPrompts::ask_text(const QString& title, const QString& label, const QString& initial) {
    QInputDialog dialog(front_window());
    dialog.setTextValue(initial);
    return ask(dialog, title, label);
}

std::optional<QString> DialogPrompts::ask_item(const QString& title, const QString& label, const QStringList& items,
                                               int current) {
    QInputDialog dialog(front_window());
    dialog.setComboBoxItems(items);
    dialog.setTextValue(items.value(current));
    return ask(dialog, title, label);
}

void DialogPrompts::keep_folder_in(SettingsStore& settings) {
    settings_ = &settings;
    if (const QString kept = settings.last_chosen_folder(); !kept.isEmpty()) last_folder_ = kept;
}

QString DialogPrompts::start_in(const QString& start) const {
    const QFileInfo given(start);
    if (!start.isEmpty() && given.isAbsolute() && (given.isDir() || given.dir().exists())) return start;
    if (last_folder_.isEmpty() || !QFileInfo(last_folder_).isDir()) return start;
    // A bare file name is the name proposed for a file to save.
    return start.isEmpty() ? last_folder_ : QDir(last_folder_).filePath(start);
}

QString DialogPrompts::remember(const QString& chosen, bool is_folder) {
    if (chosen.isEmpty()) return chosen;
    last_folder_ = is_folder ? chosen : QFileInfo(chosen).absolutePath();
    if (settings_ != nullptr) {
        try {
            settings_->set_last_chosen_folder(last_folder_);
        } catch (const Error&) {
            // A settings file that cannot be written costs only the folder of the next start.
        }
    }
    return chosen;
}

QString DialogPrompts::open_file(const QString& title, const QString& start, const QString& filter) {
    const QStringList files =
        run_chooser(title, start_in(start), filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
    return remember(files.value(0), false);
}

QStringList DialogPrompts::open_files(const QString& title, const QString& start, const QString& filter) {
    const QStringList files =
        run_chooser(title, start_in(start), filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
    if (!files.isEmpty()) remember(files.first(), false);
    return files;
}

QString DialogPrompts::save_file(const QString& title, const QString& start, const QString& filter) {
    const QStringList files =
        run_chooser(title, start_in(start), filter, QFileDialog::AnyFile, QFileDialog::AcceptSave);
    return remember(files.value(0), false);
}

QString DialogPrompts::choose_folder(const QString& title, const QString& start) {
    const QStringList folders =
        run_chooser(title, start_in(start), {}, QFileDialog::Directory, QFileDialog::AcceptOpen);
    return remember(folders.value(0), true);
}

void DialogPrompts::open_with_shell(const QString& target) {
    platform::open_with_shell(target);
}

}  // namespace vantelo::shell
