#include "violation/page/card_collector.h"

#include <QHash>

#include "base/text.h"

namespace vantelo::violation {
namespace {

constexpr int EXHAUSTED_ROUNDS = 3;
constexpr int STALLED_ROUNDS = 6;

// A later reading of a key replaces the earlier one in its place. True when the key is new.
template <typename Item>
bool put(std::vector<Item>& items, QHash<QString, size_t>& positions, Item item) {
    const auto known = positions.constFind(item.work_key);
    if (known != positions.constEnd()) {
        items[*known] = std::move(item);
        return false;
    }
    positions.insert(item.work_key, items.size());
    items.push_back(std::move(item));
    return true;
}

class CardCollector {
public:
    CardCollector(const ManagePage& list, int maximum) : list_(list), visit_(list.visit()), maximum_(maximum) {}

    Collection run() {
        for (int round = 0; round < std::max(100, 3 * maximum_) && !visit_.stopped() && !list_is_over(); ++round) {
            const QSet<QString> shown = read_visible();
            visit_.stage(fmt("读取作品列表 · 已读 {} 条", count()));
            if (count() >= maximum_) break;
            if (!bring_more(shown)) judge_standstill();
        }
        report();
        result_.advertised_count = std::max(result_.advertised_count, count());
        return std::move(result_);
    }

private:
    int count() const { return static_cast<int>(result_.works.size()); }
    bool list_is_over() const { return exhausted_ >= EXHAUSTED_ROUNDS || stalled_ > STALLED_ROUNDS; }
    QString total_note() const {
        return result_.advertised_count > 0 ? fmt("，页面显示共 {} 条", result_.advertised_count) : QString();
    }

    QSet<QString> read_visible() {
        const std::vector<Work> works = list_.visible_works();
        for (const Work& work : works) {
            if (put(result_.works, work_positions_, work)) exhausted_ = stalled_ = 0;
            if (auto finding = finding_of(work, visit_.account))
                put(result_.findings, finding_positions_, std::move(*finding));
            if (count() >= maximum_) break;
        }
        return work_keys_of(works);
    }

    WorkListState read_state() {
        const WorkListState state = ignoring_errors([&] { return list_.work_list_state(); });
        result_.advertised_count = std::max(result_.advertised_count, state.total);
        return state;
    }

    bool bring_more(const QSet<QString>& shown) {
        const bool loading = read_state().loading;
        const QString scroll = ignoring_errors([&] { return list_.scroll_work_list(); });
        // A list that neither moved nor loads has nothing more to show for a scroll, however long one waits.
        const bool moved = scroll != std::exchange(last_scroll_, scroll);
        if (!scroll.isEmpty() && (moved || loading) && list_.wait_work_list_changed(shown)) return true;
        if (visit_.stopped()) return false;
        if (list_.load_more() && list_.wait_work_list_changed(shown)) return true;
        if (visit_.stopped() || !list_.click_next_work_page() || !list_.wait_work_list_changed(shown)) return false;
        exhausted_ = 0;
        return true;
    }

    // A list that is slow must not be taken for one that has ended.
    void judge_standstill() {
        if (visit_.stopped()) return;
        const bool loading = read_state().loading;
        if (!loading && result_.advertised_count <= count()) {
            if (++exhausted_ < EXHAUSTED_ROUNDS) visit_.pause(1.5s);
            return;
        }
        if (++stalled_ > STALLED_ROUNDS) return;
        if (stalled_ == 1 || stalled_ == 3 || stalled_ == STALLED_ROUNDS) {
            visit_.log(fmt("作品仍在加载，已读取 {} 条{}，继续等待第 {}/6 轮", count(), total_note(), stalled_));
        }
        visit_.pause(1s + stalled_ * 0.5s);
    }

    void report() const {
        if (!visit_.stopped() && stalled_ > STALLED_ROUNDS) {
            visit_.log(fmt("作品列表加载超时，本次已读取 {} 条{}；未将加载超时误判为作品末尾", count(), total_note()));
        } else if (!visit_.stopped() && exhausted_ >= EXHAUSTED_ROUNDS) {
            visit_.log(fmt("已到作品列表末尾，实际可巡查 {} 条作品", count()));
        }
        visit_.log(fmt("已排查 {} 条作品，识别到 {} 条异常状态", count(), result_.findings.size()));
    }

    const ManagePage& list_;
    const Visit& visit_;
    const int maximum_;
    Collection result_;
    QHash<QString, size_t> work_positions_;
    QHash<QString, size_t> finding_positions_;
    int exhausted_ = 0;
    int stalled_ = 0;
    QString last_scroll_;
};

}  // namespace

Collection collect_cards(const ManagePage& list, int maximum) {
    return CardCollector(list, maximum).run();
}

}  // namespace vantelo::violation
