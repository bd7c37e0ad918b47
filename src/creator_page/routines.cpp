#include "creator_page/routines.h"

#include "creator_page/phases.h"
#include "creator_page/steps/anchor_step.h"
#include "creator_page/steps/caption.h"
#include "creator_page/steps/collection.h"
#include "creator_page/steps/cover_editor.h"
#include "creator_page/steps/image_covers.h"
#include "creator_page/steps/image_upload.h"
#include "creator_page/steps/music.h"
#include "creator_page/steps/post_options.h"
#include "creator_page/steps/post_readback.h"
#include "creator_page/steps/submit.h"
#include "creator_page/steps/video_upload.h"

namespace vantelo::creator_page {
namespace {

constexpr auto QUIET = Phase::OnStop::Quiet;
// A step made again for the read-back gives up where the page has no more room for it.
constexpr int SET_AGAIN_ATTEMPTS = 3;

// A page that does not load shows in the search for the upload entry, and in the evidence.
void open_upload_page(const StepContext& step, const QString& path) {
    step.page.navigate(step.endpoints.creator_base_url + path);
}

}  // namespace

RoutineResult runVideoTask(LegacyAdapter& adapter, const TaskRow& row, const browser::Page& page) {
    const StepContext step = adapter.step_context(page);
    const TaskSettings& settings = adapter.task_settings();
    const QString video = row.media();
    expect_post(step, row, /*image=*/false, settings);
    PostRecord& post = *step.post;
    post.set_caption_again = [&] {
        fill_video_copywriting(step, row.text(TaskColumn::Caption), row.text(TaskColumn::Topic));
    };
    post.set_place_again = [&] { attach_video_anchor(step, row, settings); };
    post.set_cover_again = [&] { apply_video_cover(step, row, settings.cover_strategy, adapter.cover_evidence()); };
    post.set_music_again = [&] { add_video_music(step, row.text(TaskColumn::Music)); };
    post.set_star_task_again = [&] { attach_star_task(step, row.text(TaskColumn::StarTask), SET_AGAIN_ATTEMPTS); };
    // clang-format off
    return run_phases(step, adapter.stop(), VIDEO_TIME_LIMIT, {
        {[&] { open_upload_page(step, VIDEO_UPLOAD_PATH); step.pause(1s); }},
        {[&] { select_video_for_upload(step, video); }, QUIET},
        {[&] { wait_video_upload_started(step, video); }, QUIET},
        {[&] { fill_video_copywriting(step, row.text(TaskColumn::Caption), row.text(TaskColumn::Topic)); }, QUIET},
        {[&] { apply_video_cover(step, row, settings.cover_strategy, adapter.cover_evidence()); }, QUIET},
        {[&] { add_video_music(step, row.text(TaskColumn::Music)); }},
        {[&] { attach_star_task(step, row.text(TaskColumn::StarTask)); }},
        {[&] { page.scroll_by(0, 1000); step.pause(0.5s); }},
        {[&] { attach_video_anchor(step, row, settings); }},
        {[&] { apply_task_page_rules(step, settings); step.pause(1s); }},
        {[&] { choose_declaration(step, settings.declaration); }},
        {[&] { enter_publish_time(step, row.text(TaskColumn::PublishTime)); }},
        {[&] { wait_video_upload_ready(step, video); }, QUIET},
        {[&] { submit_video_publish(step, adapter.submit_guard(), video); }, QUIET},
        {[&] { wait_video_publish_completion(step, 30s); }, QUIET},
    });
    // clang-format on
}

RoutineResult runImgTask(LegacyAdapter& adapter, const TaskRow& row, const browser::Page& page) {
    const StepContext step = adapter.step_context(page);
    const TaskSettings& settings = adapter.task_settings();
    QStringList images;
    expect_post(step, row, /*image=*/true, settings);
    PostRecord& post = *step.post;
    post.set_caption_again = [&] {
        fill_image_copywriting(step, row.text(TaskColumn::Caption), row.text(TaskColumn::Topic));
    };
    post.set_place_again = [&] { attach_image_anchor(step, row, settings); };
    post.set_cover_again = [&] { apply_image_covers(step, row); };
    post.set_music_again = [&] { add_image_music(step, row.text(TaskColumn::Music)); };
    post.set_star_task_again = [&] { attach_star_task(step, row.text(TaskColumn::StarTask), SET_AGAIN_ATTEMPTS); };
    // clang-format off
    return run_phases(step, adapter.stop(), IMAGE_TIME_LIMIT, {
        {[&] { open_upload_page(step, IMAGE_UPLOAD_PATH); }},
        {[&] { images = checked_images(step, row.media()); }},
        {[&] { upload_images(step, images); }},
        {[&] { fill_image_copywriting(step, row.text(TaskColumn::Caption), row.text(TaskColumn::Topic)); }},
        {[&] { apply_image_covers(step, row); }},
        {[&] { add_image_music(step, row.text(TaskColumn::Music)); }},
        {[&] { attach_star_task(step, row.text(TaskColumn::StarTask)); step.pause(2s); }},
        {[&] { attach_image_anchor(step, row, settings); }},
        {[&] { apply_task_page_rules(step, settings); step.pause(1s); }},
        {[&] { choose_declaration(step, settings.declaration); }},
        {[&] { enter_publish_time(step, row.text(TaskColumn::PublishTime)); }},
        {[&] { wait_image_upload_ready(step, images.size()); }, QUIET},
        {[&] { submit_image_publish(step, adapter.submit_guard(), row.media()); }, QUIET},
        {[&] { wait_video_publish_completion(step, 60s); }, QUIET},
    });
    // clang-format on
}

}  // namespace vantelo::creator_page
