#include "shell/ui/appearance.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTranslator>
#include <algorithm>

#include "base/resource.h"

namespace vantelo::shell {
namespace {

const std::pair<QMessageBox::StandardButton, const char*> LABELS[] = {
    {QMessageBox::Yes, "是"},
    {QMessageBox::No, "否"},
    {QMessageBox::Ok, "确定"},
    {QMessageBox::Cancel, "取消"},
    {QMessageBox::Close, "关闭"},
    {QMessageBox::Retry, "重试"},
    {QMessageBox::Abort, "中止"},
    {QMessageBox::Ignore, "忽略"},
    {QMessageBox::Save, "保存"},
    {QMessageBox::Discard, "放弃"},
    {QMessageBox::Apply, "应用"},
    {QMessageBox::Reset, "重置"},
    {QMessageBox::RestoreDefaults, "恢复默认"},
};

// Message boxes speak Chinese also where Qt's translations are not installed.
class ChineseDialogButtonFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) localize(*box);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void localize(QMessageBox& box) {
        for (const auto& [standard, caption] : LABELS) {
            if (QAbstractButton* button = box.button(standard)) button->setText(caption);
        }
    }
};

// The style sheet gives placeholders the colour of typed text, so that an empty field looks filled in. Whenever it
// has set a field's palette, the placeholder gets its grey back.
class PlaceholderColour : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::PaletteChange) {
            if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) ||
                qobject_cast<QPlainTextEdit*>(watched))
                grey(*static_cast<QWidget*>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void grey(QWidget& field) {
        static const QColor PLACEHOLDER(0x9a, 0xa3, 0xb2);
        QPalette palette = field.palette();
        if (palette.color(QPalette::PlaceholderText) == PLACEHOLDER) return;
        palette.setColor(QPalette::PlaceholderText, PLACEHOLDER);
        field.setPalette(palette);
    }
};

// A choice or a number changes by the wheel only once the operator has clicked into it: before that the wheel scrolls
// the page under the pointer, so that scrolling through a form never changes what it passes over. Combo boxes and spin
// boxes would otherwise take the focus from the wheel itself.
class WheelNeedsFocus : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QComboBox*>(watched) ? static_cast<QWidget*>(watched)
                                                      : qobject_cast<QAbstractSpinBox*>(watched);
        if (!box) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Polish && box->focusPolicy() == Qt::WheelFocus)
            box->setFocusPolicy(Qt::StrongFocus);
        if (event->type() == QEvent::Wheel && !box->hasFocus()) {
            // Handled here but not accepted: the widget set offers it to the widgets around the box.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Windows and dialogs are laid out for a large screen. On a smaller one a window is shrunk to the room there is and
// moved onto it, so that its title bar and its buttons stay within reach.
class WindowFitsScreen : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Also when it grows later: its content may ask for more room only once it is on the screen, and a window
        // placed by its smaller size would then hang over the bottom of the screen. Under X11 the window manager
        // frames a window only after it is shown, and the move that this brings is when its frame becomes known.
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Resize || type == QEvent::Move) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (window && window->isWindow() && window->isVisible() &&
                (qobject_cast<QDialog*>(window) || qobject_cast<QMainWindow*>(window)))
                fit_onto_screen(*window);
        }
        return QObject::eventFilter(watched, event);
    }
};

// An installation that brings Qt's translation keeps it beside the executable; otherwise it is the system's.
void install_chinese_translation() {
    auto* translator = new QTranslator(qApp);
    if (translator->load("qtbase_zh_CN", QApplication::applicationDirPath() + "/translations") ||
        translator->load("qt_zh_CN", QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace

QMargins window_frame(const QWidget& window) {
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    if (outer != inner)
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    // A title bar and borders of the size that desktops give them, until the window manager has given its own.
    return TYPICAL_WINDOW_FRAME;
}

void fit_onto_screen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QMargins frame = window_frame(window);
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = (available.size() - decoration).expandedTo({1, 1});
    if (window.minimumWidth() > room.width() || window.minimumHeight() > room.height())
        window.setMinimumSize(window.minimumSize().boundedTo(room));
    if (window.width() > room.width() || window.height() > room.height()) window.resize(window.size().boundedTo(room));
    // A window that Qt places itself, as a message box centred once its text is laid out, is left to it until its
    // real frame is known: a move would end Qt's placing it, on the strength of a frame that is only assumed.
    const bool framed = window.frameGeometry() != window.geometry();
    if (!framed && !window.testAttribute(Qt::WA_Moved)) return;
    const QRect outer = window.geometry().marginsAdded(frame);
    const int left = std::max(std::min(outer.left(), available.right() + 1 - outer.width()), available.left());
    const int top = std::max(std::min(outer.top(), available.bottom() + 1 - outer.height()), available.top());
    if (left == outer.left() && top == outer.top()) return;
    // A window's position is that of its frame once it has one, and that of its inside before.
    window.move(framed ? QPoint(left, top) : QPoint(left + frame.left(), top + frame.top()));
}

void apply_appearance(const AppPaths& paths) {
    install_chinese_translation();
    qApp->installEventFilter(new ChineseDialogButtonFilter(qApp));
    qApp->installEventFilter(new PlaceholderColour(qApp));
    qApp->installEventFilter(new WindowFitsScreen(qApp));
    qApp->installEventFilter(new WheelNeedsFocus(qApp));
    QApplication::setWindowIcon(QIcon(paths.app_icon()));
    QDir::setSearchPaths("assets", {paths.assets_dir(), paths.resource_assets_dir()});
    qApp->setStyleSheet(resource_text("shell/ui/style.qss"));
}

}  // namespace vantelo::shell
