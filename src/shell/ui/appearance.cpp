#include "shell/ui/appearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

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

// An installation that brings Qt's translation keeps it beside the executable; otherwise it is the system's.
void install_chinese_translation() {
    auto* translator = new QTranslator(qApp);
    if (translator->load("qtbase_zh_CN", QApplication::applicationDirPath() + "/translations") ||
        translator->load("qt_zh_CN", QLibraryInfo::location(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace

void apply_appearance(const AppPaths& paths) {
    install_chinese_translation();
    qApp->installEventFilter(new ChineseDialogButtonFilter(qApp));
    QApplication::setWindowIcon(QIcon(paths.app_icon()));
    QDir::setSearchPaths("assets", {paths.assets_dir(), paths.resource_assets_dir()});
    qApp->setStyleSheet(resource_text("shell/ui/style.qss"));
}

}  // namespace vantelo::shell
