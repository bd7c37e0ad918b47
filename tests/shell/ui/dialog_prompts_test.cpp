// The file choosers open where the operator chose last, also after a new start.
#include "shell/ui/dialog_prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include "platform/files.h"
#include "store/config/json_store.h"
#include "support/checks.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace vantelo::test {
namespace {

// Hands the next file chooser to `answer` as soon as it shows.
void on_next_chooser(std::function<void(QFileDialog&)> answer) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (chooser == nullptr || !chooser->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        answer(*chooser);
    });
    poll->start(20);
}

TEST(DialogPrompts, AChooserOpensInTheFolderChosenLastAlsoAfterANewStart) {
    // Qt's own chooser, shown as the operator sees it.
    if (ran_on_virtual_display(60s)) return;
    const TempDir folder;
    const QString clips = folder.path("素材/第一批");
    platform::make_directories(clips);
    platform::write_file(folder.path("素材/第一批/门店.mp4"), "video");
    const QString config = folder.path("config.json");
    {
        JsonStore store(config);
        shell::DialogPrompts prompts;
        prompts.keep_folder_in(store);
        on_next_chooser([&](QFileDialog& chooser) {
            chooser.setDirectory(clips);
            chooser.selectFile("门店.mp4");
            QMetaObject::invokeMethod(&chooser, "accept");
        });
        EXPECT_EQ(prompts.open_file("选择视频", {}, "视频 (*.mp4)"), folder.path("素材/第一批/门店.mp4"));
    }

    JsonStore store(config);
    shell::DialogPrompts prompts;
    prompts.keep_folder_in(store);
    QString opened;
    on_next_chooser([&](QFileDialog& chooser) {
        opened = chooser.directory().absolutePath();
        chooser.reject();
    });
    EXPECT_EQ(prompts.choose_folder("选择素材文件夹", {}), QString());
    EXPECT_EQ(opened, clips);
    EXPECT_EQ(store.last_chosen_folder(), clips) << "nothing chosen, nothing changed";
}

}  // namespace
}  // namespace vantelo::test
